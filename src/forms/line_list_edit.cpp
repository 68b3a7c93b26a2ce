/*
 * Shows the text of a LineList in a scrolling area, one row per line, and lets keyboard, mouse,
 * input method, clipboard and screen reader select and change it. Positions are byte offsets into
 * that text, and the selection is the range between anchor_ and caret_. Changes made through the
 * control go to edit(), which replaces a range, records the one undo step, tells the screen reader
 * and places the caret. moveCaret() then scrolls, repaints and announces. Changes made elsewhere
 * arrive through listChanged(), which waits for the event loop and then lets refresh() drop the
 * undo step and the selection.
 */
#include "forms/line_list_edit.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>

#include "forms/style.h"
#include "platform/guard.h"
#include "text/error.h"

namespace orvanta {

namespace {

constexpr int kMargin = 2;
constexpr std::string_view kLineEnd = "\r\n";
// The most text a screen reader gets in one answer or one change event: 4 MiB, some sixty
// databases of the default size (primes to 100,000, about 66 KB), far below what the
// accessibility bus carries in one message.
constexpr std::size_t kMostAccessibleText = std::size_t{4} << 20;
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

// The length of the UTF-8 sequence at `at`, or 1 where the byte starts none.
std::size_t sequenceLength(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // C0 and C1 could only start overlong forms, and F5 and above would lie beyond U+10FFFF, so
    // these leads count as single bytes, as does a stray continuation byte.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 1;
    // A sequence cut off by the end of the text counts byte by byte, so no caller steps past the
    // end.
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
    // Adding half a cell rounds to the nearest column: with cells 7 wide, x = 10 gives 13 / 7 = 1
    // and x = 11 gives 14 / 7 = 2. Negative x ends at column 0.
    const int cell = cellWidth(metrics);
    std::size_t column =
        static_cast<std::size_t>(std::clamp<long long>(x + cell / 2, 0, kWidest)) / cell;
    column = std::min(column, line.size());
    // A cell stands for a byte, so the column may fall inside a multi-byte character; stepping
    // back to its first byte keeps the caret from splitting it.
    while (column > 0 && column < line.size() && isContinuation(line[column])) {
        --column;
    }
    return column;
}

// Copied text, made only when someone asks for it. The list's copy shares its blocks, so copying
// even the whole database costs nothing until it is pasted, and later edits do not reach it.
class CopiedText : public QMimeData {
public:
    CopiedText(const LineList& list, std::size_t offset, std::size_t length)
        : list_(list), offset_(offset), length_(length) {}

    QStringList formats() const override { return {kPlainText}; }
    bool hasFormat(const QString& format) const override { return format == kPlainText; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format != kPlainText) {
            return {};
        }
        // Run by run, so the bytes are never held twice; runs end at line ends, which no
        // character crosses.
        QString text;
        text.reserve(static_cast<qsizetype>(std::min<std::size_t>(length_, INT_MAX)));
        // Here `at` is the offset at which the current run begins in the whole text. With two runs
        // of 10 bytes, offset 8 and length 5, end is 13: the first run gives its bytes 8 and 9,
        // the second its bytes 0 to 2. Runs outside the range give from >= to and add nothing.
        const std::size_t end = offset_ + length_;
        std::size_t at = 0;
        for (std::string_view part : list_.parts()) {
            const std::size_t from = std::max(at, offset_);
            const std::size_t to = std::min(at + part.size(), end);
            if (from < to) {
                text += LineListEdit::displayText(part.substr(from - at, to - from));
            }
            at += part.size();
        }
        return text;
    }

private:
    static inline const QString kPlainText = QStringLiteral("text/plain");
    LineList list_;
    std::size_t offset_;
    std::size_t length_;
};

// Text from the clipboard or a screen reader, with every line end made CR LF.
std::string listBytes(const QString& text) {
    return normalizeLineEnds(text.toStdString());
}

}  // namespace

// --- what a screen reader sees -----------------------------------------------------------------

class LineListEditAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit LineListEditAccessible(LineListEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // The two text interfaces are separate base classes, so each cast yields the address of its
    // own subobject. Returning plain `this` as void* would hand the caller a pointer to the wrong
    // one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Offsets are characters of the list's text, which is number text.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // There is one selection at most, with index 0; any other index gets the empty range 0 to
        // 0.
        if (index == 0 && edit()->hasSelection()) {
            *start = static_cast<int>(edit()->selectionStart());
            *end = static_cast<int>(edit()->selectionEnd());
        }
    }
    int selectionCount() const override { return edit()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Moving the caret to where it already stands, without keeping the anchor, collapses the
    // selection.
    void removeSelection(int) override { edit()->setCursorPosition(edit()->cursorPosition()); }
    void setSelection(int, int start, int end) override {
        // The first call puts caret and anchor at start, the second moves the caret alone. The
        // caret therefore ends at `end`, even where that lies before start.
        edit()->setCursorPosition(clamp(start));
        edit()->setCursorPosition(clamp(end), true);
    }
    int cursorPosition() const override { return static_cast<int>(edit()->cursorPosition()); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(clamp(position)); }

    // A range that ends before it starts gives an empty text, and a longer one than
    // kMostAccessibleText is cut to that length.
    QString text(int start, int end) const override {
        const std::size_t from = clamp(start);
        const std::size_t to = std::min(clamp(end), from + kMostAccessibleText);
        return LineListEdit::displayText(edit()->list().slice(from, to > from ? to - from : 0));
    }
    int characterCount() const override {
        return static_cast<int>(std::min<std::size_t>(edit()->list().size(), INT_MAX));
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        unitAt(clamp(offset), type, start, end);
        return text(*start, *end);
    }
    // Finds the unit at the offset, then the unit that holds the byte just before it. With units 0
    // to 3 and 3 to 6, offset 3 first gives start 3, and then offset 2 gives 0 to 3. Where the
    // first unit starts at 0 there is none before it, and the range comes back as 0 to 0.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        unitAt(clamp(offset), type, start, end);
        if (*start == 0) {
            *end = 0;
            return {};
        }
        unitAt(static_cast<std::size_t>(*start - 1), type, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        unitAt(clamp(offset), type, start, end);
        // No unit follows the last one; the answer is an empty range at its end.
        if (*end >= characterCount()) {
            *start = *end;
            return {};
        }
        unitAt(static_cast<std::size_t>(*end), type, start, end);
        return text(*start, *end);
    }

    QRect characterRect(int offset) const override {
        const QRect rect = edit()->characterRect(clamp(offset));
        // The control answers in viewport coordinates and the interface wants screen coordinates.
        // An empty rectangle, meaning out of sight, is passed on unmapped so that it stays empty.
        return rect.isEmpty() ? rect
                              : QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return static_cast<int>(edit()->offsetAt(edit()->viewport()->mapFromGlobal(point)));
    }
    // Moving the caret to start is what scrolls it into sight.
    void scrollToSubstring(int start, int) override { edit()->setCursorPosition(clamp(start)); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting and inserting come here too, so the read-only check and the guard stand in one
    // place.
    void replaceText(int start, int end, const QString& text) override {
        if (!edit()->isReadOnly()) {
            const std::size_t from = clamp(start);
            // An end before the start becomes an empty range, which turns the call into an
            // insertion; otherwise to - from would wrap around.
            const std::size_t to = std::max(from, clamp(end));
            runGuarded([&] { edit()->edit(from, to - from, listBytes(text)); });
        }
    }

private:
    LineListEdit* edit() const { return static_cast<LineListEdit*>(widget()); }

    std::size_t clamp(int offset) const {
        return static_cast<std::size_t>(std::clamp(offset, 0, characterCount()));
    }

    // The unit of text around the offset: a character, or else the whole line with its line end.
    void unitAt(std::size_t offset, QAccessible::TextBoundaryType type, int* start,
                int* end) const {
        const LineList& list = edit()->list();
        // Without a boundary the unit is the whole text, so nothing comes before or after it.
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = characterCount();
            return;
        }
        if (type == QAccessible::CharBoundary) {
            *start = static_cast<int>(offset);
            *end = static_cast<int>(std::min(list.size(), offset + 1));
            return;
        }
        const int line = list.lineAt(offset);
        const std::size_t lineStart = list.lineStart(line);
        std::size_t lineEnd = lineStart + list.line(line).size();
        if (line < list.count() && (line + 1 < list.count() || list.endsWithLineEnd())) {
            lineEnd += kLineEnd.size();
        }
        *start = static_cast<int>(lineStart);
        *end = static_cast<int>(lineEnd);
    }
};

