// The line list: the container of every list of the program, held as one text whose lines are
// separated by CR LF, with the rules of a multi-line edit control.
//
// The text is kept as a sequence of pieces, each a run of whole lines of a block. A loaded or built
// list is one block; an edit puts the lines it touches into a small block of their own between
// the untouched parts of the old one, so it costs by its own size, never by the list's. Copies
// share blocks: a block is changed in place only while one piece of one list holds it.
//
// Every change of the text, an edit, a load, an append, an undo or a clear, is one splice of its
// lines (LineList::splice): how a line is replaced is changed there, and nowhere else.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/numbers.h"

namespace orvanta {

// What a reader has found out about the lines of one block of a list's text. The block keeps it
// for as long as its lines stay as they are, through copies and edits elsewhere in the text, so
// the reader need only read again the lines that an edit made.
class BlockNote {
public:
    virtual ~BlockNote() = default;
};

class LineList;

// The line starts of a text found while it is read, a run at a time while that run is still in
// the processor's cache, so that loading does not walk the whole text once more afterwards.
class LineStartsFinder {
public:
    // Takes the next run, which begins at `at` in a text that is to be `expectedSize` long.
    void take(std::string_view run, std::size_t at, std::size_t expectedSize);
    // Whether every CR and LF taken stands in a CR LF pair.
    bool normal() const { return !lone_ && !endsWithCr_; }

private:
    friend class LineList;
    std::vector<std::uint32_t> starts_;
    bool lone_ = false;
    bool endsWithCr_ = false;  // the last run taken
};

class LineList {
public:
    // The most text a list holds; loading or building more fails with ErrorKind::OverCapacity.
    static constexpr std::size_t kCapacity = std::size_t{1} << 30;

    // The sizes a list works with. Tests make the small block tiny so that every path of an edit,
    // a load or an append is reached with a few short lines.
    struct Options {
        // Pieces up to this size are merged with their neighbours, and a block up to it is edited
        // in place; a text held outside is indexed on one more thread for each sixteen of it.
        std::size_t smallBlock = defaultSmallBlock();
    };

    LineList() = default;
    explicit LineList(Options options) : smallBlock_(options.smallBlock) {}
    explicit LineList(std::string_view text) { setText(text); }
    LineList(std::string_view text, Options options) : smallBlock_(options.smallBlock) {
        setText(text);
    }
    // A copy shares the other's text until one of them changes; the change event is not copied.
    // A list made as a copy or by a move takes the other's options; an assigned one keeps its own.
    LineList(const LineList& other) : text_(other.text_), smallBlock_(other.smallBlock_) {}
    LineList& operator=(const LineList& other) {
        text_ = other.text_;
        return *this;
    }
    // A move takes the other's text and leaves it empty, as a new list, with a version of its
    // own; as with a copy, each list keeps its change event.
    LineList(LineList&& other) noexcept
        : text_(std::exchange(other.text_, Text{})), smallBlock_(other.smallBlock_) {
        other.changed();
    }
    LineList& operator=(LineList&& other) noexcept {
        if (this != &other) {
            text_ = std::exchange(other.text_, Text{});
            other.changed();
        }
        return *this;
    }
    ~LineList() = default;

    std::size_t smallBlock() const { return smallBlock_; }

    // Lines, not counting an empty last line.
    int count() const { return static_cast<int>(text_.lineBefore.back()); }
    bool empty() const { return count() == 0; }
    // Line i for 0 <= i < count, the empty text for every other index.
    std::string_view line(int i) const;
    // The line at count - 1, empty for an empty list.
    std::string_view lastLine() const { return line(count() - 1); }
    // Characters of the whole text, line ends included.
    std::size_t size() const { return text_.byteBefore.back(); }
    // A copy of the whole text; readers of a large list walk parts() instead.
    std::string text() const;
    // A copy of `length` characters from `offset`, both taken as far as the text goes.
    std::string slice(std::size_t offset, std::size_t length) const;
    // The text as consecutive runs in order; empty for an empty list.
    std::vector<std::string_view> parts() const;
    // The runs of `length` characters from `offset`, both taken as far as the text goes; every run
    // but the last ends where a piece does, after a line end.
    std::vector<std::string_view> parts(std::size_t offset, std::size_t length) const;
    bool endsWithLineEnd() const;
    // Whether the text is exactly `other`.
    bool holds(std::string_view other) const;
    bool holds(const LineList& other) const;
    // Whether every CR and LF of the text stands in a CR LF pair, as setText leaves them.
    bool lineEndsNormal() const;
    // The same for `length` characters from `offset`, pairs across their ends not counted.
    bool lineEndsNormal(std::size_t offset, std::size_t length) const;

