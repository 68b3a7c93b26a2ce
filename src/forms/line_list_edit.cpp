#include "forms/line_list_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>

#include "forms/line_list_accessible.h"
#include "forms/style.h"
#include "platform/guard.h"
#include "platform/platform.h"
#include "text/error.h"
#include "text/lf_text.h"
#include "text/pasted_text.h"

namespace orvanta {

namespace {

constexpr int kMargin = 2;
// Lines up to this length are measured glyph by glyph. A longer one (no database holds such a
// line) is laid out in cells of one byte each, so that showing, scrolling and hitting it costs the
// same at any length.
constexpr std::size_t kMeasuredLine = 4096;
// The widest a line is laid out (about 150 MB of digits), with room left inside an int.
constexpr std::size_t kWidest = INT_MAX / 2;

// True for the bytes 0x80 to 0xBF, which in UTF-8 only continue a character and never start one.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes that are not well-formed UTF-8 as Qt reads them: every fault a replacement character. A
// byte-order mark stays, which Qt drops only at the start of a whole text.
std::string readAsQtDoes(std::string_view bytes) {
    QByteArray marked;
    marked.reserve(static_cast<qsizetype>(bytes.size()) + 1);
    marked.append('\n').append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromUtf8(marked).toStdString().substr(1);
}

bool isCellLaidOut(std::string_view line) {
    return line.size() > kMeasuredLine;
}

// The width of a zero, at least 1 because the callers divide by it.
int cellWidth(const QFontMetrics& metrics) {
    return std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
}

// Where column `column` of a line laid out in cells begins, from the line's start.
int cellX(std::size_t column, const QFontMetrics& metrics) {
    // The cap at kWidest leaves room to add the margin and subtract the scroll position without
    // overflowing an int.
    return static_cast<int>(
        std::min(column * static_cast<std::size_t>(cellWidth(metrics)), kWidest));
}

// The column nearest to `x` in a line laid out in cells, at the start of a character.
std::size_t cellColumnAt(std::string_view line, int x, const QFontMetrics& metrics) {
    const int cell = cellWidth(metrics);
    std::size_t column = static_cast<std::size_t>(std::clamp<long long>(x + cell / 2, 0, kWidest)) /
                         static_cast<std::size_t>(cell);
    column = std::min(column, line.size());
    while (column > 0 && column < line.size() &&
           isContinuation(static_cast<unsigned char>(line[column]))) {
        --column;
    }
    return column;
}

// Copied text, made only when someone asks for it, with the system's line ends. The list's copy
// shares its blocks, so copying even the whole database costs nothing until it is pasted, and later
// edits do not reach it. Another program gets the bytes as UTF-8, as they are held: no UTF-16 copy
// of the whole is made for it.
class CopiedText : public QMimeData {
public:
    CopiedText(const LineList& list, std::size_t offset, std::size_t length)
        : list_(list), offset_(offset), length_(length) {}

    QStringList formats() const override { return {kPlainText}; }
    bool hasFormat(const QString& format) const override { return format == kPlainText; }

    // Where the copied bytes are, for a paste into a list of this program.
    const LineList& list() const { return list_; }
    std::size_t offset() const { return offset_; }
    std::size_t size() const { return length_; }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        if (format != kPlainText) {
            return {};
        }
        if (type.id() == QMetaType::QByteArray) {
            return utf8();
        }
        // Run by run, so the bytes are never held twice.
        QString text;
        text.reserve(static_cast<qsizetype>(std::min<std::size_t>(length_, INT_MAX)));
        forEachRun([&text](std::string_view run) { text += LineListEdit::displayText(run); });
        return text;
    }

private:
    // The text as UTF-8, the same characters as the text above: runs of plain UTF-8 as they are,
    // a run with bytes of no character through the display text, which shows each as U+FFFD.
    QByteArray utf8() const {
#ifndef Q_OS_WIN
        const LfText lf(list_, offset_, length_);
        QByteArray made(static_cast<qsizetype>(lf.size()), Qt::Uninitialized);
        preferLargePages(made.data(), lf.size());
        if (lf.writeTo(made.data())) {
            return made;
        }
#endif
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(std::min<std::size_t>(length_, INT_MAX)));
        preferLargePages(bytes.data(), static_cast<std::size_t>(bytes.capacity()));
        forEachRun([&bytes](std::string_view run) {
            if (isUtf8(run)) {
                bytes.append(run.data(), static_cast<qsizetype>(run.size()));
            } else {
                bytes.append(LineListEdit::displayText(run).toUtf8());
            }
        });
        return bytes;
    }

