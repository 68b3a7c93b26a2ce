// The list control's editing model against plain strings: every edit it reports must be exactly
// what changed in the list (the untouched bytes kept, the removed ones those of the text before),
// an undo must give back the text from before the last edit, and copies of the list taken along
// the way must keep their own text while the list is edited and undone. Each input runs with the
// program's block size and with tiny blocks, so that edits split and merge the shared pieces.
#include <algorithm>
#include <optional>
#include <string>

#include "edit_input.h"
#include "fuzz_targets.h"
#include "text/error.h"
#include "text/line_edit_model.h"
#include "text/line_list.h"
#include "text_model.h"

namespace orvanta::fuzz {

namespace {

// The texts' characters: digits, blanks, line ends and the bytes of a two-byte character.
constexpr char kAlphabet[8] = {'\r', '\n', '7', ' ', '3', '\xc3', '\xa9', '\xff'};

constexpr std::size_t kLongestText = 2048;

void runEdits(const std::uint8_t* data, std::size_t size) {
    EditInput input(data, size, kAlphabet);
    LineList list;
    LineEditModel model(list);
    model.setReadOnly(false);
    std::string expected;                   // the list's text as the reported edits made it
    std::optional<std::string> beforeLast;  // the text before the last edit the model made
    LineList copy;                          // a copy of the list, sharing its blocks
    std::string copied;
    model.setObserver({[&](const LineEditModel::Edit& edit) {
                           require(edit.offset + edit.removed <= expected.size());
                           require(edit.before.holds(expected));
                           beforeLast = expected;
                           expected.replace(edit.offset, edit.removed,
                                            list.slice(edit.offset, edit.inserted));
                       },
                       {}});
    while (!input.done()) {
        const std::uint8_t op = input.byte();
        const std::optional<std::string> undoneTo = model.canUndo() ? beforeLast : std::nullopt;
        try {
            switch (op % 10) {
                case 0:
                    model.setCursorPosition(input.byte() % (list.size() + 2), op & 0x10);
                    break;
                case 1:
                    if (list.size() < kLongestText) {
                        model.insert(input.text());
                    }
                    break;
                case 2:
                    model.deleteBackward();
                    break;
                case 3:
                    model.deleteForward();
                    break;
                case 4:
                    model.undo();
                    require(!undoneTo || list.holds(*undoneTo));
                    break;
                case 5:
                    model.selectAll();
                    break;
                case 6: {
                    const std::size_t offset = input.byte() % (list.size() + 2);
                    const std::size_t length = input.byte() % 9;
                    if (list.size() < kLongestText) {
                        model.replace(offset, length, crlfText(input.text()));
                    }
                    break;
                }
                case 7:
                    copy = list;  // shares every block of the list and of its undo record
                    copied = expected;
                    break;
                case 8: {
                    // The copy edited on its own, in place where it may.
                    const std::size_t offset = input.byte() % (copied.size() + 1);
                    const std::size_t length =
                        std::min<std::size_t>(input.byte() % 5, copied.size() - offset);
                    const std::string text = input.text();
                    copy.replaceText(offset, length, text);
                    copied.replace(offset, length, text);
                    break;
                }
                case 9:
                    if (op & 0x10) {
                        list.setText(input.text());  // changed by other means
                        expected = list.text();
                        model.listChangedElsewhere();
                        require(!model.canUndo());
                    } else {
                        model.typeCharacter(op & 0x20 ? 8 : op & 0x40 ? 13 : U'5');
                    }
                    break;
            }
        } catch (const Error&) {
            require(false);  // every text here fits
        }
        require(list.holds(expected));
        require(copy.holds(copied));
        require(model.caret() <= list.size() && model.anchor() <= list.size());
        list.checkInvariants();
        copy.checkInvariants();
    }
}

}  // namespace

int lineEditTarget(const std::uint8_t* data, std::size_t size) {
    runEdits(data, size);
    const SmallBlocks tiny(4);
    runEdits(data, size);
    return 0;
}

}  // namespace orvanta::fuzz