    // Makes `line` line number count (an empty line after a text without a final line end only
    // supplies that line end, as in the control). Notifies.
    void append(std::string_view line);
    // Appends each number as a line, as many as fit below the capacity, as one change: one
    // notification when any was appended. Returns how many were appended.
    std::size_t appendNumbers(std::span<const ListValue> numbers);
    // Appends the other's lines, their text shared, as one change. This list must be empty or end
    // with a line end, and the other must end with one.
    void appendList(const LineList& other);
    // How many of these numbers appendNumbers would append.
    std::size_t fittingNumbers(std::span<const ListValue> numbers) const;
    // Replaces line i for 0 <= i < count, or fills the empty place at count of a list that is empty
    // or ends with a line end; every other index does nothing. Notifies when it changes the text.
    void replace(int i, std::string_view line);
    // Removes line i with its line end; other indices do nothing. Notifies when it removes a line.
    void remove(int i);
    // Replaces `length` characters of the text from `offset` by `replacement`, as one change: the
    // rest of the text keeps its bytes, and lines are what CR LF pairs separate. Offsets past the
    // end are taken as the end. Notifies when the text changed; throws
    // Error(ErrorKind::OverCapacity) above the capacity.
    void replaceText(std::size_t offset, std::size_t length, std::string_view replacement);
    // The same as replaceText(offset, length, source.slice(sourceOffset, sourceLength)), but the
    // whole lines of the inserted text are shared with `source` (which may be this list), not
    // copied: the cost is the pieces' and the partial lines' at either end.
    void replaceText(std::size_t offset, std::size_t length, const LineList& source,
                     std::size_t sourceOffset, std::size_t sourceLength);
    // The line that holds the character at `offset`, or the count where the offset is past the
    // last line's end.
    int lineAt(std::size_t offset) const;
    // Where line i begins in the text; the text's size for every index from count on.
    std::size_t lineStart(int i) const;
    // Empties the list without notifying.
    void clear();
    // Clears, then appends the other's lines in order, as one change (one notification when the
    // other has lines). A text that ends with a line end is shared, not copied.
    void assign(const LineList& other);
    // Replaces the whole text, turning every lone CR or LF into CR LF. Returns whether the text
    // changed; only a change notifies. Throws Error(ErrorKind::OverCapacity) above the capacity.
    bool setText(std::string_view text);
    // The same, taking over the given text's memory, so a loaded file is held once; the text must
    // also leave `room` characters free below the capacity.
    bool setText(std::string&& text, std::size_t room = 0);
    bool setText(const char* text) { return setText(std::string_view(text)); }
    // The same for a text whose line starts were found as it was read.
    bool setText(std::string&& text, LineStartsFinder&& found, std::size_t room = 0);
    // The same for bytes held outside the list, which it reads and never writes, and which live
    // for as long as `keeper` does: a file's pages mapped into memory. Their lines are indexed on
    // several threads for a large text. A text with a lone CR or LF is copied, as the other forms
    // would, and `keeper` let go.
    bool setText(const std::shared_ptr<const void>& keeper, std::string_view bytes,
                 std::size_t room = 0);
    // Takes the other's text, shared, as one change (it notifies): the same as
    // setText(other.text()) for a text whose line ends are normal and differ from the list's.
    void takeText(const LineList& other);
    // Takes back `earlier`, a copy of this list made before its last change, shared and without
    // comparing the texts, as one change (it notifies): an undo.
    void restore(const LineList& earlier);

    // The control's change event.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Room for this many more characters of text, so a long build does not reallocate.
    void reserve(std::size_t characters, std::size_t lines);

    // Differs whenever the text differs: a change gives the list a value no list had before, a
    // copy takes the other's. Readers keep what they derived from a text under this key.
    std::uint64_t version() const { return text_.version; }

    // Pieces in the list; a measure of how scattered its edits have left it.
    std::size_t pieceCount() const { return text_.pieces.size(); }