    // The copied bytes in order, in runs that no character crosses, with the system's line ends:
    // each CR LF is given as an LF of its own where the system's line end is LF.
    template <typename Take>
    void forEachRun(Take take) const {
        for (std::string_view run : list_.parts(offset_, length_)) {
            withSystemLineEnds(run, take);
        }
    }

    // A run in pieces of about a mebibyte, each cut after a line end, so that a converted piece
    // stays in the cache and nothing as large as the run is made (but for a line that large).
    template <typename Take>
    static void withSystemLineEnds(std::string_view bytes, Take& take) {
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        std::string converted;
        while (!bytes.empty()) {
            std::size_t length = std::min(bytes.size(), kPiece);
            if (length < bytes.size()) {
                // After the last line end in it, or after the end of a line longer than a piece.
                std::size_t lineEnd = bytes.substr(0, length).rfind('\n');
                lineEnd = lineEnd == std::string_view::npos ? bytes.find('\n', length) : lineEnd;
                length = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1;
            }
            const std::string_view piece = bytes.substr(0, length);
            bytes.remove_prefix(length);
#ifdef Q_OS_WIN
            take(piece);
#else
            converted.resize(piece.size());
            const char* end = withoutCrBeforeLf(piece, converted.data());
            take(std::string_view(converted.data(),
                                  static_cast<std::size_t>(end - converted.data())));
#endif
        }
    }

    static inline const QString kPlainText = QStringLiteral("text/plain");
    LineList list_;
    std::size_t offset_;
    std::size_t length_;
};

}  // namespace

// --- the control -------------------------------------------------------------------------------

LineListEdit::LineListEdit(LineList& list, QWidget* parent)
    : QAbstractScrollArea(parent), model_(list) {
    installLineListAccessibility();
    model_.setObserver({[this](const LineEditModel::Edit& change) { replaced(change); },
                        [this](bool selectionChanged) { moved(selectionChanged); }});
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);  // the list is no tab stop
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    setReadOnly(true);
}

void LineListEdit::setReadOnly(bool readOnly) {
    model_.setReadOnly(readOnly);
    QPalette shades = palette();
    const QPalette& theme = QApplication::palette();
    shades.setColor(QPalette::Base,
                    readOnly ? readOnlyBackground(theme) : theme.color(QPalette::Base));
    setPalette(shades);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    announceReadOnlyChanged(this);
    viewport()->update();
}

void LineListEdit::listChanged() {
    if (model_.isEditing() || refreshPending_) {
        return;  // an edit of our own shows itself at once
    }
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void LineListEdit::refresh() {
    refreshPending_ = false;
    model_.listChangedElsewhere();
    updateScrollBars();
    viewport()->update();
}

QString LineListEdit::displayText(std::string_view bytes) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t plain = at;
        while (plain < bytes.size() && static_cast<unsigned char>(bytes[plain]) < 0x80) {
            ++plain;
        }
        if (plain > at) {
            shown += QLatin1StringView(bytes.data() + at, static_cast<qsizetype>(plain - at));
            at = plain;
            continue;
        }
        const std::size_t length = utf8SequenceLength(bytes, at);
        if (length == 1) {
            shown += QChar::ReplacementCharacter;
        } else {
            shown += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
        }
        at += length;
    }
    return shown;
}

int LineListEdit::lineHeight() const {
    return fontMetrics().height();
}

// Counts whole rows only: 100 pixels at 14 a row give 7. Painting and the scroll range look at one
// row more for the part that shows below. The result is at least 1, so that paging moves even in a
// tiny window.
int LineListEdit::linesInSight() const {
    return std::max(1, viewport()->height() / std::max(1, lineHeight()));
}

int LineListEdit::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

int LineListEdit::xOf(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::string_view text = list().line(line);
    const std::size_t column = offset - startOf(line);
    if (isCellLaidOut(text)) {
        return kMargin + cellX(column, fontMetrics());
    }
    return kMargin + fontMetrics().horizontalAdvance(displayText(text.substr(0, column)));
}

