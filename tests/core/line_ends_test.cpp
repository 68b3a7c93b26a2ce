#include "text/line_ends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "text/lf_text.h"
#include "text/line_list.h"

namespace orvanta {

void PrintTo(const LineEndCount& count, std::ostream* out) {
    *out << count.pairs << " pairs, " << count.lone << " lone";
}

namespace {

struct Kernels {
    const char* name;
    LineEndCount (*count)(std::string_view);
    void (*findLineFeeds)(std::string_view, std::size_t, std::vector<std::uint32_t>&);
    void (*findPairedStarts)(std::string_view, std::size_t, line_ends::PairedStarts&);
};

const std::vector<Kernels>& kernels() {
    static const std::vector<Kernels> all = {
        {"portable", line_ends::countPortable, line_ends::findLineFeedsPortable,
         [](std::string_view run, std::size_t at, line_ends::PairedStarts& found) {
             line_ends::findPairedStartsPortable(run, 0, at, found);
         }},
#if defined(ORVANTA_LINE_ENDS_SSE2)
        {"sse2", line_ends::countSse2, line_ends::findLineFeedsSse2,
         line_ends::findPairedStartsSse2},
#endif
    };
    return all;
}

LineEndCount expectedCount(std::string_view text) {
    std::size_t pairs = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2)) {
        ++pairs;
    }
    const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r') +
                                               std::count(text.begin(), text.end(), '\n'));
    return {pairs, ends - 2 * pairs};
}

std::vector<std::uint32_t> expectedFeeds(std::string_view text, std::size_t from) {
    std::vector<std::uint32_t> starts;
    for (std::size_t at = text.find('\n', from); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        starts.push_back(static_cast<std::uint32_t>(at + 1));
    }
    return starts;
}

// The text taken by findPairedStarts a run of `runSize` at a time, as a file is read: the starts
// after every LF, and whether a CR or LF stands outside a pair (a final CR is left pending).
struct PairedResult {
    std::vector<std::uint32_t> starts;
    bool lone = false;
    bool crBefore = false;
    bool operator==(const PairedResult&) const = default;
};

void PrintTo(const PairedResult& r, std::ostream* out) {
    *out << r.starts.size() << " starts" << (r.lone ? ", lone" : "") << (r.crBefore ? ", CR" : "");
}

PairedResult pairedStartsInRuns(const Kernels& kernel, std::string_view text, std::size_t runSize) {
    PairedResult result;
    line_ends::PairedStarts found{result.starts};
    for (std::size_t at = 0; at < text.size(); at += runSize) {
        kernel.findPairedStarts(text.substr(at, runSize), at, found);
    }
    result.lone = found.lone;
    result.crBefore = found.crBefore;
    return result;
}

PairedResult expectedPairedStarts(std::string_view text) {
    const bool endsWithCr = !text.empty() && text.back() == '\r';
    const LineEndCount count = expectedCount(text);
    return {expectedFeeds(text, 0), count.lone > (endsWithCr ? 1u : 0u), endsWithCr};
}

// Every kernel over the same texts: short and long, at every alignment, with pairs split across
// the sixteen-character blocks and across the runs a text is read in, and long runs of one kind
// that would overflow a byte lane.
TEST(LineEnds, EveryKernelCountsAndFindsWhatTheTextHolds) {
    std::mt19937 random(3);
    const char alphabet[] = {'\r', '\n', '7', '\r', '\n', 'x'};
    std::string pool(9000, ' ');
    for (char& c : pool) {
        c = alphabet[random() % sizeof(alphabet)];
    }
    std::vector<std::pair<std::string_view, std::string>> texts;  // and what it is
    for (std::size_t size : {0, 1, 2, 15, 16, 17, 31, 32, 33, 100, 4081, 4096, 8191}) {
        for (std::size_t shift = 0; shift < 17; ++shift) {
            texts.emplace_back(std::string_view(pool).substr(shift, size),
                               std::to_string(size) + " mixed from " + std::to_string(shift));
        }
    }
    const std::string crlf = [] {
        std::string text;
        for (int i = 0; i < 5000; ++i) {
            text += "\r\n";
        }
        return text;
    }();
    const std::string feeds(20000, '\n');
    const std::string returns(20000, '\r');
    for (const auto& [run, name] : {std::pair{&crlf, "CR LF"}, {&feeds, "LF"}, {&returns, "CR"}}) {
        texts.emplace_back(*run, std::string("only ") + name);
        texts.emplace_back(std::string_view(*run).substr(1),
                           std::string("only ") + name + " from 1");
    }
    for (const Kernels& kernel : kernels()) {
        for (const auto& [text, what] : texts) {
            SCOPED_TRACE(std::string(kernel.name) + ", " + what);
            ASSERT_EQ(kernel.count(text), expectedCount(text));
            for (std::size_t from : {std::size_t{0}, std::size_t{1}, text.size() / 3}) {
                std::vector<std::uint32_t> starts{99};
                kernel.findLineFeeds(text, from, starts);
                std::vector<std::uint32_t> expected = expectedFeeds(text, from);
                expected.insert(expected.begin(), 99);
                ASSERT_EQ(starts, expected) << "from " << from;
            }
            for (std::size_t runSize : {std::size_t{1}, std::size_t{7}, std::size_t{16},
                                        std::size_t{33}, std::max<std::size_t>(text.size(), 1)}) {
                ASSERT_EQ(pairedStartsInRuns(kernel, text, runSize), expectedPairedStarts(text))
                    << "runs of " << runSize;
            }
        }
    }
}

// CR LF as a lone LF, every other byte as it is: the plain form of LfText.
std::string withLf(const std::string& text) {
    std::string lf;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) {
            lf += text[k];
        }
    }
    return lf;
}

// A text of several mebibytes in pieces of a list, so that it is counted and written in ranges on
// several threads, against the plain form, for selections that begin or end inside a CR LF, and
// for text that is no UTF-8.
TEST(LfText, IsTheTextWithEachCrLfAnLfWhereverTheRangesFall) {
    std::mt19937 random(3);
    std::string text;
    while (text.size() < (std::size_t{5} << 20)) {
        text += std::to_string(random() % 1000000) + (random() % 97 == 0 ? "\r" : "") + "\r\n";
    }
    LineList list(text);
    list.replaceText(text.size() / 3, 0, "\r\n\r");  // a piece of its own, with a lone CR
    list.replaceText(text.size() / 2, 0, "\xc3\xa9");
    text = list.text();
    const std::size_t pair = text.find("\r\n", text.size() / 4);
    const std::pair<std::size_t, std::size_t> selections[] = {
        {0, text.size()}, {pair + 1, text.size() - pair - 1}, {7, pair + 1 - 7}, {9, 3}};
    for (const auto& [offset, length] : selections) {
        const LfText lf(list, offset, length);
        const std::string expected = withLf(text.substr(offset, length));
        ASSERT_EQ(lf.size(), expected.size()) << offset << "+" << length;
        std::string written(lf.size(), '?');
        EXPECT_TRUE(lf.writeTo(written.data()));
        EXPECT_EQ(written, expected) << offset << "+" << length;
    }
    list.replaceText(text.size() - 10, 0, "\xff");
    const LfText stray(list, 0, list.size());
    std::string written(stray.size(), '?');
    EXPECT_FALSE(stray.writeTo(written.data()));
    EXPECT_EQ(written, withLf(list.text()));
}

}  // namespace
}  // namespace orvanta