namespace {

// Qt asks this factory by class name, namespace included. Null leaves objects of other classes to
// Qt's other factories.
QAccessibleInterface* listAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String("orvanta::LineListEdit")) {
        return new LineListEditAccessible(static_cast<LineListEdit*>(object));
    }
    return nullptr;
}

}  // namespace

// --- the control -------------------------------------------------------------------------------

LineListEdit::LineListEdit(LineList& list, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list) {
    // A static local is initialised once, so the factory is installed with the first control and
    // not again for later ones.
    static const bool readable = (QAccessible::installFactory(listAccessibility), true);
    Q_UNUSED(readable);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);  // the list is no tab stop
    viewport()->setCursor(Qt::IBeamCursor);
    // The viewport is filled with the Base colour, the one setReadOnly() changes to show the
    // state.
    viewport()->setBackgroundRole(QPalette::Base);
    // The vertical scroll bar counts lines and not pixels; firstVisibleLine(), painting and hit
    // testing rely on that.
    verticalScrollBar()->setSingleStep(1);
    setReadOnly(true);
}

void LineListEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    QPalette shades = palette();
    // The shade is taken from the application's palette and not from the control's own, which may
    // hold the read-only shade already. So switching back to editable restores the theme's colour.
    const QPalette& theme = QApplication::palette();
    shades.setColor(QPalette::Base,
                    readOnly ? readOnlyBackground(theme) : theme.color(QPalette::Base));
    setPalette(shades);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    // In this event the flags name the states that changed, not their new values, so both are set
    // whichever way the switch goes. The new values come from the accessible object's state().
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    viewport()->update();
}

void LineListEdit::listChanged() {
    // Refreshing after an edit of the control itself would drop the undo step just recorded and
    // move the caret to the start of its line.
    if (editing_ || refreshPending_) {
        return;  // an edit of our own shows itself at once
    }
    refreshPending_ = true;
    // The refresh runs once the event loop is reached again, so a series of changes costs one
    // refresh. With `this` as context, the timer does nothing if the control is destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void LineListEdit::refresh() {
    refreshPending_ = false;
    // The offset and length in the undo step describe the text as it was before the change and
    // could now hit other bytes.
    undo_.reset();  // the list was changed by other means
    const std::size_t size = list_.size();
    // The old offset is limited to the new size and then moved to the start of its line, since it
    // could now fall inside a character or a line end.
    caret_ = startOf(lineOf(std::min(caret_, size)));
    anchor_ = caret_;
    updateScrollBars();
    viewport()->update();
}

// Counts the rows on screen. After a final line end there is one more place for the caret: two
// lines that both end in CR LF make three rows. An empty list still has one row.
int LineListEdit::shownLines() const {
    const bool emptyLastPlace = list_.empty() || list_.endsWithLineEnd();
    return list_.count() + (emptyLastPlace ? 1 : 0);
}

// The end of the line before its CR LF. The empty last place, whose number equals the count, ends
// at the end of the text.
std::size_t LineListEdit::endOf(int line) const {
    return line < list_.count() ? startOf(line) + list_.line(line).size() : list_.size();
}

// From the end of a line the step goes over CR and LF together. At the end of the text the offset
// comes back unchanged, which deleteForward() takes as nothing to delete.
std::size_t LineListEdit::nextCharacter(std::size_t offset) const {
    const int line = lineOf(offset);
    if (offset < endOf(line)) {
        return offset + sequenceLength(list_.line(line), offset - startOf(line));
    }
    return line + 1 < shownLines() ? startOf(line + 1) : offset;
}

