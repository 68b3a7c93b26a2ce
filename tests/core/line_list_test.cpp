#include "text/line_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orvanta {
namespace {

std::vector<std::string> linesOf(const LineList& list) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        lines.emplace_back(list.line(i));
    }
    return lines;
}

// The lines of a text as the list sees them: what CR LF pairs separate, no line after a final one.
std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

struct TextCase {
    const char* text;
    std::vector<std::string> lines;
};

class LineListText : public testing::TestWithParam<TextCase> {};

TEST_P(LineListText, CountsLinesWithoutAnEmptyLastLine) {
    LineList list(GetParam().text);
    EXPECT_EQ(linesOf(list), GetParam().lines);
    EXPECT_EQ(list.line(list.count()), "");
    EXPECT_EQ(list.line(-1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineListText,
    testing::Values(TextCase{"", {}}, TextCase{"2", {"2"}}, TextCase{"2\r\n3\r\n", {"2", "3"}},
                    TextCase{"2\r\n3", {"2", "3"}}, TextCase{"2\r\n3\r\n\r\n", {"2", "3", ""}},
                    TextCase{"\r\n", {""}}, TextCase{"2\n3\r4\r\n", {"2", "3", "4"}},
                    TextCase{"2\n\r3", {"2", "", "3"}}, TextCase{"\r\r\n", {"", ""}}));

TEST(LineList, ReadingPastTheEndOrBeforeTheStartGivesTheEmptyText) {
    LineList empty;
    EXPECT_EQ(empty.line(-1), "");
    EXPECT_EQ(empty.line(0), "");
    EXPECT_EQ(empty.lastLine(), "");
    LineList list("7\r\n");
    EXPECT_EQ(list.line(1), "");
    EXPECT_EQ(list.line(1000000), "");
    EXPECT_EQ(list.lastLine(), "7");
}

TEST(LineList, AppendKeepsWhetherTheTextEndsWithALineEnd) {
    LineList list;
    list.append("2");
    list.append("3");
    EXPECT_EQ(list.text(), "2\r\n3\r\n");

    LineList loaded("2\r\n3");
    loaded.append("5");
    EXPECT_EQ(loaded.text(), "2\r\n3\r\n5");
    EXPECT_EQ(linesOf(loaded), (std::vector<std::string>{"2", "3", "5"}));

    LineList blank;
    blank.append("");
    EXPECT_EQ(blank.count(), 1);
    EXPECT_EQ(blank.text(), "\r\n");
}

TEST(LineList, ReplaceChangesOneLineOrFillsTheEmptyPlaceAtCount) {
    LineList list("0_100000.prv\r\n430\r\n370\r\n");
    list.replace(1, "-12");
    EXPECT_EQ(list.text(), "0_100000.prv\r\n-12\r\n370\r\n");
    list.replace(3, "7");  // the empty place after a final line end
    EXPECT_EQ(list.text(), "0_100000.prv\r\n-12\r\n370\r\n7");
    list.replace(5, "9");  // neither a line nor the place at count: nothing
    list.replace(4, "9");  // count, but the text does not end with a line end: nothing
    list.replace(-1, "9");
    EXPECT_EQ(list.text(), "0_100000.prv\r\n-12\r\n370\r\n7");

    LineList empty;
    empty.replace(0, "a.prv");
    EXPECT_EQ(empty.text(), "a.prv");
    EXPECT_EQ(empty.count(), 1);
}

struct EditCase {
    const char* text;
    int index;
    const char* line;
    const char* after;
    int count;
};

class ReplacesAtTheOpenEnd : public testing::TestWithParam<EditCase> {};

// The list stays the lines of its text, also when the last line without a line end is emptied.
TEST_P(ReplacesAtTheOpenEnd, KeepsCountAndLinesOfTheText) {
    LineList list(GetParam().text);
    list.replace(GetParam().index, GetParam().line);
    EXPECT_EQ(list.text(), GetParam().after);
    EXPECT_EQ(list.count(), GetParam().count);
    EXPECT_EQ(linesOf(list), linesOf(LineList(list.text())));
    EXPECT_EQ(list.line(list.count()), "");
}

INSTANTIATE_TEST_SUITE_P(Edits, ReplacesAtTheOpenEnd,
                         testing::Values(EditCase{"a\r\nb", 1, "", "a\r\n", 1},
                                         EditCase{"b", 0, "", "", 0},
                                         EditCase{"a\r\nb\r\n", 1, "", "a\r\n\r\n", 2},
                                         EditCase{"a\r\nb", 0, "", "\r\nb", 2},
                                         EditCase{"a\r\nb", 1, "c\r\nd", "a\r\nc\r\nd", 3},
                                         EditCase{"a\r\nb", 1, "c\r\n", "a\r\nc\r\n", 2},
                                         EditCase{"a\r\n", 1, "x\r\ny", "a\r\nx\r\ny", 3}));

TEST(LineList, AnAppendedLineWithLineEndsBecomesTheLinesOfTheText) {
    LineList list("a");
    list.append("b\r\nc");
    EXPECT_EQ(list.text(), "a\r\nb\r\nc");
    EXPECT_EQ(linesOf(list), (std::vector<std::string>{"a", "b", "c"}));
    list.append("d\r");
    list.append("\ne");
    EXPECT_EQ(linesOf(list), (std::vector<std::string>{"a", "b", "c", "d\r", "\ne"}));
    EXPECT_FALSE(list.endsWithLineEnd());
}

TEST(LineList, ACopySharesTheTextUntilOneOfThemChanges) {
    LineList source("2\r\n3\r\n");
    LineList copy;
    copy.assign(source);
    EXPECT_EQ(copy.parts().at(0).data(), source.parts().at(0).data());
    EXPECT_EQ(copy.version(), source.version());
    copy.append("5");
    source.replace(0, "7");
    EXPECT_EQ(source.text(), "7\r\n3\r\n");
    EXPECT_EQ(copy.text(), "2\r\n3\r\n5\r\n");
    EXPECT_NE(copy.version(), source.version());

    LineList open("2\r\n3");  // an open end is copied with a line end after it
    copy.assign(open);
    EXPECT_EQ(copy.text(), "2\r\n3\r\n");
    EXPECT_EQ(open.text(), "2\r\n3");
}

TEST(LineList, AMoveTakesTheTextAndLeavesAnEmptyListThatStillWorks) {
    static_assert(std::is_nothrow_move_constructible_v<LineList> &&
                  std::is_nothrow_move_assignable_v<LineList>);
    LineList source("2\r\n3\r\n");
    const char* const held = source.parts().at(0).data();
    const std::uint64_t version = source.version();
    LineList moved(std::move(source));
    EXPECT_EQ(moved.parts().at(0).data(), held);  // the same bytes, not a copy of them
    EXPECT_EQ(moved.version(), version);
    // NOLINTBEGIN(bugprone-use-after-move): what a moved-from list is, is the point here
    EXPECT_EQ(source.count(), 0);
    EXPECT_EQ(source.size(), 0u);
    EXPECT_NE(source.version(), version);
    source.append("5");
    EXPECT_EQ(source.text(), "5\r\n");

    int changes = 0;
    moved.setOnChange([&changes] { ++changes; });
    LineList other("7\r\n");
    moved = std::move(other);
    EXPECT_EQ(moved.text(), "7\r\n");
    EXPECT_EQ(other.count(), 0);
    moved.append("11");  // the event stays with the list it was set on
    EXPECT_EQ(changes, 1);
    LineList& same = moved;
    moved = std::move(same);
    EXPECT_EQ(moved.text(), "7\r\n11\r\n");
    // NOLINTEND(bugprone-use-after-move)
    moved.checkInvariants();
    source.checkInvariants();
}

// The database window's edit: the last line is cut while the clipboard shares the text, another
// program takes the clipboard, and Backspace joins the line before with nothing.
TEST(LineList, BackspaceAfterACutLastLineDoesNotBringItBack) {
    LineList list("2\r\n3\r\n5\r\n7\r\n");
    auto clipboard = std::make_unique<LineList>(list);
    list.replaceText(list.lineStart(3), 3, "");  // Shift+Delete of "7" and its line end
    clipboard.reset();
    list.replaceText(list.size() - 2, 2, "");  // Backspace at the end
    EXPECT_EQ(list.text(), "2\r\n3\r\n5");
    EXPECT_EQ(linesOf(list), (std::vector<std::string>{"2", "3", "5"}));
    LineList handedOver;
    handedOver.assign(list);
    EXPECT_EQ(handedOver.text(), "2\r\n3\r\n5\r\n");
    EXPECT_NO_THROW(list.checkInvariants());
}

struct SelfCase {
    const char* name;
    std::function<void(LineList&)> edit;
    std::string expected;
};

// A list given its own lines, and a list that grows after room was kept while it was shared:
// the text must come out as the rules say, with no line read from memory the list let go of.
TEST(LineList, ListsGivenTheirOwnLinesOrKeptRoomStaySound) {
    const std::string longLine(100, 'x');
    const std::vector<SelfCase> cases = {
        {"its own open last line, whose block grows",
         [&](LineList& list) {
             list.setText("2\r\n" + longLine);
             list.append(list.lastLine());
         },
         "2\r\n" + longLine + "\r\n" + longLine},
        {"its own open last line, while another list shares it",
         [&](LineList& list) {
             list.setText("3\r\n" + longLine);
             LineList share(list);
             list.append(list.lastLine());
         },
         "3\r\n" + longLine + "\r\n" + longLine},
        {"its own lines appended to it",
         [](LineList& list) {
             list.setText("2\r\n3\r\n");
             list.appendList(list);
         },
         "2\r\n3\r\n2\r\n3\r\n"},
        {"room kept while shared, the last line end taken, then a line appended",
         [](LineList& list) {
             list.setText("1\r\n2\r\n");
             {
                 LineList share(list);
                 list.reserve(40, 4);
             }
             list.replaceText(list.size() - 2, 2, "");
             list.append("3");
         },
         "1\r\n2\r\n3"},
        {"room kept while shared, then another list appended",
         [](LineList& list) {
             list.setText("1\r\n");
             LineList share(list);
             list.reserve(40, 4);
             list.appendList(LineList("2\r\n"));
             list.append("3");
         },
         "1\r\n2\r\n3\r\n"},
    };
    for (const SelfCase& c : cases) {
        SCOPED_TRACE(c.name);
        LineList list;
        c.edit(list);
        EXPECT_EQ(list.text(), c.expected);
        EXPECT_EQ(linesOf(list), crLfLines(c.expected));
        EXPECT_NO_THROW(list.checkInvariants());
    }
}

TEST(LineList, AppendNumbersIsAppendingEachNumber) {
    const std::vector<std::uint32_t> numbers = {0, 7, 10, 99, 100, 65537, 999999937, 4294967295u};
    for (const char* start : {"", "x\r\n", "x"}) {
        LineList one(start);
        LineList each(start);
        EXPECT_EQ(one.appendNumbers(numbers), numbers.size());
        for (std::uint32_t n : numbers) {
            each.append(std::to_string(n));
        }
        EXPECT_EQ(one.text(), each.text());
        EXPECT_EQ(linesOf(one), linesOf(each));
    }
}

TEST(LineList, RemoveTakesTheLineWithItsLineEnd) {
    LineList list("1\r\n0\r\n1\r\n");
    list.remove(0);
    EXPECT_EQ(list.text(), "0\r\n1\r\n");
    list.remove(1);
    EXPECT_EQ(list.text(), "0\r\n");
    list.remove(1);
    list.remove(-1);
    EXPECT_EQ(list.text(), "0\r\n");

    LineList open("2\r\n3");
    open.remove(1);
    EXPECT_EQ(open.text(), "2\r\n");
    EXPECT_EQ(open.count(), 1);
}

TEST(LineList, AssignCopiesEveryLineWithALineEnd) {
    LineList source("2\r\n3");
    LineList copy("9\r\n9\r\n9\r\n");
    copy.assign(source);
    EXPECT_EQ(copy.text(), "2\r\n3\r\n");
    copy.assign(copy);
    EXPECT_EQ(copy.text(), "2\r\n3\r\n");
}

TEST(LineList, NotifiesAppendRemoveAndADifferentTextButNotClear) {
    LineList list;
    int changes = 0;
    list.setOnChange([&] { ++changes; });
    list.append("2");
    list.append("3");
    EXPECT_EQ(changes, 2);
    list.remove(0);
    list.remove(7);
    EXPECT_EQ(changes, 3);
    list.clear();
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(list.setText("5\r\n"));
    EXPECT_FALSE(list.setText("5\n"));  // the same text once its line end is read
    EXPECT_EQ(changes, 4);
    // A copy is one change, whatever the number of its lines.
    LineList source("2\r\n3\r\n5\r\n");
    list.assign(source);
    EXPECT_EQ(changes, 5);
    list.assign(LineList());
    EXPECT_EQ(changes, 5);
}

// Texts long enough for the wide scan, with line ends on and across its block boundaries.
TEST(LineList, LoneLineEndsBecomeCrLfInLongTexts) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string raw(random() % 9000, 'x');
        for (char& c : raw) {
            const auto pick = random() % 8;
            c = pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>('0' + pick);
        }
        std::string expected;
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '\r' || raw[k] == '\n') {
                expected += "\r\n";
                k += raw[k] == '\r' && k + 1 < raw.size() && raw[k + 1] == '\n';
            } else {
                expected += raw[k];
            }
        }
        ASSERT_EQ(normalizeLineEnds(raw), expected);
        ASSERT_EQ(normalizedSize(raw), expected.size());
        ASSERT_EQ(LineList(raw).text(), expected);
    }
}

