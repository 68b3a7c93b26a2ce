// The database list: one multi-line edit control over a line list, read-only or editable. It draws
// only the lines in sight, so lists of any size show at once, and the line list stays the one
// source of truth: an edit changes only the characters it touches, whatever bytes the rest holds.
#pragma once

#include <QAbstractScrollArea>

#include <optional>
#include <string>

#include "forms/widgets.h"
#include "text/line_list.h"

class QMenu;
class QPainter;

namespace orvanta {

class LineListEdit : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LineListEdit(LineList& list, QWidget* parent = nullptr);

    const LineList& list() const { return list_; }
    bool isReadOnly() const { return readOnly_; }
    // Read-only on the 3-D light background, or editable on the window background; the caret,
    // the selection and the scroll position stay.
    void setReadOnly(bool readOnly);
    // The handler every typed character passes first, also one an input method commits.
    void setKeyPressHandler(KeyPressHandler handler) { keyPress_ = std::move(handler); }
    // To be called on every change of the list; the display follows once the work has ended.
    void listChanged();

    // Positions are offsets into the list's text, never inside a line end.
    std::size_t cursorPosition() const { return caret_; }
    std::size_t anchorPosition() const { return anchor_; }
    void setCursorPosition(std::size_t position, bool keepAnchor = false);
    bool hasSelection() const { return caret_ != anchor_; }
    std::size_t selectionStart() const { return std::min(caret_, anchor_); }
    std::size_t selectionEnd() const { return std::max(caret_, anchor_); }
    std::string selectedText() const;
    // The index of the first line in sight.
    int firstVisibleLine() const;

    // The commands of the context menu.
    bool canUndo() const { return !readOnly_ && undo_.has_value(); }
    void undo();
    void cut();
    void copy() const;
    void paste();
    void deleteSelection();
    void selectAll();
    // The context menu with its items enabled as the control's state allows.
    QMenu* createContextMenu(QWidget* parent);

    // Replaces `length` characters from `offset` by `text` (any line ends), as the user's edit.
    void edit(std::size_t offset, std::size_t length, std::string_view text);

    // A line's characters for display: every UTF-8 sequence one character, every byte that
    // belongs to none the replacement character.
    static QString displayText(std::string_view bytes);

    // Geometry a screen reader asks for: where the character at `offset` is drawn, in the
    // viewport's coordinates, or an empty rectangle where it is out of sight.
    QRect characterRect(std::size_t offset) const;
    std::size_t offsetAt(QPoint viewportPoint) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Undo {
        std::size_t offset;
        std::string removed;
        std::size_t insertedLength;
    };

    // Lines as shown: the list's lines, and an empty last one after a final line end.
    int shownLines() const;
    int lineOf(std::size_t offset) const { return list_.lineAt(offset); }
    std::size_t startOf(int line) const { return list_.lineStart(line); }
    std::size_t endOf(int line) const;
    std::size_t nextCharacter(std::size_t offset) const;
    std::size_t previousCharacter(std::size_t offset) const;
    int xOf(std::size_t offset) const;
    // Draws a line's characters that are in sight at `baseline`, scrolled as the view is.
    void drawLineText(QPainter& painter, std::string_view text, int baseline) const;
    std::size_t offsetAtX(int line, int x) const;
    int lineHeight() const;
    int linesInSight() const;

    // The key's action, run inside the guard.
    void pressKey(QKeyEvent* event);
    void moveCaret(std::size_t position, bool keepAnchor, bool keepColumn = false);
    void moveLines(int delta, bool keepAnchor);
    void typeText(const QString& text);
    void deleteBackward();
    void deleteForward();
    void selectWordAt(std::size_t offset);
    void refresh();
    void updateScrollBars();
    void ensureCaretVisible();
    void announceCaret();

    LineList& list_;
    KeyPressHandler keyPress_;
    bool readOnly_ = true;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int preferredX_ = -1;  // the column Up and Down keep to
    std::optional<Undo> undo_;
    bool editing_ = false;
    bool refreshPending_ = false;
};

}  // namespace orvanta
