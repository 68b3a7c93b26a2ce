// Text pasted from another program, taken in runs as it arrives and kept at once as the lines of a
// list: a mebibyte at a time, each piece cut after a line end and its line ends made CR LF. The
// bytes are held once, in the list's blocks, and no copy of the whole text is made on the way
// (a single line longer than a piece is held whole once before it becomes the list's).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "text/line_list.h"

namespace orvanta {

class LineEditModel;

// Whether the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view bytes);

class PastedText {
public:
    // Makes bytes that are not well-formed UTF-8 into the UTF-8 that the system reads them as;
    // it is given whole lines, so that no character is cut.
    using Repair = std::function<std::string(std::string_view)>;

    // For a paste over the selection of `into`: more text than its list has room for is refused
    // with the list's capacity error as soon as it has arrived, before the rest is read.
    PastedText(const LineEditModel& into, Repair repair);

    void take(std::string_view bytes);
    // The text taken, with CR LF line ends; nothing more may be taken after it.
    const LineList& finish();

    // Bytes gathered before a piece is cut; tests make it small.
    static std::size_t setPieceSize(std::size_t bytes);

private:
    // Where the next piece of the pending bytes ends: after the last line end in its first
    // piece size of bytes, or after the first one past them for a longer line; 0 where no line
    // end is known to be whole yet.
    std::size_t pieceEnd(std::string_view pending);
    // Makes the bytes, whole lines but perhaps the text's last, a piece of the list.
    void keep(std::string_view piece);

    const LineEditModel& into_;
    Repair repair_;
    std::string gathered_;
    std::size_t searched_ = 0;  // the pending bytes before this hold no line end
    std::size_t made_ = 0;      // bytes of the list and of the piece under way
    LineList lines_;

    static std::size_t pieceSize_;
};

}  // namespace orvanta
