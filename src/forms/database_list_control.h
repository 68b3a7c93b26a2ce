// The visible database list: a view of a line list that draws only the lines in sight, so lists of
// millions of lines show at once, and an editor that takes its place while the list is edited by
// hand. The line list stays the one source of truth.
#pragma once

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include "forms/widgets.h"
#include "text/line_list.h"

namespace orvanta {

// Draws the lines of a list; never wraps or splits a line.
class LineListView : public KeyRouted<QAbstractScrollArea> {
    Q_OBJECT

public:
    LineListView(const LineList& list, QWidget* parent = nullptr);
    // Takes the list's present lines into account.
    void refresh();
    // The index of the first line in sight.
    int firstVisibleLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int lineHeight() const;
    int linesInSight() const;

    const LineList& list_;
};

// The editor of hand editing: its text goes into the list at every change.
class ListEditor : public KeyRouted<QPlainTextEdit> {
    Q_OBJECT

public:
    explicit ListEditor(QWidget* parent = nullptr);
};

class DatabaseListControl : public QStackedWidget {
    Q_OBJECT

public:
    DatabaseListControl(LineList& list, QWidget* parent = nullptr);

    bool isEditable() const { return currentWidget() == editor_; }
    // Read-only on the 3-D light background, or editable on the window background.
    void setEditable(bool editable);
    void setKeyPressHandler(const KeyPressHandler& handler);
    // To be called on every change of the list; the display follows once the work has ended.
    void listChanged();

    LineListView* view() const { return view_; }
    ListEditor* editor() const { return editor_; }

private:
    void refresh();
    void takeEditorText();

    LineList& list_;
    LineListView* view_;
    ListEditor* editor_;
    bool refreshPending_ = false;
    bool takingEditorText_ = false;
};

}  // namespace orvanta