std::size_t LineListEdit::previousCharacter(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::size_t start = startOf(line);
    if (offset == start) {
        return line > 0 ? endOf(line - 1) : offset;
    }
    const std::string_view text = list_.line(line);
    // Tries 4, 3 and 2 bytes back and accepts a start only if its sequence reaches exactly to the
    // offset. In the bytes 61 C3 A9 with offset 3, three back finds a sequence of 1, two back
    // finds C3 with length 2, so the result is 1. A broken sequence is crossed one byte at a time.
    for (std::size_t length = std::min<std::size_t>(4, offset - start); length > 1; --length) {
        if (sequenceLength(text, offset - start - length) == length) {
            return offset - length;
        }
    }
    return offset - 1;
}

// Turns bytes into text for drawing, measuring, copying and the screen reader. Plain ASCII runs
// are appended whole for speed, and a byte that belongs to no valid sequence shows as one
// replacement character, so broken input stays visible and can be deleted.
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
        const std::size_t length = sequenceLength(bytes, at);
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

// The position is measured from the left edge of the unscrolled text, margin included; callers
// subtract the horizontal scroll value to get viewport coordinates.
int LineListEdit::xOf(std::size_t offset) const {
    const int line = lineOf(offset);
    const std::string_view text = list_.line(line);
    const std::size_t column = offset - startOf(line);
    if (isCellLaidOut(text)) {
        return kMargin + cellX(column, fontMetrics());
    }
    return kMargin + fontMetrics().horizontalAdvance(displayText(text.substr(0, column)));
}

// The inverse of xOf(), with the same unscrolled x. A position left of the first character gives
// the start of the line, one beyond the last gives its end.
std::size_t LineListEdit::offsetAtX(int line, int x) const {
    const std::size_t start = startOf(line);
    const std::string_view text = list_.line(line);
    if (isCellLaidOut(text)) {
        return start + cellColumnAt(text, x - kMargin, fontMetrics());
    }
    std::size_t offset = start;
    const std::size_t end = endOf(line);
    int left = kMargin;
    const QFontMetrics metrics = fontMetrics();
    while (offset < end) {
        const std::size_t next = offset + sequenceLength(text, offset - start);
        const int width =
            metrics.horizontalAdvance(displayText(text.substr(offset - start, next - offset)));
        // The caret goes before a character if x lies left of its middle. With the margin of 2 and
        // digits 7 wide, x = 4 is below 2 + 3 and stays before the first digit, while x = 5 goes
        // on to the second.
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
    // A row number equal to linesInSight() is still accepted, because that row may show in part at
    // the bottom.
    if (row < 0 || row > linesInSight()) {
        return {};
    }
    // At the end of a line there is no character to measure, so the average width stands in.
    const int x = xOf(offset) - horizontalScrollBar()->value();
    const int width = offset < endOf(line) ? xOf(nextCharacter(offset)) - xOf(offset)
                                           : fontMetrics().averageCharWidth();
    return {x, row * lineHeight(), std::max(1, width), lineHeight()};
}

std::size_t LineListEdit::offsetAt(QPoint point) const {
    // Points above or below the viewport give lines out of sight, down to the first and up to the
    // last. A drag outside therefore selects further lines, and moveCaret() scrolls to them.
    const int line =
        std::clamp(firstVisibleLine() + point.y() / std::max(1, lineHeight()), 0, shownLines() - 1);
    return offsetAtX(line, point.x() + horizontalScrollBar()->value());
}

std::string LineListEdit::selectedText() const {
    return list_.slice(selectionStart(), selectionEnd() - selectionStart());
}

// --- moving ------------------------------------------------------------------------------------

void LineListEdit::setCursorPosition(std::size_t position, bool keepAnchor) {
    position = std::min(position, list_.size());
    const int line = lineOf(position);
    // An offset between CR and LF moves back to the end of the line, so the caret does not split a
    // line end. In "2\r\n3" position 2 becomes 1.
    moveCaret(std::clamp(position, startOf(line), endOf(line)), keepAnchor);
}

// Expects a position at the start of a character or the end of a line; setCursorPosition() is the
// entry that corrects others in line ends and past the end.
void LineListEdit::moveCaret(std::size_t position, bool keepAnchor, bool keepColumn) {
    // Read before the caret moves, so that the screen reader also hears of a selection that this
    // move removes.
    const bool selectionBefore = hasSelection();
    caret_ = position;
    if (!keepAnchor) {
        anchor_ = position;
    }
    if (!keepColumn) {
        // A negative value means no column is remembered. Any move other than a vertical one
        // forgets it.
        preferredX_ = -1;
    }
    ensureCaretVisible();
    viewport()->update();
    announceCaret();
    if (selectionBefore || hasSelection()) {
        QAccessibleTextSelectionEvent event(this, static_cast<int>(selectionStart()),
                                            static_cast<int>(selectionEnd()));
        QAccessible::updateAccessibility(&event);
    }
}

void LineListEdit::announceCaret() {
    QAccessibleTextCursorEvent event(this, static_cast<int>(caret_));
    QAccessible::updateAccessibility(&event);
}

void LineListEdit::moveLines(int delta, bool keepAnchor) {
    // The x of the first vertical move is kept for those that follow. From x = 44 over a line that
    // ends at 16, the caret lands on that line's end, and the next step down aims at 44 again.
    if (preferredX_ < 0) {
        preferredX_ = xOf(caret_);
    }
    const int line = std::clamp(lineOf(caret_) + delta, 0, shownLines() - 1);
    moveCaret(offsetAtX(line, preferredX_), keepAnchor, true);
}

void LineListEdit::ensureCaretVisible() {
    // The ranges must fit the current text first, because a scroll bar limits a new value to its
    // range and the caret could stay out of sight after text was added.
    updateScrollBars();
    const int line = lineOf(caret_);
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value()) {
        vertical->setValue(line);
    } else if (line >= vertical->value() + linesInSight()) {
        vertical->setValue(line - linesInSight() + 1);
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = xOf(caret_);
    if (x - kMargin < horizontal->value()) {
        horizontal->setValue(x - kMargin);
    } else if (x + kMargin > horizontal->value() + viewport()->width()) {
        // The range is widened before the value is set, as a value above the maximum would be cut
        // down to it.
        horizontal->setRange(0, std::max(horizontal->maximum(), x + kMargin - viewport()->width()));
        horizontal->setValue(x + kMargin - viewport()->width());
    }
}

void LineListEdit::updateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, shownLines() - linesInSight()));
    vertical->setPageStep(linesInSight());
    // A line is never wrapped; the widest line in sight, or under the caret, sets the range.
    int widest = 0;
    // Read after the vertical range is set, since a shorter range may have pulled the value down.
    // Only the lines in sight are measured, so the cost does not grow with the list.
    const int first = firstVisibleLine();
    const int last = std::min(shownLines(), first + linesInSight() + 1);
    for (int line = first; line < last; ++line) {
        widest = std::max(widest, xOf(endOf(line)));
    }
    widest = std::max(widest, xOf(endOf(lineOf(caret_))));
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

