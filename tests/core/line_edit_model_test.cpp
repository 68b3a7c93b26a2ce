// The list control's editing model without a window: moves over line ends and UTF-8, edits that
// change only the bytes they touch, one level of undo, and what a typed character does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/line_edit_model.h"

namespace orvanta {
namespace {

struct Model {
    explicit Model(std::string_view text, bool editable = true) : list(text), model(list) {
        model.setReadOnly(!editable);
        model.setObserver(
            {[this](std::size_t offset, std::string_view removed, std::string_view inserted) {
                 edits.push_back(std::to_string(offset) + " -" + std::string(removed) + " +" +
                                 std::string(inserted));
             },
             [this](bool selectionChanged) {
                 ++moves;
                 selectionMoves += selectionChanged ? 1 : 0;
             }});
    }
    LineList list;
    LineEditModel model;
    std::vector<std::string> edits;
    int moves = 0;
    int selectionMoves = 0;
};

// "2\r\n13\r\n5\r\n": lines start at 0, 3 and 7, the empty last place at 10.
constexpr std::string_view kThreeLines = "2\r\n13\r\n5\r\n";

TEST(LineEditModel, StepsOverLineEndsAndCharactersAsOne) {
    struct Case {
        std::string_view text;
        std::size_t from;
        std::size_t next;
        std::size_t previous;
    };
    const Case cases[] = {
        {kThreeLines, 1, 3, 0},         // a line end is one step
        {kThreeLines, 3, 4, 1},         //
        {kThreeLines, 10, 10, 8},       // the empty last place ends the text
        {kThreeLines, 0, 1, 0},         //
        {"7\xff", 1, 2, 0},             // a stray byte is a character
        {"7\xc3\xa9z", 1, 3, 0},        // a two-byte character
        {"7\xc3\xa9z", 3, 4, 1},        //
        {"\xf0\x9f\x98\x80", 0, 4, 0},  // four bytes
        {"\xe2\x82", 0, 1, 0},          // a cut sequence is bytes of their own
    };
    for (const Case& c : cases) {
        Model m(c.text);
        EXPECT_EQ(m.model.nextCharacter(c.from), c.next) << c.text << " from " << c.from;
        EXPECT_EQ(m.model.previousCharacter(c.from), c.previous) << c.text << " from " << c.from;
    }
}

TEST(LineEditModel, EditsKeepUntouchedBytesAndUndoOneLevel) {
    Model m("\xff\xfe\r\n\x80z\r\n");
    m.model.setCursorPosition(8);
    m.model.typeCharacter(U'1');
    m.model.typeCharacter(13);
    EXPECT_EQ(m.list.text(), "\xff\xfe\r\n\x80z\r\n1\r\n");
    EXPECT_EQ(m.edits, (std::vector<std::string>{"8 - +1", "9 - +\r\n"}));
    m.model.undo();
    EXPECT_EQ(m.list.text(), "\xff\xfe\r\n\x80z\r\n1");
    m.model.undo();  // an undone edit is done again
    EXPECT_EQ(m.list.text(), "\xff\xfe\r\n\x80z\r\n1\r\n");
    EXPECT_EQ(m.model.caret(), 11u);
}

TEST(LineEditModel, TypedCharactersHaveTheirEffect) {
    struct Case {
        std::string_view text;
        std::size_t anchor;
        std::size_t caret;
        char32_t typed;
        std::string_view expected;
    };
    const Case cases[] = {
        {"2\r\n3", 4, 4, U'7', "2\r\n37"},
        {"23", 1, 1, 13, "2\r\n3"},                // Enter splits a line
        {"2\r\n3", 3, 3, 8, "23"},                 // Backspace at a line start joins
        {"2\r\n3", 0, 0, 8, "2\r\n3"},             // nothing before the start
        {"2\r\n13\r\n5", 3, 7, U'7', "2\r\n75"},   // a selection is typed over
        {"2\r\n13\r\n5", 0, 1, 8, "\r\n13\r\n5"},  // Backspace takes a selection
        {"7\xff", 2, 2, 8, "7"},                   // a stray byte goes whole
        {"7\xc3\xa9", 3, 3, 8, "7"},               // so does a two-byte character
        {"7", 1, 1, U'\u00e9', "7\xc3\xa9"},       // typed as UTF-8
        {"7", 1, 1, 3, "7"},                       // a control character changes nothing
    };
    for (const Case& c : cases) {
        Model m(c.text);
        m.model.setCursorPosition(c.anchor);
        m.model.setCursorPosition(c.caret, true);
        m.model.typeCharacter(c.typed);
        EXPECT_EQ(m.list.text(), c.expected) << c.text << " typed " << int(c.typed);
    }
}

TEST(LineEditModel, AReadOnlyModelMovesButNeverEdits) {
    Model m(kThreeLines, false);
    m.model.setCursorPosition(4);
    for (const char32_t typed : {U'7', char32_t{8}, char32_t{13}}) {
        m.model.typeCharacter(typed);
    }
    m.model.deleteForward();
    m.model.selectAll();
    m.model.deleteSelection();
    m.model.insert("5");
    EXPECT_EQ(m.list.text(), kThreeLines);
    EXPECT_TRUE(m.edits.empty());
    EXPECT_FALSE(m.model.canUndo());
    EXPECT_EQ(m.model.selectedText(), kThreeLines);
}

TEST(LineEditModel, InsertedTextGetsCrLfLineEndsAndOneUndo) {
    Model m("2\r\n3\r\n");
    m.model.setCursorPosition(6);
    m.model.insert("5\n7\rx11");
    EXPECT_EQ(m.list.text(), "2\r\n3\r\n5\r\n7\r\nx11");
    m.model.undo();
    EXPECT_EQ(m.list.text(), "2\r\n3\r\n");
    m.model.replace(0, 1, "2");  // the same bytes: no edit, the undo stays
    EXPECT_EQ(m.edits.size(), 2u);
    EXPECT_TRUE(m.model.canUndo());
}

TEST(LineEditModel, SelectsNumbersAndAll) {
    Model m("2\r\n131 7\r\n5\r\n");
    m.model.selectNumberAt(4);
    EXPECT_EQ(m.model.selectedText(), "131");
    m.model.selectAll();
    EXPECT_EQ(m.model.selectedText(), m.list.text());
    EXPECT_EQ(m.selectionMoves, m.moves);
}

TEST(LineEditModel, AChangeFromElsewhereEndsTheUndoAndTheSelection) {
    Model m(kThreeLines);
    m.model.setCursorPosition(9);
    m.model.typeCharacter(U'1');
    m.list.setText("2\r\n");
    m.model.listChangedElsewhere();
    EXPECT_EQ(m.model.caret(), 3u);
    EXPECT_FALSE(m.model.hasSelection());
    EXPECT_FALSE(m.model.canUndo());
}

TEST(LineEditModel, TheKeptColumnLastsOnlyWhileMovingByLines) {
    Model m(kThreeLines);
    m.model.keepColumn(17);
    m.model.moveTo(3, false, true);
    EXPECT_EQ(m.model.keptColumn(), 17);
    m.model.moveTo(4, false);
    EXPECT_FALSE(m.model.keptColumn());
}

}  // namespace
}  // namespace orvanta
