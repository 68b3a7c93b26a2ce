#include "text/line_edit_model.h"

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

// A character as UTF-8.
std::string utf8(char32_t character) {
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

// --- where things are ----------------------------------------------------------------------------

std::string LineEditModel::selectedText() const {
    return list_.slice(selectionStart(), selectionEnd() - selectionStart());
}

int LineEditModel::shownLines() const {
    const bool emptyLastPlace = list_.empty() || list_.endsWithLineEnd();
    return list_.count() + (emptyLastPlace ? 1 : 0);
}

int LineEditModel::lineOf(std::size_t offset) const {
    return list_.lineAt(offset);
}

std::size_t LineEditModel::endOf(int line) const {
    return line < list_.count() ? startOf(line) + list_.line(line).size() : list_.size();
}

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
    if (offset == start) {
        return line > 0 ? endOf(line - 1) : offset;
    }
    const std::string_view text = list_.line(line);
    for (std::size_t length = std::min<std::size_t>(4, offset - start); length > 1; --length) {
        if (utf8SequenceLength(text, offset - start - length) == length) {
            return offset - length;
        }
    }
    return offset - 1;
}

// --- moving --------------------------------------------------------------------------------------

void LineEditModel::setCursorPosition(std::size_t position, bool keepAnchor) {
    position = std::min(position, list_.size());
    const int line = lineOf(position);
    moveTo(std::clamp(position, startOf(line), endOf(line)), keepAnchor);
}

void LineEditModel::moveTo(std::size_t position, bool keepAnchor, bool keepColumn) {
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

// --- editing -------------------------------------------------------------------------------------

void LineEditModel::replace(std::size_t offset, std::size_t length, std::string_view text) {
    const std::string removed = list_.slice(offset, length);
    if (removed == text) {
        return;
    }
    editing_ = true;
    const ScopeExit endOfEdit([this] { editing_ = false; });
    list_.replaceText(offset, length, text);
    undo_ = Undo{offset, removed, text.size()};
    if (observer_.replaced) {
        observer_.replaced(offset, removed, text);
    }
    caret_ = anchor_ = offset + text.size();
    keptColumn_.reset();
    notifyMoved(false);
}

void LineEditModel::insert(std::string_view text) {
    if (!readOnly_ && !text.empty()) {
        replace(selectionStart(), selectionEnd() - selectionStart(), normalizeLineEnds(text));
    }
}

void LineEditModel::typeCharacter(char32_t character) {
    if (readOnly_) {
        return;
    }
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
    const Undo last = *undo_;
    replace(last.offset, last.insertedLength, last.removed);
}

void LineEditModel::listChangedElsewhere() {
    undo_.reset();
    caret_ = startOf(lineOf(std::min(caret_, list_.size())));
    anchor_ = caret_;
    keptColumn_.reset();
}

// --- characters as a screen reader counts them ---------------------------------------------------

// A character, or else the whole line with its line end.
TextSpan LineEditModel::Units::unitAt(std::size_t offset, TextUnit unit) const {
    const LineList& list = model_.list_;
    if (unit == TextUnit::Whole) {
        return {0, list.size()};
    }
    if (unit == TextUnit::Character) {
        return {offset, std::min(list.size(), offset + 1)};
    }
    const int line = list.lineAt(offset);
    const std::size_t lineStart = list.lineStart(line);
    std::size_t lineEnd = lineStart + list.line(line).size();
    if (line < list.count() && (line + 1 < list.count() || list.endsWithLineEnd())) {
        lineEnd += kLineEnd.size();
    }
    return {lineStart, lineEnd};
}

TextSpan LineEditModel::Units::unitFrom(std::size_t offset, TextUnit unit) const {
    return unitAt(offset, unit);
}

}  // namespace orvanta