// --- editing -----------------------------------------------------------------------------------

void LineListEdit::edit(std::size_t offset, std::size_t length, std::string_view text) {
    // A copy, because the undo step and the screen reader need the old text after the list has
    // changed. If nothing would change, the method ends before touching the undo step or the
    // caret.
    const std::string removed = list_.slice(offset, length);
    if (removed == text) {
        return;
    }
    editing_ = true;
    // Clears editing_ on every way out, also if the replacement throws; a flag left set would make
    // listChanged() ignore later changes.
    struct EndOfEdit {
        bool& editing;
        ~EndOfEdit() { editing = false; }
    } endOfEdit{editing_};
    list_.replaceText(offset, length, text);
    // Holds what reverses this edit: at the offset, replace as many bytes as were inserted with
    // the removed ones.
    undo_ = Undo{offset, removed, text.size()};
    if (!removed.empty()) {
        QAccessibleTextRemoveEvent event(
            this, static_cast<int>(offset),
            displayText(std::string_view(removed).substr(0, kMostAccessibleText)));
        QAccessible::updateAccessibility(&event);
    }
    if (!text.empty()) {
        QAccessibleTextInsertEvent event(this, static_cast<int>(offset),
                                         displayText(text.substr(0, kMostAccessibleText)));
        QAccessible::updateAccessibility(&event);
    }
    caret_ = anchor_ = offset + text.size();
    moveCaret(caret_, false);
}

