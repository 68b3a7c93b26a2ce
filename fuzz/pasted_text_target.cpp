// Pasted text made a list as it arrives, against the whole text made one at once: whatever the
// runs it comes in, the size of the pieces and of the list's blocks, the list holds the text with
// its line ends paired, keeps its own structure, and pasted over a selection gives what typing the
// whole text there gives.
#include <string>
#include <string_view>

#include "fuzz_targets.h"
#include "text/error.h"
#include "text/line_edit_model.h"
#include "text/line_list.h"
#include "text/pasted_text.h"

namespace orvanta::fuzz {

namespace {

constexpr std::string_view kList = "2\r\n3\r\n5\r\n7\r\n11\r\n";

}  // namespace

int pastedTextTarget(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const PastedPieceSize piece(2 + data[0] % 32);
    const std::size_t run = 1 + data[1] % 64;
    const SmallBlocks blocks(data[2] % 2 == 0 ? 4 : 1 << 16);
    const std::size_t from = data[3] % (kList.size() + 1);
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

    LineList list(kList);
    LineEditModel model(list);
    model.setReadOnly(false);
    model.setCursorPosition(from);
    model.setCursorPosition(from + data[3] / 32, true);
    PastedText pasted(model, [](std::string_view bytes) { return std::string(bytes); });
    for (std::size_t at = 0; at < text.size(); at += run) {
        pasted.take(text.substr(at, run));
    }
    const LineList& made = pasted.finish();
    made.checkInvariants();
    require(made.holds(normalizeLineEnds(text)));

    LineList typed(kList);
    LineEditModel typing(typed);
    typing.setReadOnly(false);
    typing.setCursorPosition(from);
    typing.setCursorPosition(from + data[3] / 32, true);
    typing.insert(text);
    model.insert(made, 0, made.size());
    list.checkInvariants();
    require(list.holds(typed));
    require(model.caret() == typing.caret());
    return 0;
}

}  // namespace orvanta::fuzz
