// The list control's editing model without a window: moves over line ends and UTF-8, edits that
// change only the bytes they touch, one level of undo, what a typed character does, and the text
// as a screen reader counts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/line_edit_model.h"

namespace orvanta {
namespace {

struct Model {
    explicit Model(std::string_view text, bool editable = true) : list(text), model(list) {
        model.setReadOnly(!editable);
        model.setObserver({[this](const LineEditModel::Edit& edit) {
                               edits.push_back(std::to_string(edit.offset) + " -" +
                                               edit.before.slice(edit.offset, edit.removed) + " +" +
                                               list.slice(edit.offset, edit.inserted));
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

TEST(LineEditModel, TellsUtf8FromBytesOfNoCharacter) {
    for (const std::string_view valid :
         {"", "2\r\n3", "7\xc3\xa9z", "\xf0\x9f\x98\x80", "123456789\xc3\xa9"}) {
        EXPECT_TRUE(isUtf8(valid)) << valid;
    }
    for (const std::string_view invalid : {"\xff", "\xe2\x82", "123456789\xff", "\x80z"}) {
        EXPECT_FALSE(isUtf8(invalid)) << invalid;
    }
}

TEST(LineEditModel, AnOffsetInsideALineEndBelongsToItsLine) {
    Model m(kThreeLines);
    EXPECT_EQ(m.model.shownLines(), 4);
    EXPECT_EQ(m.model.lineOf(1), 0);
    EXPECT_EQ(m.model.lineOf(2), 0);  // the LF of the first line end
    EXPECT_EQ(m.model.lineOf(3), 1);
    EXPECT_EQ(m.model.lineOf(10), 3);
    m.model.setCursorPosition(2);
    EXPECT_EQ(m.model.caret(), 1u);
    m.model.setCursorPosition(99);
    EXPECT_EQ(m.model.caret(), 10u);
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

// Where each run of the text lies in memory: the same runs mean the text was shared, not copied.
std::vector<const void*> runsOf(const LineList& list) {
    std::vector<const void*> runs;
    for (const std::string_view part : list.parts()) {
        runs.push_back(part.data());
    }
    return runs;
}

std::string numberLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(1000003 + 2 * i) + "\r\n";
    }
    return text;
}

// Delete of everything and its undo move pieces, not bytes: the text that comes back is the very
// memory the list held before, whichever way round and however often.
TEST(LineEditModel, DeletingAllAndUndoingItShareTheTextInsteadOfCopyingIt) {
    const std::string text = numberLines(50000);
    Model m(text);
    const std::vector<const void*> loaded = runsOf(m.list);
    m.model.selectAll();
    m.model.deleteSelection();
    EXPECT_TRUE(m.list.empty());
    for (int round = 0; round < 2; ++round) {
        m.model.undo();
        EXPECT_TRUE(m.list.holds(text));
        EXPECT_EQ(runsOf(m.list), loaded);
        EXPECT_EQ(m.model.caret(), text.size());
        m.model.undo();  // deleted again
        EXPECT_TRUE(m.list.empty());
    }
    EXPECT_EQ(m.edits.size(), 5u);
    EXPECT_EQ(m.edits.front(), "0 -" + text + " +");
}

// A paste of text this program copied shares its whole lines; it is one edit, undone as any, and
// a copy whose line ends are not all pairs is pasted as its bytes would be, with them made pairs.
TEST(LineEditModel, APasteOfOwnTextSharesItsLinesAndIsOneEdit) {
    const SmallBlocks blocks(4);
    const std::string text = numberLines(200);
    Model m(text);
    const LineList copied = m.list;
    m.model.setCursorPosition(3);
    m.model.insert(copied, 9, 900);  // lines 1 to 100, pasted after "100"
    const std::string pasted = text.substr(0, 3) + text.substr(9, 900) + text.substr(3);
    EXPECT_EQ(m.list.text(), pasted);
    EXPECT_EQ(m.model.caret(), 903u);
    EXPECT_EQ(m.list.line(9).data(), copied.line(10).data());
    ASSERT_EQ(m.edits.size(), 1u);
    m.model.undo();
    EXPECT_EQ(m.list.text(), text);
    m.model.selectAll();
    m.model.insert(copied, 0, copied.size());  // the same bytes: no edit
    EXPECT_EQ(m.edits.size(), 2u);

    LineList lone;
    lone.replaceText(0, 0, "2\r3\n" + text);
    m.model.setCursorPosition(0);
    m.model.insert(lone, 0, lone.size());
    EXPECT_EQ(m.list.text(), "2\r\n3\r\n" + text + text);
}

// Edits and undos in any order, at block sizes that reach every edit path of the list, give the
// text that replaying the edits on a plain string gives.
TEST(LineEditModel, UndoGivesBackWhatTheEditTookAtEveryBlockSize) {
    for (const std::size_t smallBlock : {std::size_t{1}, std::size_t{8}, std::size_t{64}}) {
        const SmallBlocks blocks(smallBlock);
        const std::string start = numberLines(40);
        Model m(start);
        std::string expected = start;
        std::string beforeLast = start;
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::uint32_t below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % below;
        };
        for (int step = 0; step < 400; ++step) {
            if (next(4) == 0 && m.model.canUndo()) {
                m.model.undo();
                std::swap(expected, beforeLast);
            } else {
                const std::size_t offset = next(static_cast<std::uint32_t>(expected.size() + 1));
                const std::size_t length =
                    next(static_cast<std::uint32_t>(expected.size() - offset + 1)) % 30;
                const std::string inserted =
                    std::vector<std::string>{"", "7", "\r\n", "11\r\n13", "x"}[next(5)];
                if (expected.compare(offset, length, inserted) == 0) {
                    continue;  // no edit: the undo stays as it was
                }
                beforeLast = expected;
                m.model.replace(offset, length, inserted);
                expected.replace(offset, length, inserted);
            }
            ASSERT_TRUE(m.list.holds(expected)) << "block " << smallBlock << ", step " << step;
            m.list.checkInvariants();
        }
    }
}

TEST(LineEditModel, CtrlArrowsStopAtNumbersAndLineEnds) {
    // "12 34" then "5": 0-1 "12", 2 a blank, 3-4 "34", CR LF, 7 "5".
    Model m("12 34\r\n5");
    struct Case {
        std::size_t from;
        std::size_t next;
        std::size_t previous;
    };
    for (const Case c : {Case{0, 3, 0}, Case{1, 3, 0}, Case{3, 5, 0}, Case{5, 7, 3}, Case{7, 8, 5},
                         Case{8, 8, 7}}) {
        EXPECT_EQ(m.model.nextNumberStop(c.from), c.next) << c.from;
        EXPECT_EQ(m.model.previousNumberStop(c.from), c.previous) << c.from;
    }
}

TEST(LineEditModel, SelectsNumbersLinesAndAll) {
    Model m("2\r\n131 7\r\n5\r\n");
    m.model.selectNumberAt(4);
    EXPECT_EQ(m.model.selectedText(), "131");
    m.model.selectLineAt(4);
    EXPECT_EQ(m.model.selectedText(), "131 7\r\n");
    m.model.selectLineAt(13);  // the last line has no line end to take
    EXPECT_EQ(m.model.selectedText(), "");
    m.model.selectLineAt(10);
    EXPECT_EQ(m.model.selectedText(), "5\r\n");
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

TEST(LineEditModel, CountsCharactersAsAScreenReaderDoes) {
    // 7, é (2 bytes), a stray byte, an emoji (4 bytes, two UTF-16 units), z, CR, LF, 9.
    Model m("7\xc3\xa9\xff\xf0\x9f\x98\x80z\r\n9");
    struct Case {
        std::size_t bytes;
        std::size_t characters;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{4, 3}, Case{8, 5}, Case{9, 6},
                         Case{11, 8}, Case{12, 9}}) {
        EXPECT_EQ(m.model.characterOffset(c.bytes), c.characters) << c.bytes;
        EXPECT_EQ(m.model.byteOffset(c.characters), c.bytes) << c.characters;
    }
    EXPECT_EQ(m.model.characterCount(), 9u);
    EXPECT_EQ(m.model.byteOffset(4), 4u);  // inside the emoji: its start
    m.model.setCursorPosition(12);
    m.model.typeCharacter(U'\u00e9');  // the count follows an edit
    EXPECT_EQ(m.model.characterCount(), 10u);
}

TEST(LineEditModel, AReaderReadsLinesWithoutTheirEndsAndNumbersAsWords) {
    // Lines "2", "3", "5", "7" and "11" start at 0, 3, 6, 9 and 12; the empty last place at 16.
    Model m("2\r\n3\r\n5\r\n7\r\n11\r\n");
    enum Place { Before, At, After };
    struct Case {
        std::size_t offset;
        TextUnit unit;
        Place place;
        TextSpan expected;
    };
    const Case cases[] = {
        {9, TextUnit::Line, At, {9, 10}},           {9, TextUnit::Line, Before, {6, 7}},
        {10, TextUnit::Line, Before, {6, 7}},       {9, TextUnit::Line, After, {12, 14}},
        {11, TextUnit::Line, At, {9, 10}},          {0, TextUnit::Line, Before, {0, 0}},
        {12, TextUnit::Line, After, {16, 16}},      {16, TextUnit::Line, Before, {12, 14}},
        {16, TextUnit::Line, After, {16, 16}},      {13, TextUnit::Word, At, {12, 14}},
        {9, TextUnit::Word, After, {12, 14}},       {12, TextUnit::Word, Before, {9, 10}},
        {10, TextUnit::Character, At, {10, 12}},    {9, TextUnit::Character, After, {10, 12}},
        {10, TextUnit::Character, After, {12, 13}}, {12, TextUnit::Character, Before, {10, 12}},
        {5, TextUnit::Whole, At, {0, 16}},
    };
    const TextUnitFinder& units = m.model.textUnits();
    for (const Case& c : cases) {
        const TextSpan found = c.place == Before ? units.unitBefore(c.offset, c.unit)
                               : c.place == At   ? units.unitAt(c.offset, c.unit)
                                                 : units.unitAfter(c.offset, c.unit);
        EXPECT_EQ(found, c.expected)
            << "offset " << c.offset << " unit " << int(c.unit) << " place " << int(c.place) << ": "
            << found.start << "-" << found.end;
    }
}

TEST(LineEditModel, AReadersUnitsAreCountedInCharactersAlsoOverStrayBytes) {
    // A stray byte, 7; then é (two bytes) and 5: characters 0-1, CR LF at 2-3, then 4-5.
    Model m(
        "\xff"
        "7\r\n\xc3\xa9"
        "5");
    const TextUnitFinder& units = m.model.textUnits();
    EXPECT_EQ(units.characterCount(), 6u);
    EXPECT_EQ(units.unitAt(0, TextUnit::Line), (TextSpan{0, 2}));
    EXPECT_EQ(units.unitBefore(5, TextUnit::Line), (TextSpan{0, 2}));
    EXPECT_EQ(units.unitAt(4, TextUnit::Word), (TextSpan{4, 6}));
    EXPECT_EQ(units.unitAfter(4, TextUnit::Character), (TextSpan{5, 6}));
}

TEST(LineEditModel, NumberWordsAreTheOnesTheOffsetTouches) {
    Model m(" 12 34\r\n\r\n5");
    struct Case {
        std::size_t offset;
        TextSpan at;
        TextSpan after;
    };
    // Before a first number: nothing; on a blank: the number left of it; an empty line: empty.
    for (const Case c :
         {Case{0, {0, 0}, {1, 3}}, Case{1, {1, 3}, {4, 6}}, Case{3, {1, 3}, {4, 6}},
          Case{6, {4, 6}, {10, 11}}, Case{8, {8, 8}, {10, 11}}, Case{10, {10, 11}, {11, 11}}}) {
        EXPECT_EQ(m.model.textUnits().unitAt(c.offset, TextUnit::Word), c.at) << c.offset;
        EXPECT_EQ(m.model.textUnits().unitAfter(c.offset, TextUnit::Word), c.after) << c.offset;
    }
}

}  // namespace
}  // namespace orvanta