std::size_t LineListEdit::offsetAtX(int line, int x) const {
    const std::size_t start = startOf(line);
    const std::string_view text = list().line(line);
    if (isCellLaidOut(text)) {
        return start + cellColumnAt(text, x - kMargin, fontMetrics());
    }
    std::size_t offset = start;
    const std::size_t end = endOf(line);
    int left = kMargin;
    const QFontMetrics metrics = fontMetrics();
    while (offset < end) {
        const std::size_t next = offset + utf8SequenceLength(text, offset - start);
        const int width =
            metrics.horizontalAdvance(displayText(text.substr(offset - start, next - offset)));
        if (x < left + width / 2) {
            break;
        }
        left += width;
        offset = next;
    }
    return offset;
}

QRect LineListEdit::characterRect(std::size_t offset) const {
    const int line = lineOf(offset);
    const int row = line - firstVisibleLine();
    if (row < 0 || row > linesInSight()) {
        return {};
    }
    const int x = xOf(offset) - horizontalScrollBar()->value();
    const int width = offset < endOf(line) ? xOf(model_.nextCharacter(offset)) - xOf(offset)
                                           : fontMetrics().averageCharWidth();
    return {x, row * lineHeight(), std::max(1, width), lineHeight()};
}

std::size_t LineListEdit::offsetAt(QPoint point) const {
    const int line = std::clamp(firstVisibleLine() + point.y() / std::max(1, lineHeight()), 0,
                                model_.shownLines() - 1);
    return offsetAtX(line, point.x() + horizontalScrollBar()->value());
}

// --- following the model -------------------------------------------------------------------------

void LineListEdit::replaced(const LineEditModel::Edit& change) {
    announceReplaced(this, change);
}

void LineListEdit::moved(bool selectionChanged) {
    ensureCaretVisible();
    viewport()->update();
    announceCaret(this, selectionChanged);
    if (selectionChanged && !dragging_) {
        offerSelection();
    }
}

void LineListEdit::offerSelection() {
    QClipboard* clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setMimeData(
            new CopiedText(list(), selectionStart(), selectionEnd() - selectionStart()),
            QClipboard::Selection);
    }
}

void LineListEdit::moveLines(int delta, bool keepAnchor) {
    if (!model_.keptColumn()) {
        model_.keepColumn(xOf(cursorPosition()));
    }
    const int line = std::clamp(lineOf(cursorPosition()) + delta, 0, model_.shownLines() - 1);
    model_.moveTo(offsetAtX(line, *model_.keptColumn()), keepAnchor, true);
}

void LineListEdit::ensureCaretVisible() {
    updateScrollBars();
    const int line = lineOf(cursorPosition());
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value()) {
        vertical->setValue(line);
    } else if (line >= vertical->value() + linesInSight()) {
        vertical->setValue(line - linesInSight() + 1);
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = xOf(cursorPosition());
    if (x - kMargin < horizontal->value()) {
        horizontal->setValue(x - kMargin);
    } else if (x + kMargin > horizontal->value() + viewport()->width()) {
        horizontal->setRange(0, std::max(horizontal->maximum(), x + kMargin - viewport()->width()));
        horizontal->setValue(x + kMargin - viewport()->width());
    }
}

void LineListEdit::updateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, model_.shownLines() - linesInSight()));
    vertical->setPageStep(linesInSight());
    // A line is never wrapped; the widest line in sight, or under the caret, sets the range.
    int widest = 0;
    const int first = firstVisibleLine();
    const int last = std::min(model_.shownLines(), first + linesInSight() + 1);
    for (int line = first; line < last; ++line) {
        widest = std::max(widest, xOf(endOf(line)));
    }
    widest = std::max(widest, xOf(endOf(lineOf(cursorPosition()))));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, widest + kMargin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(fontMetrics().averageCharWidth());
}

void LineListEdit::scrollContentsBy(int, int dy) {
    // Vertical scrolling brings other lines into sight, and with them another widest line for the
    // horizontal range.
    if (dy != 0) {
        updateScrollBars();
    }
    viewport()->update();
}

// --- the context menu's commands
// ------------------------------------------------------------------

void LineListEdit::cut() {
    if (!isReadOnly() && hasSelection()) {
        copy();
        deleteSelection();
    }
}

void LineListEdit::copy() const {
    if (hasSelection()) {
        QApplication::clipboard()->setMimeData(
            new CopiedText(list(), selectionStart(), selectionEnd() - selectionStart()));
    }
}

void LineListEdit::paste() {
    pasteFrom(QClipboard::Clipboard);
}

