#include "text/lf_text.h"

#include <algorithm>
#include <utility>

#include "text/line_edit_model.h"
#include "text/line_ends.h"
#include "text/together.h"

namespace orvanta {

namespace {

// Below this a range is not worth a thread.
constexpr std::size_t kPerThread = std::size_t{1} << 20;

}  // namespace

// Every byte is written, and the place moves on but for a CR before an LF: lines are short, so
// this beats a search per line.
char* withoutCrBeforeLf(std::string_view run, char* out) {
    if (run.empty()) {
        return out;
    }
    const char* in = run.data();
    const std::size_t last = run.size() - 1;
    for (std::size_t at = 0; at < last; ++at) {
        *out = in[at];
        out += in[at] != '\r' || in[at + 1] != '\n' ? 1 : 0;
    }
    *out++ = in[last];
    return out;
}

LfText::LfText(const LineList& list, std::size_t offset, std::size_t length) {
    const std::vector<std::string_view> runs = list.parts(offset, length);
    std::size_t total = 0;
    for (std::string_view run : runs) {
        total += run.size();
    }
    for (std::vector<std::string_view>& range :
         rangesAfterLineFeeds(runs, threadsFor(total, kPerThread))) {
        ranges_.push_back({std::move(range)});
    }
    runTogether(ranges_.size(), [this](std::size_t k) {
        Range& range = ranges_[k];
        for (std::string_view run : range.runs) {
            range.size += run.size() - countLineEnds(run).pairs;
        }
    });
    for (Range& range : ranges_) {
        range.at = size_;
        size_ += range.size;
    }
}

bool LfText::writeTo(char* out) const {
    std::vector<char> utf8(ranges_.size(), 1);
    runTogether(ranges_.size(), [&](std::size_t k) {
        const Range& range = ranges_[k];
        char* const begin = out + range.at;
        char* end = begin;
        for (std::string_view run : range.runs) {
            end = withoutCrBeforeLf(run, end);
        }
        utf8[k] = isUtf8(std::string_view(begin, static_cast<std::size_t>(end - begin))) ? 1 : 0;
    });
    return std::all_of(utf8.begin(), utf8.end(), [](char good) { return good != 0; });
}

}  // namespace orvanta
