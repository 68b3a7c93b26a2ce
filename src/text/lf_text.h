// A list's text as it goes to programs of a system whose line end is LF.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/line_list.h"

namespace orvanta {

// Writes the run with each CR LF in it as an LF alone; returns the end of what it wrote, at most
// run.size() bytes on.
char* withoutCrBeforeLf(std::string_view run, char* out);

// `length` bytes of a list from `offset`, each CR LF given as an LF alone and every other byte as
// it is. A large text is counted and written on several threads: it goes into fresh memory, whose
// first touch costs the system as much as the writing.
class LfText {
public:
    LfText(const LineList& list, std::size_t offset, std::size_t length);
    std::size_t size() const { return size_; }
    // Writes the size() bytes; returns whether they are UTF-8 throughout.
    bool writeTo(char* out) const;

private:
    // Consecutive runs of the text, cut after an LF: no CR LF lies across two ranges.
    struct Range {
        std::vector<std::string_view> runs;
        std::size_t at = 0;    // where its bytes go
        std::size_t size = 0;  // how many
    };
    std::vector<Range> ranges_;
    std::size_t size_ = 0;
};

}  // namespace orvanta
