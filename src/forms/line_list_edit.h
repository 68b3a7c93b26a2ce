// The database list: one multi-line edit control over a line list, read-only or editable. It draws
// only the lines in sight, so lists of any size show at once, scrolls, and forwards keys and
// clicks to its editing model; the line list stays the one source of truth: an edit changes only
// the characters it touches, whatever bytes the rest holds.
#pragma once

#include <QAbstractScrollArea>
#include <QClipboard>

#include <optional>
#include <string>

#include "forms/widgets.h"
#include "text/line_edit_model.h"
#include "text/line_list.h"

class QMenu;
class QPainter;

namespace orvanta {

class LineListEdit : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LineListEdit(LineList& list, QWidget* parent = nullptr);

    const LineList& list() const { return model_.list(); }
    const LineEditModel& model() const { return model_; }
    bool isReadOnly() const { return model_.isReadOnly(); }
    // Read-only on the 3-D light background, or editable on the window background; the caret,
    // the selection and the scroll position stay.
    void setReadOnly(bool readOnly);
    // The handler every typed character passes first, also one an input method commits.
    void setKeyPressHandler(KeyPressHandler handler) { keyPress_ = std::move(handler); }
    // To be called on every change of the list; the display follows once the work has ended.
    void listChanged();

    // Positions are offsets into the list's text, never inside a line end.
    std::size_t cursorPosition() const { return model_.caret(); }
    std::size_t anchorPosition() const { return model_.anchor(); }
    void setCursorPosition(std::size_t position, bool keepAnchor = false) {
        model_.setCursorPosition(position, keepAnchor);
    }
    bool hasSelection() const { return model_.hasSelection(); }
    std::size_t selectionStart() const { return model_.selectionStart(); }
    std::size_t selectionEnd() const { return model_.selectionEnd(); }
    std::string selectedText() const { return model_.selectedText(); }
    // The index of the first line in sight.
    int firstVisibleLine() const;

    // The commands of the context menu.
    bool canUndo() const { return model_.canUndo(); }
    void undo() { model_.undo(); }
    void cut();
    void copy() const;
    void paste();
    void deleteSelection() { model_.deleteSelection(); }
    void selectAll() { model_.selectAll(); }
    // The context menu with its items enabled as the control's state allows.
    QMenu* createContextMenu(QWidget* parent);

    // Replaces `length` characters from `offset` by `text` (any line ends), as the user's edit.
    void edit(std::size_t offset, std::size_t length, std::string_view text) {
        model_.replace(offset, length, normalizeLineEnds(text));
    }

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
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int lineOf(std::size_t offset) const { return model_.lineOf(offset); }
    std::size_t startOf(int line) const { return model_.startOf(line); }
    std::size_t endOf(int line) const { return model_.endOf(line); }
    int xOf(std::size_t offset) const;
    // Draws a line's characters that are in sight at `baseline`, scrolled as the view is.
    void drawLineText(QPainter& painter, std::string_view text, int baseline) const;
    std::size_t offsetAtX(int line, int x) const;
    int lineHeight() const;
    int linesInSight() const;

    // The key's action, run inside the guard.
    void pressKey(QKeyEvent* event);
    void moveLines(int delta, bool keepAnchor);
    void typeText(const QString& text) { model_.insert(text.toStdString()); }
    void pasteFrom(QClipboard::Mode mode);
    // What the model's changes mean for the view and a screen reader.
    void replaced(const LineEditModel::Edit& change);
    void moved(bool selectionChanged);
    // The selection becomes the primary selection of systems that have one.
    void offerSelection();
    void refresh();
    void updateScrollBars();
    void ensureCaretVisible();

    LineEditModel model_;
    KeyPressHandler keyPress_;
    bool refreshPending_ = false;
    bool dragging_ = false;
    // A press this soon after a double click, near it, is a triple click.
    qint64 doubleClickedAt_ = -1;
    QPoint doubleClickPoint_;
};

}  // namespace orvanta