    // A piece as a reader of notes sees it: lines [first, first + lines) of a block that holds
    // blockLines lines, from line `line` of the list on, and the note the block keeps, if any.
    struct NotedPiece {
        std::shared_ptr<const BlockNote> note;
        std::size_t first = 0;
        std::size_t lines = 0;
        std::size_t blockLines = 0;
        std::size_t line = 0;
        const void* block = nullptr;  // the same for pieces of one block
    };
    std::vector<NotedPiece> notedPieces() const;
    // The text of line `line` of piece p's block, for every line the block holds.
    std::string_view blockLineOf(std::size_t p, std::size_t line) const;
    // The text of lines [from, to) of piece p's block, each with the line end that follows it in
    // the block, for readers that walk many lines at once.
    std::string_view blockLinesOf(std::size_t p, std::size_t from, std::size_t to) const;
    // Gives the block of piece p a note about all its lines as they are now.
    void keepNote(std::size_t p, std::shared_ptr<const BlockNote> note) const;

    // Throws std::logic_error naming the first broken rule of the list's structure: the counts
    // and sizes summed per piece, every piece but the last ending with a line end, no piece reading
    // a line it no longer holds, version 0 only for the empty text. The checked builds
    // (ORVANTA_CHECK_INVARIANTS) run it after every change and abort on a fault.
    void checkInvariants() const;

    // The small block of the lists made from now on without options of their own (64 KiB unless
    // set); returns the size it replaces. Tests that run the program's own lists with tiny blocks
    // set it through SmallBlocks.
    static std::size_t setSmallBlock(std::size_t bytes);
    static std::size_t defaultSmallBlock() {
        return defaultSmallBlock_.load(std::memory_order_relaxed);
    }

private:
    // A note with the size of the block it was taken for: a block that has grown or shrunk since
    // has no note. An edit in place that keeps the size drops the note.
    struct KeptNote {
        std::shared_ptr<const BlockNote> note;
        std::size_t lines;
        std::size_t bytes;
    };
    struct Block {
        std::string text;  // the block's bytes, unless they are held outside the list
        // Bytes held outside the list and never written, such as a file's pages mapped into
        // memory, alive for as long as `keeper` is.
        std::string_view outside;
        std::shared_ptr<const void> keeper;
        std::string_view bytes() const { return keeper ? outside : std::string_view(text); }
        std::vector<std::uint32_t> starts;  // where each of its lines begins in `text`
        // Lists that share the block read it on more than one thread.
        mutable std::atomic<std::shared_ptr<const KeptNote>> note;
        // Whether a note was ever kept, so that writing to a block costs nothing without one.
        mutable std::atomic<bool> noted{false};
        // Before the block's lines change in place; only a block one piece holds changes so.
        void dropNote() {
            if (noted.load(std::memory_order_relaxed)) {
                note.store(nullptr);
                noted.store(false, std::memory_order_relaxed);
            }
        }
    };
    // Lines [first, first + lines) of a block. Every piece but the last ends with CR LF.
    struct Piece {
        std::shared_ptr<Block> block;
        std::uint32_t first = 0;
        std::uint32_t lines = 0;
    };
    struct Text {
        std::vector<Piece> pieces;
        std::vector<std::size_t> lineBefore{0};  // lines before each piece, and in all
        std::vector<std::size_t> byteBefore{0};  // characters before each piece, and in all
        std::uint64_t version = 0;
    };
    struct Place {
        std::size_t piece;
        std::size_t line;  // in the piece's block
    };

    // What takes the place of the lines a splice replaces, in this order: new text, lines shared
    // with the blocks that hold them, and new text again. The new text is whole lines, but perhaps
    // the list's last; a block made for it takes over its memory.
    struct Lines {
        std::string text = {};
        std::span<const Piece> shared = {};
        std::string textAfter = {};
        // Or, alone: this many lines of the last piece's block that follow the lines of it that
        // stay, as a writer at the block's end leaves them (writableTail).
        std::optional<std::uint32_t> goingOn = {};
    };
    // What a splice is besides its lines.
    struct Change {
        // The version the list takes: a new one, unless the text is one a list has had before.
        std::optional<std::uint64_t> version = {};
        bool notify = true;
        // Whether small pieces around the place join into one block, as an edit's leftovers do.
        bool tidy = false;
    };