struct EditRun {
    std::size_t smallBlock;
    int lines;
    std::size_t longCut;   // the most characters a long cut takes
    bool outside = false;  // the list starts from bytes held outside it, as a mapped file's
};

class RandomEdits : public testing::TestWithParam<EditRun> {};

// Edits anywhere in a list, some of them while a copy shares its text and some after the copy has
// let it go, against the same edits on a plain string. The program's block size with a list far
// larger than one block, and tiny blocks with short lists, so that every edit path is taken.
TEST_P(RandomEdits, KeepEveryOtherByteAndTheListSound) {
    const EditRun run = GetParam();
    const SmallBlocks blocks(run.smallBlock);
    std::mt19937 random(11);
    std::string model;
    for (int i = 0; i < run.lines; ++i) {
        model += std::to_string(random() % 1000000) + "\r\n";
    }
    LineList list;
    const auto original = std::make_shared<const std::string>(model);
    if (run.outside) {
        list.setText(original, *original);
        ASSERT_EQ(linesOf(list), crLfLines(model));
    } else {
        list.setText(model);
    }
    LineList copy;
    std::string copied;
    static constexpr const char* kReplacements[] = {"",         "7",  "\r\n", "12\r\n34",
                                                    "\xff\x80", "\r", "\n"};
    for (int round = 0; round < 600; ++round) {
        if (round % 10 == 0) {
            copy = list;  // blocks shared again: the next edits must not write into them
            copied = model;
        } else if (round % 10 == 5) {
            ASSERT_EQ(copy.text(), copied);
            copy = LineList();  // and let go again: the edits may write into them once more
        }
        std::size_t offset = random() % (model.size() + 1);
        std::size_t length = random() % 4 == 0 ? random() % (run.longCut + 1) : random() % 4;
        switch (random() % 4) {
            case 0: {  // whole lines among the last ones, as a cut of selected lines takes them
                const int first = std::max(list.count() - 1 - static_cast<int>(random() % 4), 0);
                offset = list.lineStart(first);
                length = list.lineStart(first + 1 + static_cast<int>(random() % 3)) - offset;
                break;
            }
            case 1:  // the last characters
                offset = model.size() - std::min<std::size_t>(random() % 6, model.size());
                break;
        }
        const std::string replacement = kReplacements[random() % std::size(kReplacements)];
        list.replaceText(offset, length, replacement);
        model.replace(offset, std::min(length, model.size() - offset), replacement);
        ASSERT_EQ(list.size(), model.size());
        ASSERT_NO_THROW(list.checkInvariants()) << "round " << round;
        const std::size_t probe = random() % (model.size() + 1);
        ASSERT_EQ(list.slice(probe, 40), model.substr(probe, 40));
        const int line = list.lineAt(probe);
        const std::size_t start = list.lineStart(line);
        ASSERT_EQ(list.line(line), model.substr(start, model.find("\r\n", start) - start));
    }
    EXPECT_EQ(list.text(), model);
    const std::vector<std::string> lines = crLfLines(model);
    ASSERT_EQ(list.count(), static_cast<int>(lines.size()));
    std::size_t start = 0;
    for (int i = 0; i < list.count(); ++i) {
        ASSERT_EQ(list.line(i), lines[static_cast<std::size_t>(i)]);
        ASSERT_EQ(list.lineStart(i), start);
        ASSERT_EQ(list.lineAt(start), i);
        start += lines[static_cast<std::size_t>(i)].size() + 2;
    }
    list.clear();
    copy.clear();
    EXPECT_EQ(original.use_count(), 1) << "the outside bytes are let go with the last piece";
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, RandomEdits,
                         testing::Values(EditRun{std::size_t{1} << 16, 50000, 5000},
                                         EditRun{std::size_t{1} << 16, 800, 24},
                                         EditRun{64, 800, 24}, EditRun{16, 600, 12},
                                         EditRun{4, 500, 8}, EditRun{1, 400, 8},
                                         EditRun{std::size_t{1} << 16, 50000, 5000, true},
                                         EditRun{4, 500, 8, true}, EditRun{1, 400, 8, true}));

