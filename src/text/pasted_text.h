// Text pasted from another program, taken in runs as it arrives and kept at once as the lines of a
// list: a mebibyte at a time, each piece cut after a line end and made a list of its own, line
// ends CR LF, on a thread of its own while the next runs arrive. The bytes are held once, in the
// list's blocks, and no copy of the whole text is made on the way (a single line longer than a
// piece is held whole once before it becomes the list's).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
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
    // it is given whole lines, so that no character is cut, on several threads at once.
    using Repair = std::function<std::string(std::string_view)>;

    // For a paste over the selection of `into`: more text than its list has room for is refused
    // with the list's capacity error as soon as it has arrived (within a piece for each thread),
    // before the rest is read.
    PastedText(const LineEditModel& into, Repair repair);
    PastedText(const PastedText&) = delete;
    PastedText& operator=(const PastedText&) = delete;
    ~PastedText() = default;  // waits for the pieces under way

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
    // Has the bytes, whole lines but perhaps the text's last, made the next piece of the list.
    void keep(std::string piece);
    // The piece as a list of its own: well-formed UTF-8, line ends CR LF, lines indexed.
    static LineList made(std::string piece, const Repair& repair);
    // Puts the next piece in order at the end of the list.
    void join(LineList piece);

    const LineEditModel& into_;
    Repair repair_;
    std::string gathered_;
    std::size_t searched_ = 0;  // the pending bytes before this hold no line end
    std::size_t made_ = 0;      // bytes of the list
    LineList lines_;
    std::size_t threads_;
    // The pieces being made, in order; last, so that they are waited for before the rest goes.
    std::deque<std::future<LineList>> making_;

    static std::size_t pieceSize_;
};

// PastedText::setPieceSize for as long as this lives.
class PastedPieceSize {
public:
    explicit PastedPieceSize(std::size_t bytes) : before_(PastedText::setPieceSize(bytes)) {}
    ~PastedPieceSize() { PastedText::setPieceSize(before_); }
    PastedPieceSize(const PastedPieceSize&) = delete;
    PastedPieceSize& operator=(const PastedPieceSize&) = delete;

private:
    std::size_t before_;
};

}  // namespace orvanta