    std::size_t lines() const { return text_.lineBefore.back(); }
    static std::size_t beginOf(const Piece& piece);
    static std::size_t endOf(const Piece& piece);
    static std::string_view viewOf(const Piece& piece);
    // Whether the piece's block is the list's to change in place: held by no other piece, and its
    // bytes its own.
    static bool ownsAlone(const Piece& piece);
    Place placeOf(std::size_t line) const;
    std::size_t pieceAtOffset(std::size_t offset) const;
    std::string_view blockLine(const Piece& piece, std::size_t line) const;
    // The first line that a change at `offset` touches, and the last for one that ends at `end`.
    int firstTouched(std::size_t offset) const;
    int lastTouched(std::size_t end) const;
    // Whether `length` characters from `offset` are those of `other` from `otherOffset`.
    bool holdsAt(std::size_t offset, const LineList& other, std::size_t otherOffset,
                 std::size_t length) const;
    // Pieces that hold lines [first, end) of the list, sharing its blocks.
    std::vector<Piece> piecesOfLines(std::size_t first, std::size_t end) const;
    // A block of its own for `text`, which is whole lines but perhaps the last.
    static Piece pieceOf(std::string&& text);

    // Every change of the list's text goes through here: lines [first, end) give way to `with`.
    // `first` may be the count only where the list is empty or ends with a line end. It keeps the
    // untouched lines of the pieces at either end, writes new text into a block the list alone
    // holds where that is cheap (a small block, or the block's end) and otherwise gives it a block
    // of its own, tidies the pieces, versions, checks the structure and notifies.
    void splice(std::size_t first, std::size_t end, Lines with, const Change& change);
    // The in-place write of `text` over lines [first, end), where the list alone holds their block
    // and it is small or they are its last; the piece it changed, or nothing where it did not
    // write.
    std::optional<std::size_t> writeInPlace(std::size_t first, std::size_t end,
                                            std::string_view text);
    // The version, the check and the event that end a change.
    void finish(const Change& change);
    // The last piece keeps its lines before `first` and takes `lines` more that follow them in
    // its block; returns its index.
    std::size_t goOnInLastBlock(std::size_t first, std::size_t end, std::uint32_t lines);
    // Pieces [at, after) give way to `with` between `head` and `tail`, the kept parts of the
    // pieces at either end (without lines where there are none); returns the index after the last
    // piece put in.
    std::size_t replacePieces(std::size_t at, std::size_t after, Piece head, Lines with,
                              Piece tail);
    // Neighbours p - 1 and p that are consecutive lines of one block become one piece; whether
    // they did.
    bool joinIfConsecutive(std::size_t p);
    // Counts and sizes again from piece p on.
    void reindexFrom(std::size_t p);
    void mergeSmallAround(std::size_t p);
    void changed();

    // The block the list's last line ends, made the list's alone to write at its end, with lines
    // past the last piece let go. A shared or outside block's open last line is copied into a new
    // one first; an empty list or one that ends with a line end gains an empty piece at its end.
    Block& writableTail();
    // Makes the blocks, each whole and in order, the whole of the list, as one change.
    bool holdBlocks(std::vector<std::shared_ptr<Block>> blocks);
    // The same for one text with its line starts.
    bool holdText(std::string&& text, std::vector<std::uint32_t>&& starts);
    // checkInvariants in the checked builds; nothing otherwise.
    void verify() const;
    void checkRoom(std::size_t extra) const;
    void notify() const {
        if (onChange_) {
            onChange_();
        }
    }

    static std::atomic<std::size_t> defaultSmallBlock_;

    Text text_;
    std::size_t smallBlock_ = defaultSmallBlock();
    std::function<void()> onChange_;
};

// LineList::setSmallBlock for as long as this lives: the lists made meanwhile take it.
class SmallBlocks {
public:
    explicit SmallBlocks(std::size_t bytes) : before_(LineList::setSmallBlock(bytes)) {}
    ~SmallBlocks() { LineList::setSmallBlock(before_); }
    SmallBlocks(const SmallBlocks&) = delete;
    SmallBlocks& operator=(const SmallBlocks&) = delete;

private:
    std::size_t before_;
};

// Asks the system to back the range's whole large pages with large pages where it has them:
// filling hundreds of megabytes page by page costs more in faults than in writing.
void preferLargePages(const void* data, std::size_t bytes);

// An empty text with room for `capacity` characters, on large pages where the system has them: a
// file read into it and handed to setText is held once and faults in a fraction of the time.
std::string reservedText(std::size_t capacity);

// The size of `text` once every lone CR or LF has become CR LF.
std::size_t normalizedSize(std::string_view text);

// `text` with every CR LF kept and every other CR or LF turned into CR LF.
std::string normalizeLineEnds(std::string_view text);

}  // namespace orvanta