// Text inserted from a list, its whole lines shared, gives what inserting its bytes gives: from
// another list and from the list itself, anywhere, over any selection, with tiny blocks so that
// the inserted text spans many pieces, and with the program's blocks.
TEST(LineList, InsertingFromAListIsInsertingItsBytes) {
    for (const std::size_t smallBlock : {std::size_t{1}, std::size_t{4}, std::size_t{1} << 16}) {
        const SmallBlocks blocks(smallBlock);
        std::mt19937 random(5);
        std::string sourceText;
        for (int i = 0; i < 300; ++i) {
            sourceText += std::to_string(random() % 100000) + (i % 50 == 7 ? "\r" : "") + "\r\n";
        }
        LineList source(sourceText);
        source.replaceText(source.size() / 3, 0, "\r");  // a lone CR, as an edit may leave one
        sourceText = source.text();
        LineList list("1\r\n22\r\n333");
        std::string model = list.text();
        for (int round = 0; round < 300; ++round) {
            const bool self = round % 3 == 0;
            const std::string from = self ? model : sourceText;
            const std::size_t at = random() % (from.size() + 1);
            const std::size_t length = random() % (from.size() - at + 1);
            const std::size_t offset = random() % (model.size() + 1);
            const std::size_t removed = random() % 3 == 0 ? random() % 40 : 0;
            list.replaceText(offset, removed, self ? list : source, at, length);
            model.replace(offset, std::min(removed, model.size() - offset),
                          from.substr(at, length));
            if (model.size() > 20000) {  // kept short: inserting itself doubles the list
                list.replaceText(0, model.size() - 2000, "");
                model.erase(0, model.size() - 2000);
            }
            ASSERT_NO_THROW(list.checkInvariants()) << smallBlock << " round " << round;
            ASSERT_EQ(list.text(), model) << smallBlock << " round " << round;
            ASSERT_EQ(linesOf(list), crLfLines(model)) << smallBlock << " round " << round;
        }
        EXPECT_EQ(source.text(), sourceText);
    }
}