// Pasted text passes no filter. Text this program copied comes as the bytes its list holds, its
// lines shared with the copy; other text becomes the lines of a list as it arrives, a piece at a
// time, and is refused as soon as more has come than can fit.
void LineListEdit::pasteFrom(QClipboard::Mode mode) {
    if (isReadOnly()) {
        return;  // before the clipboard's text is looked at or made
    }
    const QClipboard* clipboard = QApplication::clipboard();
    if (const auto* own = dynamic_cast<const CopiedText*>(clipboard->mimeData(mode))) {
        model_.insert(own->list(), own->offset(), own->size());
        return;
    }
    PastedText pasted(model_, readAsQtDoes);
    platform().readClipboardText(mode, [&pasted](std::string_view run) { pasted.take(run); });
    const LineList& text = pasted.finish();
    model_.insert(text, 0, text.size());
}

QMenu* LineListEdit::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    auto item = [&](const char* caption, bool enabled, auto action) {
        QAction* added = menu->addAction(QCoreApplication::translate("QLineEdit", caption));
        added->setEnabled(enabled);
        connect(added, &QAction::triggered, this, guarded(action));
        return added;
    };
    const bool editable = !isReadOnly();
    item("&Undo", canUndo(), [this] { undo(); });
    menu->addSeparator();
    item("Cu&t", editable && hasSelection(), [this] { cut(); });
    item("&Copy", hasSelection(), [this] { copy(); });
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    item("&Paste", editable && clipboard != nullptr && clipboard->hasText(), [this] { paste(); });
    item("Delete", editable && hasSelection(), [this] { deleteSelection(); });
    menu->addSeparator();
    item("Select All", list().size() != 0, [this] { selectAll(); });
    return menu;
}

// --- events ------------------------------------------------------------------------------------

bool LineListEdit::event(QEvent* event) {
    // The window's menu shortcuts win over the control's own use of the keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting makes Qt deliver the key as an ordinary key press; ignoring it lets a matching
        // shortcut run.
        if (!isWindowShortcut(this, key) && typedCharacter(key).has_value()) {
            event->accept();  // a character typed here is the control's, not a shortcut's
        } else {
            event->ignore();
        }
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void LineListEdit::keyPressEvent(QKeyEvent* event) {
    if (passKeyThroughHandler(keyPress_, event)) {  // else dropped by the filter, or consumed
        runGuarded([&] { pressKey(event); });
    }
}

void LineListEdit::pressKey(QKeyEvent* event) {
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const std::size_t caret = cursorPosition();
    const int line = lineOf(caret);
    switch (event->key()) {
        case Qt::Key_Left:
            model_.moveTo(
                control ? model_.previousNumberStop(caret) : model_.previousCharacter(caret),
                shift);
            break;
        case Qt::Key_Right:
            model_.moveTo(control ? model_.nextNumberStop(caret) : model_.nextCharacter(caret),
                          shift);
            break;
        case Qt::Key_Up:
            moveLines(-1, shift);
            break;
        case Qt::Key_Down:
            moveLines(1, shift);
            break;
        case Qt::Key_PageUp:
            verticalScrollBar()->setValue(verticalScrollBar()->value() - linesInSight());
            moveLines(-linesInSight(), shift);
            break;
        case Qt::Key_PageDown:
            verticalScrollBar()->setValue(verticalScrollBar()->value() + linesInSight());
            moveLines(linesInSight(), shift);
            break;
        case Qt::Key_Home:
            model_.moveTo(control ? 0 : startOf(line), shift);
            break;
        case Qt::Key_End:
            model_.moveTo(control ? list().size() : endOf(line), shift);
            break;
        case Qt::Key_Backspace:
            model_.typeCharacter(8);
            break;
        case Qt::Key_Delete:
            if (shift) {
                cut();
            } else {
                model_.deleteForward();
            }
            break;
        case Qt::Key_Insert:
            if (shift) {
                paste();
            } else if (control) {
                copy();
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            model_.typeCharacter(13);
            break;
        default:
            if (!control && !event->text().isEmpty() && event->text().at(0).isPrint()) {
                typeText(event->text());
            } else {
                event->ignore();
            }
    }
}

void LineListEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is taken, and it passes the same handler as typed keys; text still being
    // composed is not shown.
    const QString committed = filterCommittedText(keyPress_, event->commitString());
    runGuarded([&] { typeText(committed); });
    event->accept();
}

QVariant LineListEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return !isReadOnly();
        case Qt::ImCursorRectangle:
            return characterRect(cursorPosition()).translated(viewport()->pos());
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void LineListEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
    if (event->button() == Qt::MiddleButton) {
        // The primary selection pasted where the click is, as pasted text: no filter.
        QClipboard* clipboard = QApplication::clipboard();
        if (!isReadOnly() && clipboard->supportsSelection()) {
            runGuarded([&] {
                model_.moveTo(offsetAt(at), false);
                pasteFrom(QClipboard::Selection);
            });
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool tripleClick =
        doubleClickedAt_ >= 0 &&
        QDateTime::currentMSecsSinceEpoch() - doubleClickedAt_ <
            QApplication::doubleClickInterval() &&
        (at - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    doubleClickedAt_ = -1;
    runGuarded([&] {
        if (tripleClick) {
            model_.selectLineAt(offsetAt(at));
            return;
        }
        dragging_ = true;
        model_.moveTo(offsetAt(at), event->modifiers().testFlag(Qt::ShiftModifier));
    });
}

void LineListEdit::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton)) {
        const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
        runGuarded([&] { model_.moveTo(offsetAt(at), true); });
    }
}

void LineListEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        runGuarded([&] { offerSelection(); });
    }
}

void LineListEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
        doubleClickedAt_ = QDateTime::currentMSecsSinceEpoch();
        doubleClickPoint_ = at;
        runGuarded([&] { model_.selectNumberAt(offsetAt(at)); });
    }
}

void LineListEdit::contextMenuEvent(QContextMenuEvent* event) {
    runGuarded([&] {
        QMenu* menu = createContextMenu(this);
        // popup() returns at once, so the menu has to delete itself on closing; otherwise each one
        // would remain as a child of the control.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    });
}

void LineListEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only while the control has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void LineListEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LineListEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The size decides how many rows fit and how far a wide line can scroll.
    updateScrollBars();
}

void LineListEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    const int height = lineHeight();
    const int first = firstVisibleLine();
    const int last = std::min(model_.shownLines(), first + linesInSight() + 1);
    const int shift = horizontalScrollBar()->value();
    for (int line = first; line < last; ++line) {
        const int top = (line - first) * height;
        const std::size_t start = startOf(line);
        const std::size_t end = endOf(line);
        // The selection, with a little room for a selected line end.
        const std::size_t from = std::clamp(selectionStart(), start, end);
        const std::size_t to = std::clamp(selectionEnd(), start, end);
        const bool endSelected = selectionStart() <= end && selectionEnd() > end;
        if (from < to || endSelected) {
            const int left = xOf(from) - shift;
            const int right =
                xOf(to) - shift + (endSelected ? fontMetrics().averageCharWidth() : 0);
            painter.fillRect(QRect(left, top, right - left, height), colours.highlight());
        }
        const int baseline = top + fontMetrics().ascent();
        painter.setPen(colours.color(QPalette::Text));
        drawLineText(painter, list().line(line), baseline);
        if (from < to) {
            const int left = xOf(from) - shift;
            painter.save();
            painter.setClipRect(QRect(left, top, xOf(to) - shift - left, height));
            painter.setPen(colours.color(QPalette::HighlightedText));
            drawLineText(painter, list().line(line), baseline);
            painter.restore();
        }
    }
    if (hasFocus()) {
        const int line = lineOf(cursorPosition());
        if (line >= first && line < last) {
            const int x = xOf(cursorPosition()) - shift;
            painter.fillRect(QRect(x, (line - first) * height, 1, height),
                             colours.color(QPalette::Text));
        }
    }
}

void LineListEdit::drawLineText(QPainter& painter, std::string_view text, int baseline) const {
    const int shift = horizontalScrollBar()->value();
    if (!isCellLaidOut(text)) {
        painter.drawText(QPoint(kMargin - shift, baseline), displayText(text));
        return;
    }
    // Only the cells in sight, each character in its own.
    const QFontMetrics metrics = fontMetrics();
    const std::size_t first = cellColumnAt(text, shift - kMargin - cellWidth(metrics), metrics);
    const std::size_t last =
        std::min(text.size(),
                 first + static_cast<std::size_t>(viewport()->width() / cellWidth(metrics)) + 2);
    for (std::size_t at = first; at < last;) {
        const std::size_t length = utf8SequenceLength(text, at);
        painter.drawText(QPoint(kMargin - shift + cellX(at, metrics), baseline),
                         displayText(text.substr(at, length)));
        at += length;
    }
}

}  // namespace orvanta
