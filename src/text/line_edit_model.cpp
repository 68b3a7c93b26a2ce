/*
 * Edits and navigates a text of lines held in a LineList, with positions as byte offsets and CR LF
 * between lines. The caret and the anchor span the selection; moves end in moveTo, which tells the
 * observer. Edits pass through changeList, which keeps the list as it was for one step of undo and
 * lets finishEdit report the change and place the caret. The last part translates between bytes
 * and the UTF-16 units a screen reader counts, using a table rebuilt when the list's version
 * changes.
 */
#include "text/line_edit_model.h"

#include <cstring>

#include "text/error.h"
#include "text/scope_exit.h"

namespace orvanta {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isBlankByte(char byte) {
    return byte == ' ' || byte == '\t';
}

// The first byte at or after `at` that is not ASCII, or the end; eight bytes at a time.
std::size_t nextNonAscii(std::string_view bytes, std::size_t at) {
    // One mask tests the top bit of eight bytes together, whatever the byte order; memcpy lets the
    // word start at any address. A word with a hit ends this loop, and the loop below finds the
    // exact byte or handles the last seven or fewer.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        if ((word & kHighBits) != 0) {
            break;
        }
    }
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) {
        ++at;
    }
    return at;
}

// A character as UTF-8.
std::string utf8(char32_t character) {
    // The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82
    // AC.
    std::string bytes;
    if (character < 0x80) {
        bytes += static_cast<char>(character);
    } else if (character < 0x800) {
        bytes += static_cast<char>(0xC0 | (character >> 6));
        bytes += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        bytes += static_cast<char>(0xE0 | (character >> 12));
        bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (character >> 18));
        bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (character & 0x3F));
    }
    return bytes;
}

}  // namespace

// `at` must lie inside `bytes`. The answer is 1 for ASCII and also for a byte that begins no
// complete sequence: a stray continuation byte, a lead byte that cannot occur, or a sequence cut
// short, as E2 82 at the end. Callers can thus step through malformed text a byte at a time
// without running past its end.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 1;
    if (at + length > bytes.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(static_cast<unsigned char>(bytes[at + k]))) {
            return 1;
        }
    }
    return length;
}

bool isUtf8(std::string_view bytes) {
    for (std::size_t at = nextNonAscii(bytes, 0); at < bytes.size(); at = nextNonAscii(bytes, at)) {
        const std::size_t length = utf8SequenceLength(bytes, at);
        // The search stops at non-ASCII bytes alone, so a length of 1 here means a malformed
        // sequence, not a plain character.
        if (length == 1) {
            return false;
        }
        at += length;
    }
    return true;
}

// --- where things are ----------------------------------------------------------------------------

std::string LineEditModel::selectedText() const {
    return list_.slice(selectionStart(), selectionEnd() - selectionStart());
}

// A text that is empty or ends with a line end has one more place for the caret than the list has
// lines: "12" followed by CR LF is one line in the list and two shown.
int LineEditModel::shownLines() const {
    const bool emptyLastPlace = list_.empty() || list_.endsWithLineEnd();
    return list_.count() + (emptyLastPlace ? 1 : 0);
}

int LineEditModel::lineOf(std::size_t offset) const {
    const int line = list_.lineAt(offset);
    // The list puts the LF of a CR LF on the next line; it ends this one.
    return line > 0 && offset < startOf(line) ? line - 1 : line;
}

// The end is that of the line's text, before its CR LF. The empty place after the last line end
// has no line in the list, so its end is the end of the text.
std::size_t LineEditModel::endOf(int line) const {
    return line < list_.count() ? startOf(line) + list_.line(line).size() : list_.size();
}

// From a line's end the step goes over the whole CR LF to the next line's start. At the end of the
// text the offset comes back unchanged, which deleteForward takes as nothing to delete.
std::size_t LineEditModel::nextCharacter(std::size_t offset) const {
    const int line = lineOf(offset);
    if (offset < endOf(line)) {
        return offset + utf8SequenceLength(list_.line(line), offset - startOf(line));
    }
    return line + 1 < shownLines() ? startOf(line + 1) : offset;
}