// A large paste of a list's own text costs by its pieces: its lines are the very bytes the
// source holds. Large is twice the small block, here of four bytes.
TEST(LineList, InsertedWholeLinesAreTheSourcesOwn) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += std::to_string(i) + "\r\n";
    }
    const LineList source(text);
    LineList list("a\r\nb", {.smallBlock = 4});
    list.replaceText(1, 0, source, 3, source.size() - 6);
    EXPECT_EQ(list.text(), "a" + text.substr(3, text.size() - 6) + "\r\nb");
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(list.line(i).data(), source.line(i + 1).data()) << i;
    }
    EXPECT_LE(list.pieceCount(), 3U);
}

// Each list edits by its own small block, which a list made as a copy takes along and an assigned
// one does not; lists made without one take the process's.
TEST(LineList, EachListEditsByItsOwnSmallBlock) {
    const std::string text = "1\r\n22\r\n333\r\n4444\r\n";
    auto piecesAfterAnEditInTheMiddle = [](LineList&& taken) {
        LineList list(std::move(taken));
        list.replace(1, "7");
        return list.pieceCount();
    };
    // A block of its own up to the small size is edited in place; a larger one keeps its bytes
    // and the edited line gets a block of its own between its parts.
    EXPECT_EQ(piecesAfterAnEditInTheMiddle(LineList(text)), 1u);
    LineList tiny(text, {.smallBlock = 1});
    EXPECT_EQ(tiny.smallBlock(), 1u);
    LineList copied(tiny);
    LineList assigned;
    assigned = LineList(text, {.smallBlock = 1});
    tiny = LineList();  // the copy's block is its own again
    EXPECT_EQ(copied.smallBlock(), 1u);
    EXPECT_EQ(assigned.smallBlock(), LineList::defaultSmallBlock());
    EXPECT_EQ(piecesAfterAnEditInTheMiddle(std::move(copied)), 3u);
    EXPECT_EQ(piecesAfterAnEditInTheMiddle(std::move(assigned)), 1u);
    {
        const SmallBlocks blocks(2);
        EXPECT_EQ(LineList().smallBlock(), 2u);
    }
    EXPECT_EQ(LineList().smallBlock(), std::size_t{1} << 16);
}

