/*
 * Scans for line ends one byte at a time, as the whole search without SSE2 and otherwise for the
 * bytes that the sixteen-byte blocks leave over.
 */
#include "text/line_ends.h"

namespace orvanta::line_ends {

void tallyPortable(std::string_view text, std::size_t from, Tally& tally) {
    const char* bytes = text.data();
    for (std::size_t k = from; k < text.size(); ++k) {
        tally.cr += bytes[k] == '\r';
        tally.lf += bytes[k] == '\n';
        // Tests `k > 0`, not `k > from`, so that a tail scan still pairs an LF at `from` with a CR
        // the blocks before it counted.
        tally.pairs += bytes[k] == '\n' && k > 0 && bytes[k - 1] == '\r';
    }
}

LineEndCount countPortable(std::string_view text) {
    Tally tally;
    tallyPortable(text, 0, tally);
    return tally.count();
}

void findLineFeedsPortable(std::string_view text, std::size_t from,
                           std::vector<std::uint32_t>& starts) {
    const char* bytes = text.data();
    for (std::size_t k = from; k < text.size(); ++k) {
        if (bytes[k] == '\n') {
            starts.push_back(static_cast<std::uint32_t>(k + 1));
        }
    }
}

void findPairedStartsPortable(std::string_view run, std::size_t from, std::size_t at,
                              PairedStarts& found) {
    const char* bytes = run.data();
    bool crBefore = found.crBefore;
    bool lone = false;
    for (std::size_t k = from; k < run.size(); ++k) {
        const bool lf = bytes[k] == '\n';
        // Catches an LF with no CR before it and, one byte late, a CR with no LF after it: "a\rb"
        // sets it at b. A CR that ends the run waits for the next run's first byte.
        lone |= lf != crBefore;
        crBefore = bytes[k] == '\r';
        if (lf) {
            found.starts.push_back(static_cast<std::uint32_t>(at + k + 1));
        }
    }
    found.crBefore = crBefore;
    found.lone = found.lone || lone;
}

}  // namespace orvanta::line_ends
