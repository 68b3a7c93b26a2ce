// The scans for line ends that every large text passes through once: counting CR, LF and CR LF,
// and finding where lines begin. Each has a portable form and, where the build targets an
// instruction set that does it faster, a form for that set; the build picks the fastest it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvanta {

struct LineEndCount {
    std::size_t pairs = 0;  // CR LF
    std::size_t lone = 0;   // every other CR or LF
    bool operator==(const LineEndCount&) const = default;
};

namespace line_ends {

// CR, LF and CR LF summed as a scan goes.
struct Tally {
    std::size_t cr = 0;
    std::size_t lf = 0;
    std::size_t pairs = 0;
    LineEndCount count() const { return {pairs, cr + lf - 2 * pairs}; }
};

// Adds the CR, LF and CR LF of the text from `from` on; a pair may begin at from - 1.
void tallyPortable(std::string_view text, std::size_t from, Tally& tally);
LineEndCount countPortable(std::string_view text);
// Appends k + 1 for every LF at a position k from `from` on.
void findLineFeedsPortable(std::string_view text, std::size_t from,
                           std::vector<std::uint32_t>& starts);

// Where a text is read a run at a time: the line starts of the run and whether its line ends are
// all CR LF pairs, carried from run to run.
struct PairedStarts {
    std::vector<std::uint32_t>& starts;  // gets at + k + 1 for each LF at a position k of a run
    bool crBefore = false;               // the last byte taken is a CR
    bool lone = false;                   // a CR or LF taken stands outside a pair
};
// Takes the run from its byte `from` on; the run begins at `at` in the whole text.
void findPairedStartsPortable(std::string_view run, std::size_t from, std::size_t at,
                              PairedStarts& found);

#if defined(__SSE2__)
#define ORVANTA_LINE_ENDS_SSE2 1
void findPairedStartsSse2(std::string_view run, std::size_t at, PairedStarts& found);
// The same sixteen characters at a time.
LineEndCount countSse2(std::string_view text);
void findLineFeedsSse2(std::string_view text, std::size_t from, std::vector<std::uint32_t>& starts);
#endif

}  // namespace line_ends

// Takes the next run of a text read a run at a time.
inline void findPairedStarts(std::string_view run, std::size_t at, line_ends::PairedStarts& found) {
#if defined(ORVANTA_LINE_ENDS_SSE2)
    line_ends::findPairedStartsSse2(run, at, found);
#else
    line_ends::findPairedStartsPortable(run, 0, at, found);
#endif
}

inline LineEndCount countLineEnds(std::string_view text) {
#if defined(ORVANTA_LINE_ENDS_SSE2)
    return line_ends::countSse2(text);
#else
    return line_ends::countPortable(text);
#endif
}

// Appends k + 1 for every LF at a position k of the text.
inline void findLineFeeds(std::string_view text, std::vector<std::uint32_t>& starts) {
#if defined(ORVANTA_LINE_ENDS_SSE2)
    line_ends::findLineFeedsSse2(text, 0, starts);
#else
    line_ends::findLineFeedsPortable(text, 0, starts);
#endif
}

}  // namespace orvanta
