// The text of a new database made a piece at a time, for writing it out while it is sieved.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

// Hands the text of the new database from 0 to `bound` (every prime up to it, each followed by
// CR LF: the text a build and save give) to `put` in order, a piece at a time from a few reused
// buffers. A long range is sieved in chunks on a few of the cores the process may use while `put`
// takes the chunks in order on the calling thread, which sieves too while the next chunk is not
// ready; only a few chunks more than there are threads are held at once. An exception from `put`
// stops the sieving and passes on.
void streamNewDatabase(std::int32_t bound, const std::function<void(std::string_view)>& put);

// Appends each of `numbers` in decimal followed by CR LF to `text`: the lines of a database.
void appendDatabaseLines(std::string& text, std::span<const std::uint32_t> numbers);

}  // namespace orvanta