// Replaces the selection, or inserts at the caret where there is none. Typing, Enter, pasting and
// the input method all end here.
void LineListEdit::typeText(const QString& text) {
    if (!readOnly_ && !text.isEmpty()) {
        edit(selectionStart(), selectionEnd() - selectionStart(), listBytes(text));
    }
}

// The caller must have checked readOnly_, as pressKey() does. At the start of a line the range
// from the end of the previous line is its CR LF, so the two lines are joined.
void LineListEdit::deleteBackward() {
    if (hasSelection()) {
        deleteSelection();
    } else if (const std::size_t before = previousCharacter(caret_); before != caret_) {
        edit(before, caret_ - before, {});
    }
}

void LineListEdit::deleteForward() {
    if (hasSelection()) {
        deleteSelection();
    } else if (const std::size_t after = nextCharacter(caret_); after != caret_) {
        edit(caret_, after - caret_, {});
    }
}

void LineListEdit::undo() {
    if (!canUndo()) {
        return;
    }
    // Copied because edit() overwrites undo_ while it still reads the text passed to it. If "7"
    // was typed over "13" at offset 5, this calls edit(5, 1, "13"), which records {5, "7", 2}; the
    // next undo puts "7" back.
    const Undo last = *undo_;
    const std::string reinserted = last.removed;
    edit(last.offset, last.insertedLength, reinserted);  // undoing an undo redoes, as in the system
}

void LineListEdit::cut() {
    if (!readOnly_ && hasSelection()) {
        // Copying comes first, since deleting leaves no selection to copy.
        copy();
        deleteSelection();
    }
}

void LineListEdit::copy() const {
    if (hasSelection()) {
        // The clipboard takes ownership of the new object.
        QApplication::clipboard()->setMimeData(
            new CopiedText(list_, selectionStart(), selectionEnd() - selectionStart()));
    }
}

void LineListEdit::paste() {
    typeText(QApplication::clipboard()->text());  // pasted text passes no filter
}

void LineListEdit::deleteSelection() {
    if (!readOnly_ && hasSelection()) {
        edit(selectionStart(), selectionEnd() - selectionStart(), {});
    }
}

void LineListEdit::selectAll() {
    anchor_ = 0;
    moveCaret(list_.size(), true);
}

// Selects up to the nearest space or tab on both sides, within the line. In "2 3 15" offset 4
// selects 4 to 6. Comparing bytes is enough for UTF-8, because space and tab never occur inside a
// multi-byte character.
void LineListEdit::selectWordAt(std::size_t offset) {
    const int line = lineOf(offset);
    const std::size_t lineStart = startOf(line);
    const std::string_view text = list_.line(line);
    std::size_t start = offset;
    std::size_t end = offset;
    auto isWordByte = [&](std::size_t at) {
        return text[at - lineStart] != ' ' && text[at - lineStart] != '\t';
    };
    while (start > startOf(line) && isWordByte(start - 1)) {
        --start;
    }
    while (end < endOf(line) && isWordByte(end)) {
        ++end;
    }
    anchor_ = start;
    moveCaret(end, true);
}