std::size_t LineEditModel::previousCharacter(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::size_t start = startOf(line);
    // A line's start steps back to the end of the line before, over the whole CR LF; the start of
    // the text returns itself.
    if (offset == start) {
        return line > 0 ? endOf(line - 1) : offset;
    }
    const std::string_view text = list_.line(line);
    // Tries the longest sequence first and accepts one only if it ends exactly at the offset.
    // After "a€", offset 4, length 4 would start at "a" and fails, while length 3 starts at the
    // euro sign and fits, giving 1. Malformed bytes match nothing and are passed singly.
    for (std::size_t length = std::min<std::size_t>(4, offset - start); length > 1; --length) {
        if (utf8SequenceLength(text, offset - start - length) == length) {
            return offset - length;
        }
    }
    return offset - 1;
}

// A line end counts as blank, both of its bytes included, so scans that use this run on from one
// line to the next.
bool LineEditModel::isBlank(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::size_t start = startOf(line);
    return offset >= endOf(line) || isBlankByte(list_.line(line)[offset - start]);
}

// Goes to the start of the next number on the line, or to the line's end: in "12  34" offset 0
// gives 4. From a line's end it moves on to the next line's start.
std::size_t LineEditModel::nextNumberStop(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::size_t end = endOf(line);
    if (offset >= end) {
        return nextCharacter(offset);
    }
    const std::size_t start = startOf(line);
    const std::string_view text = list_.line(line);
    while (offset < end && !isBlankByte(text[offset - start])) {
        ++offset;
    }
    while (offset < end && isBlankByte(text[offset - start])) {
        ++offset;
    }
    return offset;
}

// The mirror of nextNumberStop, with blanks passed before the number: in "12  34" offset 6 gives
// 4, and 4 gives 0. At a line's start it moves to the end of the line before.
std::size_t LineEditModel::previousNumberStop(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::size_t start = startOf(line);
    if (offset <= start) {
        return previousCharacter(offset);
    }
    const std::string_view text = list_.line(line);
    while (offset > start && isBlankByte(text[offset - 1 - start])) {
        --offset;
    }
    while (offset > start && !isBlankByte(text[offset - 1 - start])) {
        --offset;
    }
    return offset;
}

// Finds the number at the offset without leaving its line. In "12  34" offset 4 gives 4 to 6,
// while offset 3, on a blank, gives the number to its left, 0 to 2. With nothing but blanks to the
// left the span is empty and stands at the offset.
TextSpan LineEditModel::numberAt(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::size_t start = startOf(line);
    const std::size_t end = endOf(line);
    const std::string_view text = list_.line(line);
    auto blank = [&](std::size_t at) { return isBlankByte(text[at - start]); };
    std::size_t to = std::min(offset, end);
    if (to == end || blank(to)) {
        // On a blank or at the line's end: the number left of it.
        while (to > start && blank(to - 1)) {
            --to;
        }
        if (to == start) {
            const std::size_t here = std::min(offset, end);
            return {here, here};
        }
    } else {
        while (to < end && !blank(to)) {
            ++to;
        }
    }
    std::size_t from = to;
    while (from > start && !blank(from - 1)) {
        --from;
    }
    return {from, to};
}

// --- moving --------------------------------------------------------------------------------------

void LineEditModel::setCursorPosition(std::size_t position, bool keepAnchor) {
    // An offset past the text is brought back to its end, and one between CR and LF to the end of
    // the line's text, so the caret cannot split a line end.
    position = std::min(position, list_.size());
    const int line = lineOf(position);
    moveTo(std::clamp(position, startOf(line), endOf(line)), keepAnchor);
}

// Takes the position as given, so the caller must pass one that is within the text and on a
// character's boundary. Without keepAnchor the selection collapses to the caret; without
// keepColumn the remembered column is dropped.
void LineEditModel::moveTo(std::size_t position, bool keepAnchor, bool keepColumn) {
    // Read before the caret moves, because the observer must also hear of a selection that this
    // move takes away.
    const bool selectionBefore = hasSelection();
    caret_ = position;
    if (!keepAnchor) {
        anchor_ = position;
    }
    if (!keepColumn) {
        keptColumn_.reset();
    }
    notifyMoved(selectionBefore);
}

void LineEditModel::notifyMoved(bool selectionBefore) {
    if (observer_.moved) {
        observer_.moved(selectionBefore || hasSelection());
    }
}

