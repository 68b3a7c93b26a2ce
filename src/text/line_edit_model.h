// The editing model of the multi-line list control: the caret, the anchor and the column kept for
// Up and Down over a line list's offsets, moves by character, number and line, edits with one
// level of undo, and the text as a screen reader counts it. A control paints it and forwards
// events to it. Offsets are bytes of the list's text and never stand inside a line end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_list.h"
#include "text/text_units.h"

namespace orvanta {

// The length of the UTF-8 sequence at `at`, or 1 where the byte starts none (a stray byte is one
// character of its own).
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);
// Whether every byte belongs to a UTF-8 sequence.
bool isUtf8(std::string_view bytes);

// How many UTF-16 units a character of that many bytes is shown as.
inline std::size_t utf16Units(std::size_t sequenceLength) {
    return sequenceLength == 4 ? 2 : 1;
}

class LineEditModel {
public:
    // An edit as it was made: from `offset`, `removed` bytes of the text `before` gave way to
    // `inserted` bytes, which the list now holds there. `before` shares the list's blocks, so
    // neither side of an edit is ever copied to describe it.
    struct Edit {
        std::size_t offset;
        std::size_t removed;
        std::size_t inserted;
        const LineList& before;
    };
    // What the control is told after a change: an edit, and a move of the caret (whether the
    // selection changed with it).
    struct Observer {
        std::function<void(const Edit& edit)> replaced;
        std::function<void(bool selectionChanged)> moved;
    };

    explicit LineEditModel(LineList& list) : list_(list) {}
    LineEditModel(const LineEditModel&) = delete;
    LineEditModel& operator=(const LineEditModel&) = delete;
    ~LineEditModel() = default;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    const LineList& list() const { return list_; }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::size_t selectionStart() const { return std::min(caret_, anchor_); }
    std::size_t selectionEnd() const { return std::max(caret_, anchor_); }
    std::string selectedText() const;

    // Lines as shown: the list's lines, and an empty last one after a final line end.
    int shownLines() const;
    // The shown line that holds `offset`; an offset inside a line end belongs to its line.
    int lineOf(std::size_t offset) const;
    std::size_t startOf(int line) const { return list_.lineStart(line); }
    // Where a line's characters end, before its line end.
    std::size_t endOf(int line) const;

    // One character on, over a line end as one step; the offset itself at either end.
    std::size_t nextCharacter(std::size_t offset) const;
    std::size_t previousCharacter(std::size_t offset) const;
    // Where Ctrl+Right and Ctrl+Left go: past the number and the blanks after it, or over a line
    // end; back to the start of the number before. A number is a run of characters that are no
    // blank, inside one line (a line's digits).
    std::size_t nextNumberStop(std::size_t offset) const;
    std::size_t previousNumberStop(std::size_t offset) const;

    // Moves the caret to `position`, taken to the text and out of a line end.
    void setCursorPosition(std::size_t position, bool keepAnchor = false);
    // Moves the caret to a position that is one; the column kept for Up and Down is forgotten
    // unless `keepColumn`.
    void moveTo(std::size_t position, bool keepAnchor, bool keepColumn = false);
    // The x the caret keeps to while it moves by lines, in the control's units.
    std::optional<int> keptColumn() const { return keptColumn_; }
    void keepColumn(int x) { keptColumn_ = x; }

    void selectAll();
    // The number the offset touches, or the blanks around it.
    void selectNumberAt(std::size_t offset);
    // The line with its line end, as a triple click takes it.
    void selectLineAt(std::size_t offset);

