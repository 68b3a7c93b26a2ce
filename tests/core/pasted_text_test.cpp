// Pasted text made into a list's lines as it arrives: whatever runs it comes in and wherever the
// pieces are cut, the list holds what the whole text with its line ends made pairs would be.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "text/line_edit_model.h"
#include "text/pasted_text.h"

namespace orvanta {
namespace {

std::string noRepair(std::string_view bytes) {
    ADD_FAILURE() << "repaired well-formed text: " << bytes;
    return std::string(bytes);
}

// The text handed over in runs of `run` bytes.
LineList pasted(const LineEditModel& into, std::string_view text, std::size_t run,
                const PastedText::Repair& repair = noRepair) {
    PastedText paste(into, repair);
    for (std::size_t at = 0; at < text.size(); at += run) {
        paste.take(text.substr(at, run));
    }
    return paste.finish();
}

TEST(PastedText, HoldsTheWholeTextWithPairedLineEndsWhereverItIsCut) {
    const std::string longLine = std::string(300, '7') + "\n";
    const std::vector<std::string> texts = {
        "",
        "11",
        "2\n3\n5\n7\n11\n13\n",
        "2\r\n3\r\n5\r\n7\r\n11",
        "2\r3\r5\r\r7\r",          // lone CRs, one where a piece may be cut
        "2\n\r3\r\n\n\r5\r\r\n7",  // every kind side by side
        "\xC5\x99\xC3\xAD\n\xE2\x82\xAC\r\n\xF0\x9F\x98\x80\n",  // ř í, €, an emoji
        longLine + "2\n" + longLine + longLine,                  // lines longer than a piece
        std::string("1\0"
                    "2\n\0\n",
                    6),
    };
    LineList target("101\r\n103\r\n");
    LineEditModel into(target);
    for (const std::size_t piece :
         {std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}, std::size_t{1} << 20}) {
        const PastedPieceSize size(piece);
        for (const std::string& text : texts) {
            for (const std::size_t run : {std::size_t{1}, std::size_t{5}, text.size() + 1}) {
                SCOPED_TRACE(testing::Message() << "piece " << piece << ", run " << run << ": "
                                                << testing::PrintToString(text));
                const LineList list = pasted(into, text, run);
                EXPECT_TRUE(list.holds(normalizeLineEnds(text)));
                EXPECT_NO_THROW(list.checkInvariants());
            }
        }
    }
}

TEST(PastedText, KeepsItsPiecesSmallForATextOfShortLines) {
    const PastedPieceSize size(64);
    std::string text;
    for (int n = 1000; n < 3000; ++n) {
        text += std::to_string(n) + "\n";
    }
    LineList target;
    LineEditModel into(target);
    const LineList list = pasted(into, text, 4096);
    ASSERT_TRUE(list.holds(normalizeLineEnds(text)));
    for (std::string_view part : list.parts()) {
        EXPECT_LE(part.size(), 2 * 64u);  // a piece, its LFs made pairs: not the run of 4096
    }
}

// Only the lines that hold a fault reach the repair, whole, and its UTF-8 is what the list keeps.
TEST(PastedText, RepairsOnlyTheLinesThatAreNotUtf8) {
    const PastedPieceSize size(4);
    std::mutex guard;  // pieces are repaired on threads of their own
    std::vector<std::string> repaired;
    const auto repair = [&guard, &repaired](std::string_view bytes) {
        const std::lock_guard<std::mutex> hold(guard);
        repaired.emplace_back(bytes);
        std::string made;
        for (const char byte : bytes) {
            made += static_cast<unsigned char>(byte) >= 0x80 ? "?" : std::string(1, byte);
        }
        return made;
    };
    LineList target;
    LineEditModel into(target);
    const LineList list = pasted(into, "11\n13\n1\xFF\n17\n\xED\xA0\x80\n19", 3, repair);
    EXPECT_TRUE(list.holds("11\r\n13\r\n1?\r\n17\r\n?\?\?\r\n19"));
    for (const std::string& piece : repaired) {
        EXPECT_TRUE(piece.ends_with('\n')) << testing::PrintToString(piece);
    }
    EXPECT_EQ(repaired.size(), 2u);
}

TEST(PastedText, TellsWellFormedUtf8) {
    const struct {
        std::string_view bytes;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"123\r\n", true},
        {"\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true},
        {"\xC0\x80", false},          // an overlong NUL
        {"\xC1\xBF", false},          // overlong
        {"\xE0\x9F\xBF", false},      // overlong
        {"\xF0\x8F\xBF\xBF", false},  // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},  // a stray continuation
        {"\xC3", false},  // cut short at the end
        {"\xE2\x82", false},
        {"\xE2\x82"
         "A",
         false},  // cut short before a character
    };
    for (const auto& [bytes, wellFormed] : cases) {
        EXPECT_EQ(isWellFormedUtf8(bytes), wellFormed) << testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace orvanta