void LineEditModel::selectAll() {
    anchor_ = 0;
    moveTo(list_.size(), true);
}

void LineEditModel::selectNumberAt(std::size_t offset) {
    const int line = lineOf(offset);
    const std::size_t start = startOf(line);
    const std::size_t end = endOf(line);
    const std::string_view text = list_.line(line);
    // Grows both ways from the offset over bytes that are not blank. Unlike numberAt it does not
    // look past blanks: in "12  34" offset 2 still touches the first number and selects it, but
    // offset 3 selects nothing.
    std::size_t from = std::min(offset, end);
    std::size_t to = from;
    while (from > start && !isBlankByte(text[from - 1 - start])) {
        --from;
    }
    while (to < end && !isBlankByte(text[to - start])) {
        ++to;
    }
    anchor_ = from;
    moveTo(to, true);
}

void LineEditModel::selectLineAt(std::size_t offset) {
    const int line = lineOf(offset);
    anchor_ = startOf(line);
    // The selection takes in the line end, so that deleting it removes the line altogether; the
    // last shown line has none and is selected to its end.
    moveTo(line + 1 < shownLines() ? startOf(line + 1) : endOf(line), true);
}

// --- editing -------------------------------------------------------------------------------------

void LineEditModel::replace(std::size_t offset, std::size_t length, std::string_view text) {
    offset = std::min(offset, list_.size());
    length = std::min(length, list_.size() - offset);
    // Putting in the text that already stands there is no edit: the earlier undo step stays, and
    // the observer hears nothing. Comparing the lengths first spares the slice in most cases where
    // the texts differ.
    if (length == text.size() && list_.slice(offset, length) == text) {
        return;
    }
    changeList(offset, length, text.size(), [&] { list_.replaceText(offset, length, text); });
}

// Runs `change` on the list between taking the copy for undo and reporting the result. The version
// tells whether anything changed; if not, undo and caret stay as they were. editing_ is true
// throughout, also while the observer is called from finishEdit, and the scope guard clears it
// even when `change` throws.
template <typename Change>
void LineEditModel::changeList(std::size_t offset, std::size_t removed, std::size_t inserted,
                               const Change& change) {
    const std::uint64_t version = list_.version();
    LineList before = list_;  // the pieces only: the blocks stay shared
    editing_ = true;
    const ScopeExit endOfEdit([this] { editing_ = false; });
    change();
    if (list_.version() != version) {
        finishEdit(std::move(before), offset, removed, inserted);
    }
}

void LineEditModel::finishEdit(LineList&& before, std::size_t offset, std::size_t removed,
                               std::size_t inserted) {
    // The undo step is stored first because the observer is given the list held in it. While
    // `replaced` runs, the caret and the anchor still have their old values; afterwards both stand
    // behind the new text, so 3 bytes at 10 replaced by 5 leave the caret at 15.
    undo_.emplace(Undo{std::move(before), offset, removed, inserted});
    if (observer_.replaced) {
        observer_.replaced(Edit{offset, removed, inserted, undo_->before});
    }
    caret_ = anchor_ = offset + inserted;
    keptColumn_.reset();
    notifyMoved(false);
}

void LineEditModel::insert(std::string_view text) {
    if (!readOnly_ && !text.empty()) {
        checkRoomFor(text.size());  // line ends only grow in the making
        replace(selectionStart(), selectionEnd() - selectionStart(), normalizeLineEnds(text));
    }
}

void LineEditModel::insert(const LineList& source, std::size_t offset, std::size_t length) {
    if (readOnly_ || length == 0) {
        return;
    }
    checkRoomFor(length);
    // Text whose line ends are already pairs goes from list to list without a string in between;
    // otherwise the other insert takes it as a string and normalizes it.
    if (!source.lineEndsNormal(offset, length)) {
        insert(source.slice(offset, length));  // its line ends become pairs first
        return;
    }
    const std::size_t at = std::min(selectionStart(), list_.size());
    const std::size_t removed = std::min(selectionEnd(), list_.size()) - at;
    changeList(at, removed, length,
               [&] { list_.replaceText(at, removed, source, offset, length); });
}