    // Replaces `length` bytes from `offset` by `text` (CR LF line ends), as the user's edit: the
    // caret after it, one level of undo. Nothing happens where the bytes are already `text`. The
    // cost is the new text's and the pieces', whatever the length: removed text is never copied.
    void replace(std::size_t offset, std::size_t length, std::string_view text);
    // Typed or pasted text over the selection; line ends of any kind become CR LF. Read-only,
    // nothing changes. A text that cannot fit is refused before it is copied.
    void insert(std::string_view text);
    // The same for `length` bytes of `source` from `offset` (a copy this program made, or pasted
    // text made a list as it arrived): its whole lines are shared with it rather than copied,
    // where its line ends need no change.
    void insert(const LineList& source, std::size_t offset, std::size_t length);
    // Throws the list's capacity error where a text of at least `bytes` bytes over the selection
    // would not fit, so that a paste is refused before its text is converted or, arriving, read on.
    void checkRoomFor(std::size_t bytes) const;
    // What a character the key handler let through does: Backspace (8) deletes backwards, Enter
    // (13) starts a new line, every other character is typed. Read-only, nothing changes.
    void typeCharacter(char32_t character);
    void deleteBackward();
    void deleteForward();
    void deleteSelection();
    bool canUndo() const { return !readOnly_ && undo_.has_value(); }
    // Takes the last edit back; undoing an undo does the edit again. The text comes back shared
    // from the undo record, so an undo costs by the pieces, not by the bytes.
    void undo();
    // Whether an edit of the model is under way (its own change events need no refresh).
    bool isEditing() const { return editing_; }
    // The list was changed by other means: no undo, and the caret at the start of its line.
    void listChangedElsewhere();

    // The text as a screen reader counts it: every UTF-8 sequence one character (two UTF-16
    // units above the first plane, as Qt counts), every stray byte one, CR and LF one each.
    std::size_t characterCount() const;
    std::size_t characterOffset(std::size_t byteOffset) const;
    // The byte offset of a character offset; inside a character, that character's start.
    std::size_t byteOffset(std::size_t characterOffset) const;
    // The units a screen reader reads by, in characters.
    const TextUnitFinder& textUnits() const { return units_; }

private:
    // The text before the last edit, shared with the list: what the edit replaced stays in the
    // blocks that held it, and only those that the edit alone let go of stay alive for it.
    struct Undo {
        LineList before;
        std::size_t offset;
        std::size_t removedLength;
        std::size_t insertedLength;
    };
    // Where the characters and bytes part: after each character that is not one byte one unit,
    // how many more bytes than units the text holds up to there.
    struct Wide {
        std::size_t byteStart;
        std::size_t byteEnd;
        std::size_t extraBytes;
    };
    class Units : public TextUnitFinder {
    public:
        explicit Units(const LineEditModel& model) : model_(model) {}
        std::size_t characterCount() const override { return model_.characterCount(); }
        TextSpan unitAt(std::size_t offset, TextUnit unit) const override;
        TextSpan unitFrom(std::size_t offset, TextUnit unit) const override;

    private:
        TextSpan inCharacters(std::size_t start, std::size_t end) const;
        const LineEditModel& model_;
    };

    bool isBlank(std::size_t offset) const;
    // The number (or the run of blanks) `offset` touches, as unitAt words take it.
    TextSpan numberAt(std::size_t offset) const;
    const std::vector<Wide>& wide() const;
    void notifyMoved(bool selectionBefore);
    // Makes a change of the list as the user's edit: where it changed the text, the text before
    // is kept for undo (finishEdit).
    template <typename Change>
    void changeList(std::size_t offset, std::size_t removed, std::size_t inserted,
                    const Change& change);
    // Keeps `before` for undo, tells the observer, and puts the caret after the inserted bytes.
    void finishEdit(LineList&& before, std::size_t offset, std::size_t removed,
                    std::size_t inserted);

    LineList& list_;
    Observer observer_;
    bool readOnly_ = true;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::optional<int> keptColumn_;
    std::optional<Undo> undo_;
    bool editing_ = false;
    Units units_{*this};
    mutable std::vector<Wide> wide_;
    mutable std::optional<std::uint64_t> wideVersion_;
};

}  // namespace orvanta
