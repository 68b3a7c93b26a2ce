// The text of a new database made a piece at a time, for writing it out while it is sieved.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "text/numbers.h"

namespace orvanta {

// Hands the text of the new database from 0 to `bound` (every prime up to it, each followed by
// CR LF: the text a build and save give) to `put` in order, a piece at a time from a few reused
// buffers. A long range is sieved in chunks on every core but one while `put` takes the chunks
// in order, and only a few chunks more than there are threads are held at once. An
// exception from `put` stops the sieving and passes on.
void streamNewDatabase(Candidate bound, const std::function<void(std::string_view)>& put);

}  // namespace orvanta