void LineEditModel::checkRoomFor(std::size_t bytes) const {
    const std::size_t size = list_.size();
    // The selection is about to be replaced, so its bytes do not count: of 100 bytes with 30
    // selected, 70 are kept. The test subtracts from the capacity rather than adding to `bytes`,
    // as a sum could overflow.
    const std::size_t kept =
        size - (std::min(selectionEnd(), size) - std::min(selectionStart(), size));
    if (bytes > LineList::kCapacity - kept) {
        throw Error(ErrorKind::OverCapacity);
    }
}

void LineEditModel::typeCharacter(char32_t character) {
    if (readOnly_) {
        return;
    }
    // Codes 8 and 13 are backspace and carriage return. Other control characters, the tab and
    // delete (0x7F) among them, are ignored.
    if (character == 8) {
        deleteBackward();
    } else if (character == 13) {
        insert(kLineEnd);
    } else if (character >= 0x20 && character != 0x7F) {
        insert(utf8(character));
    }
}

void LineEditModel::deleteBackward() {
    if (hasSelection()) {
        deleteSelection();
    } else if (const std::size_t before = previousCharacter(caret_);
               !readOnly_ && before != caret_) {
        // At a line's start `before` is the end of the previous line, so the CR LF goes as a whole
        // and the two lines join.
        replace(before, caret_ - before, {});
    }
}

void LineEditModel::deleteForward() {
    if (hasSelection()) {
        deleteSelection();
    } else if (const std::size_t after = nextCharacter(caret_); !readOnly_ && after != caret_) {
        replace(caret_, after - caret_, {});
    }
}

void LineEditModel::deleteSelection() {
    if (!readOnly_ && hasSelection()) {
        replace(selectionStart(), selectionEnd() - selectionStart(), {});
    }
}

void LineEditModel::undo() {
    if (!canUndo()) {
        return;
    }
    // The step is moved out first, because changeList stores a new one in its place: the text as
    // it was before this undo, so a second undo brings the edit back. The lengths change roles: 3
    // bytes replaced by 5 are undone as 5 removed and 3 inserted.
    const Undo last = std::move(*undo_);
    // The text before the edit had another version than the text after it, so this is a change.
    changeList(last.offset, last.insertedLength, last.removedLength,
               [&] { list_.restore(last.before); });
}

void LineEditModel::listChangedElsewhere() {
    // The stored step describes a text that is no longer there, so it is dropped. The old caret
    // may now lie past the end or inside a character; the start of its line is a valid place. The
    // observer is not called from here.
    undo_.reset();
    caret_ = startOf(lineOf(std::min(caret_, list_.size())));
    anchor_ = caret_;
    keptColumn_.reset();
}

// --- characters as a screen reader counts them ---------------------------------------------------

const std::vector<LineEditModel::Wide>& LineEditModel::wide() const {
    // The table holds one mark for each non-ASCII sequence, in text order, with the bytes saved up
    // to and including it. For "é€" the marks are bytes 0 to 2 with 1 extra and bytes 2 to 5 with
    // 3 extra. ASCII text has no marks, so its offsets are the same in both counts.
    if (wideVersion_ == list_.version()) {
        return wide_;
    }
    wide_.clear();
    std::size_t before = 0;
    std::size_t extra = 0;
    // A character never crosses a part: parts end at line ends.
    for (const std::string_view part : list_.parts()) {
        for (std::size_t at = nextNonAscii(part, 0); at < part.size();
             at = nextNonAscii(part, at)) {
            const std::size_t length = utf8SequenceLength(part, at);
            extra += length - utf16Units(length);
            wide_.push_back({before + at, before + at + length, extra});
            at += length;
        }
        before += part.size();
    }
    wideVersion_ = list_.version();
    return wide_;
}

std::size_t LineEditModel::characterCount() const {
    return characterOffset(list_.size());
}

std::size_t LineEditModel::characterOffset(std::size_t byteOffset) const {
    const std::vector<Wide>& marks = wide();
    // The last character that ends at or before the offset.
    const auto after =
        std::upper_bound(marks.begin(), marks.end(), byteOffset,
                         [](std::size_t at, const Wide& w) { return at < w.byteEnd; });
    return byteOffset - (after == marks.begin() ? 0 : std::prev(after)->extraBytes);
}