QMenu* LineListEdit::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    auto item = [&](const char* caption, bool enabled, auto action) {
        // The captions are looked up under Qt's own QLineEdit context, so they take the
        // translations Qt supplies for its edit fields.
        QAction* added = menu->addAction(QCoreApplication::translate("QLineEdit", caption));
        added->setEnabled(enabled);
        connect(added, &QAction::triggered, this, guarded(action));
        return added;
    };
    const bool editable = !readOnly_;
    item("&Undo", canUndo(), [this] { undo(); });
    menu->addSeparator();
    item("Cu&t", editable && hasSelection(), [this] { cut(); });
    item("&Copy", hasSelection(), [this] { copy(); });
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    item("&Paste", editable && clipboard != nullptr && clipboard->hasText(), [this] { paste(); });
    item("Delete", editable && hasSelection(), [this] { deleteSelection(); });
    menu->addSeparator();
    item("Select All", list_.size() != 0, [this] { selectAll(); });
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
    const std::size_t line = static_cast<std::size_t>(lineOf(caret_));
    switch (event->key()) {
        case Qt::Key_Left:
            moveCaret(previousCharacter(caret_), shift);
            break;
        case Qt::Key_Right:
            moveCaret(nextCharacter(caret_), shift);
            break;
        case Qt::Key_Up:
            moveLines(-1, shift);
            break;
        case Qt::Key_Down:
            moveLines(1, shift);
            break;
        case Qt::Key_PageUp:
            // The view scrolls by a page before the caret moves by as many lines, so the caret
            // keeps its row on screen except near the ends of the list.
            verticalScrollBar()->setValue(verticalScrollBar()->value() - linesInSight());
            moveLines(-linesInSight(), shift);
            break;
        case Qt::Key_PageDown:
            verticalScrollBar()->setValue(verticalScrollBar()->value() + linesInSight());
            moveLines(linesInSight(), shift);
            break;
        case Qt::Key_Home:
            moveCaret(control ? 0 : startOf(static_cast<int>(line)), shift);
            break;
        case Qt::Key_End:
            moveCaret(control ? list_.size() : endOf(static_cast<int>(line)), shift);
            break;
        case Qt::Key_Backspace:
            if (!readOnly_) {
                deleteBackward();
            }
            break;
        case Qt::Key_Delete:
            if (shift) {
                // No read-only check is needed here, as cut() makes its own; deleteForward() does
                // not.
                cut();
            } else if (!readOnly_) {
                deleteForward();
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
            // typeText() turns this into the list's CR LF.
            typeText(QStringLiteral("\n"));
            break;
        default:
            if (!control && !event->text().isEmpty() && event->text().at(0).isPrint()) {
                typeText(event->text());
            } else {
                // An ignored key goes on to the parent widget, so combinations with Ctrl and keys
                // without printable text are not swallowed.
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
            return !readOnly_;
        case Qt::ImCursorRectangle:
            // The rectangle is in viewport coordinates, while the input method expects those of
            // the whole control.
            return characterRect(caret_).translated(viewport()->pos());
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void LineListEdit::mousePressEvent(QMouseEvent* event) {
    // Other buttons leave caret and selection alone, so the context menu acts on what was selected
    // before the click.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
    runGuarded([&] { moveCaret(offsetAt(at), event->modifiers().testFlag(Qt::ShiftModifier)); });
}

void LineListEdit::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the buttons held down are tested. Keeping the
    // anchor makes the drag extend the selection from where it began.
    if (event->buttons().testFlag(Qt::LeftButton)) {
        const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
        runGuarded([&] { moveCaret(offsetAt(at), true); });
    }
}

void LineListEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
        runGuarded([&] { selectWordAt(offsetAt(at)); });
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
    const int last = std::min(shownLines(), first + linesInSight() + 1);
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
        drawLineText(painter, list_.line(line), baseline);
        // The whole line is drawn again in the highlight colour and clipped to the selection.
        // Drawing only the selected part could shift its glyphs against the rest.
        if (from < to) {
            const int left = xOf(from) - shift;
            painter.save();
            painter.setClipRect(QRect(left, top, xOf(to) - shift - left, height));
            painter.setPen(colours.color(QPalette::HighlightedText));
            drawLineText(painter, list_.line(line), baseline);
            painter.restore();
        }
    }
    if (hasFocus()) {
        const int line = lineOf(caret_);
        if (line >= first && line < last) {
            const int x = xOf(caret_) - shift;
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
    // Starts one cell to the left so that a character cut by the edge is drawn too. With cells of
    // 7, shift 700 and margin 2, x = 691 gives column 99, drawn at -5. At a width of 200 the end
    // is 99 + 28 + 2 = 129, and column 128 begins at 198, just inside.
    const std::size_t first = cellColumnAt(text, shift - kMargin - cellWidth(metrics), metrics);
    const std::size_t last =
        std::min(text.size(),
                 first + static_cast<std::size_t>(viewport()->width() / cellWidth(metrics)) + 2);
    for (std::size_t at = first; at < last;) {
        const std::size_t length = sequenceLength(text, at);
        painter.drawText(QPoint(kMargin - shift + cellX(at, metrics), baseline),
                         displayText(text.substr(at, length)));
        at += length;
    }
}

}  // namespace orvanta