// Changes at and across the place where one block of a list ends and the next begins: the
// lines 10, 11, 12 are one block and 20, 21 a second, appended from another list. Each change
// runs with a small block of one byte and of eight (where the second block is small enough to
// be edited in place), with the other list still sharing the second block and after it let go;
// once without a copy of the list, so that the list's own blocks are written in place where
// they may, and once with one, which the change must leave as it was and which an undo takes
// back, sharing its blocks again.
TEST(LineList, ChangesAcrossABlockBoundaryAndTheirUndo) {
    const std::string start = "10\r\n11\r\n12\r\n20\r\n21\r\n";
    struct Change {
        const char* name;
        std::function<void(LineList&)> change;
        std::function<void(std::string&)> same;  // on the plain text
    };
    const Change changes[] = {
        {"a cut across it", [](LineList& l) { l.replaceText(9, 4, "x"); },
         [](std::string& t) { t.replace(9, 4, "x"); }},
        {"a line end at it", [](LineList& l) { l.replaceText(12, 0, "\r\n"); },
         [](std::string& t) { t.insert(12, "\r\n"); }},
        {"the lines either side joined", [](LineList& l) { l.replaceText(10, 2, ""); },
         [](std::string& t) { t.erase(10, 2); }},
        {"the last line before it removed", [](LineList& l) { l.remove(2); },
         [](std::string& t) { t.erase(8, 4); }},
        {"the first line after it replaced", [](LineList& l) { l.replace(3, "99"); },
         [](std::string& t) { t.replace(12, 2, "99"); }},
        {"lines across it given the list's own lines across it",
         [](LineList& l) { l.replaceText(6, 10, l, 0, 14); },
         [](std::string& t) { t.replace(6, 10, t.substr(0, 14)); }},
        {"a line appended after it", [](LineList& l) { l.append("30"); },
         [](std::string& t) { t += "30\r\n"; }},
        {"numbers appended to an open last line",
         [](LineList& l) {
             l.replaceText(18, 2, "");
             const std::uint32_t numbers[] = {7, 8};
             l.appendNumbers(numbers);
         },
         [](std::string& t) { t.replace(18, 2, "\r\n7\r\n8"); }},
        {"the list appended to itself", [](LineList& l) { l.appendList(l); },
         [](std::string& t) { t += t; }},
        {"cleared and filled again",
         [](LineList& l) {
             l.clear();
             l.append("5");
         },
         [](std::string& t) { t = "5\r\n"; }},
    };
    for (const Change& change : changes) {
        for (const std::size_t smallBlock : {std::size_t{1}, std::size_t{8}}) {
            for (const bool secondShared : {true, false}) {
                for (const bool copied : {false, true}) {
                    const std::string where = std::string(change.name) + ", small block " +
                                              std::to_string(smallBlock) +
                                              (secondShared ? ", second block shared" : "") +
                                              (copied ? ", with a copy" : "");
                    LineList list("10\r\n11\r\n12\r\n", {.smallBlock = smallBlock});
                    auto second = std::make_unique<LineList>("20\r\n21\r\n");
                    list.appendList(*second);
                    if (!secondShared) {
                        second.reset();
                    }
                    ASSERT_EQ(list.pieceCount(), 2u) << where;
                    std::optional<LineList> before;
                    if (copied) {
                        before.emplace(list);
                    }
                    std::string expected = start;
                    change.same(expected);
                    change.change(list);
                    ASSERT_NO_THROW(list.checkInvariants()) << where;
                    EXPECT_EQ(list.text(), expected) << where;
                    EXPECT_EQ(linesOf(list), crLfLines(expected)) << where;
                    if (second) {
                        EXPECT_EQ(second->text(), "20\r\n21\r\n") << where;
                    }
                    if (!before) {
                        continue;
                    }
                    EXPECT_EQ(before->text(), start) << where;
                    list.restore(*before);
                    ASSERT_NO_THROW(list.checkInvariants()) << where;
                    EXPECT_EQ(list.text(), start) << where;
                    EXPECT_EQ(list.version(), before->version()) << where;
                    for (int i = 0; i < list.count(); ++i) {
                        EXPECT_EQ(list.line(i).data(), before->line(i).data()) << where << i;
                    }
                }
            }
        }
    }
}