// The inverse of characterOffset: a character's end in units is its byteEnd less its extraBytes.
// In "é€" unit 1 has the first mark behind it and gives 1 + 1 = 2, and unit 2 gives 2 + 3 = 5. A
// unit in the middle of a surrogate pair gives the start of the four-byte character.
std::size_t LineEditModel::byteOffset(std::size_t characterOffset) const {
    const std::vector<Wide>& marks = wide();
    const auto after = std::upper_bound(
        marks.begin(), marks.end(), characterOffset,
        [](std::size_t at, const Wide& w) { return at < w.byteEnd - w.extraBytes; });
    const std::size_t bytes =
        characterOffset + (after == marks.begin() ? 0 : std::prev(after)->extraBytes);
    // Inside the next wide character: its start.
    const std::size_t inText = std::min(bytes, list_.size());
    return after != marks.end() && inText > after->byteStart ? after->byteStart : inText;
}

TextSpan LineEditModel::Units::inCharacters(std::size_t start, std::size_t end) const {
    return {model_.characterOffset(start), model_.characterOffset(end)};
}

// Gives the unit that holds the offset, in characters, with offsets past the end taken as the end.
// A Word is the number numberAt finds, so a blank can answer with the number to its left; a Line
// leaves out its line end.
TextSpan LineEditModel::Units::unitAt(std::size_t offset, TextUnit unit) const {
    const std::size_t count = characterCount();
    const std::size_t at = model_.byteOffset(std::min(offset, count));
    const LineList& list = model_.list_;
    const int line = model_.lineOf(at);
    const std::size_t lineEnd = model_.endOf(line);
    switch (unit) {
        case TextUnit::Whole:
            return {0, count};
        case TextUnit::Character:
            if (at >= list.size()) {
                return {count, count};
            }
            if (at >= lineEnd) {  // a line end reads as one
                return inCharacters(lineEnd, lineEnd + kLineEnd.size());
            }
            return inCharacters(at, model_.nextCharacter(at));
        case TextUnit::Word: {
            const TextSpan number = model_.numberAt(at);
            return inCharacters(number.start, number.end);
        }
        case TextUnit::Line:
            break;
    }
    return inCharacters(model_.startOf(line), lineEnd);
}

// Gives the first unit that starts at or after the offset, where unitAt gives the one around it.
// An empty span at the end of the text means that no more follow. In "12", CR LF, "34" the Line
// from offset 1 is therefore 4 to 6.
TextSpan LineEditModel::Units::unitFrom(std::size_t offset, TextUnit unit) const {
    const std::size_t count = characterCount();
    if (offset >= count) {
        return {count, count};
    }
    std::size_t at = model_.byteOffset(offset);
    const int line = model_.lineOf(at);
    const bool inLineEnd = at > model_.endOf(line);
    switch (unit) {
        case TextUnit::Whole:
            return offset == 0 ? TextSpan{0, count} : TextSpan{count, count};
        case TextUnit::Character:
            // No character starts between CR and LF, so the next one is the first of the following
            // line.
            return unitAt(inLineEnd ? model_.characterOffset(model_.startOf(line + 1)) : offset,
                          unit);
        case TextUnit::Line:
            if (at == model_.startOf(line)) {
                return unitAt(offset, unit);
            }
            if (line + 1 >= model_.shownLines()) {
                return {count, count};
            }
            return unitAt(model_.characterOffset(model_.startOf(line + 1)), unit);
        case TextUnit::Word:
            break;
    }
    // Past the rest of a number the offset stands in, then to the next one.
    const std::size_t size = model_.list_.size();
    // A byte before the offset that is not blank means the offset is inside a number or right
    // behind it, and that number began earlier. In "12 34" offset 1 passes the "2" and the blank
    // and gives 3 to 5, whereas offset 0 gives 0 to 2. Line ends are blank here, so the search
    // continues over lines.
    if (at > 0 && !model_.isBlank(at - 1) && model_.lineOf(at - 1) == line) {
        while (at < size && !model_.isBlank(at)) {
            ++at;
        }
    }
    while (at < size && model_.isBlank(at)) {
        ++at;
    }
    if (at >= size) {
        return {count, count};
    }
    return unitAt(model_.characterOffset(at), unit);
}

}  // namespace orvanta
