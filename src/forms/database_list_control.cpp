/*
 * Shows a line list either through a view that paints only the rows in sight or through a text
 * editor, stacked so that one is visible at a time. Outside changes arrive through listChanged,
 * which queues one refresh; typing goes the other way, through takeEditorText into the list.
 * Signal blocking and two flags keep these directions from feeding each other. The list is held by
 * reference and must outlive the control.
 */
#include "forms/database_list_control.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace orvanta {

namespace {

// Line ends become single line feeds, so "a\r\nb" reaches the editor as "a\nb".
QString editorText(const LineList& list) {
    QString text =
        QString::fromUtf8(list.text().data(), static_cast<qsizetype>(list.text().size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// Recolours the Base role, which is the one the view's viewport is filled with.
void paintBackground(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, widget->palette().color(role));
    widget->setPalette(palette);
}

}  // namespace

LineListView::LineListView(const LineList& list, QWidget* parent)
    : KeyRouted<QAbstractScrollArea>(parent), list_(list) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setBackgroundRole(QPalette::Base);
}

int LineListView::lineHeight() const {
    return fontMetrics().height();
}

// Counts whole rows: a viewport 100 high with rows of 13 gives 7. Both lower bounds matter, one
// against division by zero, the other for a viewport lower than a row.
int LineListView::linesInSight() const {
    return std::max(1, viewport()->height() / std::max(1, lineHeight()));
}

int LineListView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

void LineListView::refresh() {
    QScrollBar* bar = verticalScrollBar();
    // The bar counts lines, not pixels, so its value is the first visible index. With 1000 lines
    // and 7 in sight it ends at 993, and a list that fits gives 0.
    bar->setRange(0, std::max(0, list_.count() - linesInSight()));
    bar->setPageStep(linesInSight());
    bar->setSingleStep(1);
    viewport()->update();
}

void LineListView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = lineHeight();
    const int first = firstVisibleLine();
    const int last = std::min(list_.count(), first + linesInSight() + 1);
    for (int i = first; i < last; ++i) {
        std::string_view line = list_.line(i);
        QRect row(2, (i - first) * height, viewport()->width() - 2, height);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
}

void LineListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

ListEditor::ListEditor(QWidget* parent) : KeyRouted<QPlainTextEdit>(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::ClickFocus);  // like the view, the list is no tab stop
}

DatabaseListControl::DatabaseListControl(LineList& list, QWidget* parent)
    : QStackedWidget(parent), list_(list), view_(new LineListView(list)), editor_(new ListEditor) {
    // The first widget added becomes the current one, so the control starts read-only.
    addWidget(view_);
    addWidget(editor_);
    setFocusPolicy(Qt::NoFocus);
    paintBackground(view_, QPalette::Midlight);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { takeEditorText(); });
    setEditable(false);
}

void DatabaseListControl::setEditable(bool editable) {
    if (editable == isEditable()) {
        return;
    }
    if (editable) {
        // Filling the editor would otherwise emit textChanged and write the same text back into
        // the list.
        const QSignalBlocker quiet(editor_);
        editor_->setPlainText(editorText(list_));
        setCurrentWidget(editor_);
    } else {
        setCurrentWidget(view_);
        const QSignalBlocker quiet(editor_);  // emptying the editor must not empty the list
        editor_->clear();
        // Typing queues no refresh, so the scroll range is brought up to date here.
        view_->refresh();
    }
}

void DatabaseListControl::setKeyPressHandler(const KeyPressHandler& handler) {
    view_->setKeyPressHandler(handler);
    editor_->setKeyPressHandler(handler);
}

// A change that came from the editor is skipped, since reloading its text would lose the cursor.
// Others are merged: a thousand added lines in one handler cause one refresh, once the event loop
// runs again.
void DatabaseListControl::listChanged() {
    if (takingEditorText_ || refreshPending_) {
        return;
    }
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void DatabaseListControl::refresh() {
    refreshPending_ = false;
    if (isEditable()) {
        const QSignalBlocker quiet(editor_);
        editor_->setPlainText(editorText(list_));
    }
    view_->refresh();
}

// Replaces the whole list on each edit, so the cost grows with its length. The flag covers the
// notification raised during setText.
void DatabaseListControl::takeEditorText() {
    takingEditorText_ = true;
    list_.setText(editor_->toPlainText().toStdString());
    takingEditorText_ = false;
}

}  // namespace orvanta