// Typing in one place keeps the text in a few pieces, and so its lines a short search away.
TEST(LineList, TypingInOnePlaceDoesNotScatterTheText) {
    std::string model;
    for (int i = 0; i < 100000; ++i) {
        model += std::to_string(i) + "\r\n";
    }
    LineList list(model);
    std::size_t at = list.lineStart(60000) + 2;
    for (int key = 0; key < 2000; ++key) {
        list.replaceText(at, 0, key % 10 == 9 ? "\r\n" : "5");
        at += key % 10 == 9 ? 2u : 1u;
    }
    EXPECT_LE(list.pieceCount(), 3u);
    EXPECT_EQ(list.line(60000), "60555555555");
    EXPECT_EQ(list.line(60199), "555555555");
    EXPECT_EQ(list.line(60200), "000");
    EXPECT_EQ(list.line(60201), "60001");
    EXPECT_EQ(list.line(list.count() - 1), "99999");
}

// A block keeps a reader's note for as long as its lines stay: through copies and edits
// elsewhere, never through a change of its own lines, also one that keeps every size.
TEST(LineList, ABlockKeepsItsNoteWhileItsLinesStay) {
    const auto note = std::make_shared<BlockNote>();
    auto notes = [](const LineList& list) {
        std::vector<const BlockNote*> kept;
        for (const LineList::NotedPiece& piece : list.notedPieces()) {
            kept.push_back(piece.note.get());
        }
        return kept;
    };
    // Ten lines, far more than a small block.
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += std::to_string(100000 + i) + "\r\n";
    }
    LineList list(text, {.smallBlock = 16});
    list.keepNote(0, note);
    LineList copy = list;
    EXPECT_EQ(notes(copy), std::vector<const BlockNote*>{note.get()});

    copy.replace(5, "7");  // in the middle of a large shared block: a piece of its own
    EXPECT_EQ(notes(copy), (std::vector<const BlockNote*>{note.get(), nullptr, note.get()}));
    EXPECT_EQ(notes(list), std::vector<const BlockNote*>{note.get()});

    copy = LineList();
    list.append("8");  // only this list holds the block now: it grows in place
    EXPECT_EQ(notes(list), std::vector<const BlockNote*>{nullptr});

    LineList small("3\r\n5\r\n");
    small.keepNote(0, note);
    small.replace(0, "7");  // in place, every size the same
    EXPECT_EQ(notes(small), std::vector<const BlockNote*>{nullptr});
}

#if defined(__linux__)
// The list's text made unreadable around one line, for as long as this lives: a read that strays
// into the other lines ends the test with a fault.
class OnlyReadable {
public:
    OnlyReadable(std::string_view text, std::string_view line) {
        const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
        const auto end = begin + text.size();
        const auto lineBegin = reinterpret_cast<std::uintptr_t>(line.data());
        const auto lineEnd = lineBegin + line.size();
        guard((begin + pageSize - 1) / pageSize * pageSize, lineBegin / pageSize * pageSize);
        guard((lineEnd + pageSize - 1) / pageSize * pageSize, end / pageSize * pageSize);
    }
    ~OnlyReadable() {
        for (const auto& [from, to] : guarded_) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): page boundaries of the list's own bytes
            ::mprotect(reinterpret_cast<void*>(from), to - from, PROT_READ | PROT_WRITE);
        }
    }
    OnlyReadable(const OnlyReadable&) = delete;
    OnlyReadable& operator=(const OnlyReadable&) = delete;

private:
    void guard(std::uintptr_t from, std::uintptr_t to) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): page boundaries of the list's own bytes
        if (from < to && ::mprotect(reinterpret_cast<void*>(from), to - from, PROT_NONE) == 0) {
            guarded_.emplace_back(from, to);
        }
    }
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> guarded_;
};

// Reading a line touches that line's text alone, wherever it stands among a million: the rest of
// the text is unreadable while it is read.
TEST(LineList, ReadingALineDoesNotScanAMillionLines) {
    LineList list;
    for (int i = 0; i < 1000000; ++i) {
        list.append(std::to_string(i));
    }
    ASSERT_EQ(list.count(), 1000000);
    ASSERT_EQ(list.parts().size(), 1u);
    const std::string_view text = list.parts()[0];
    for (int i : {0, 1, 123456, 500000, 999998, 999999}) {
        const std::string expected = std::to_string(i);
        const std::string_view line = text.substr(list.lineStart(i), expected.size());
        const OnlyReadable readable(text, line);
        EXPECT_EQ(list.line(i), expected);
    }
}
#endif

}  // namespace
}  // namespace orvanta
