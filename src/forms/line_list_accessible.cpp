/*
 * Answers a screen reader's questions about the list control and tells the reader when something
 * changes. Qt makes the interface object through the installed factory; it keeps no text or
 * position of its own, but reads the control and its model at each call. Character offsets from
 * the reader are clamped and turned into byte offsets before they reach the control, and byte
 * offsets are turned back on the way out. The announce functions go the other way: the control
 * calls them once its model has changed, since they read the new state from it.
 */
#include "forms/line_list_accessible.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <climits>

#include "forms/line_list_edit.h"
#include "platform/accessible_text.h"
#include "platform/guard.h"

namespace orvanta {

namespace {

// The most text a screen reader gets in one answer or one change event: 4 MiB, some sixty
// databases of the default size (primes to 100,000, about 66 KB), far below what the
// accessibility bus carries in one message.
constexpr std::size_t kMostAccessibleText = std::size_t{4} << 20;

// Qt's accessibility calls count in int, so a larger offset stops at INT_MAX instead of wrapping
// to a negative one: 3,000,000,000 becomes 2,147,483,647.
int asOffset(std::size_t offset) {
    return static_cast<int>(std::min<std::size_t>(offset, INT_MAX));
}

// Offsets are characters of the shown text (Qt's UTF-16 units), the list's are bytes.
class LineListEditAccessible : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    using QAccessibleWidget::text;  // the text interface's text(start, end) hides it otherwise

    explicit LineListEditAccessible(LineListEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // The result travels as void*, so each cast must first pick the right base: the text
    // interfaces lie at other addresses in this object than QAccessibleWidget does, and a plain
    // `this` would make Qt call through the wrong table.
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

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelection()) {
            *start = characters(edit()->selectionStart());
            *end = characters(edit()->selectionEnd());
        }
    }
    int selectionCount() const override { return edit()->hasSelection() ? 1 : 0; }
    // The control has a single selection, so adding one replaces it.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Putting the caret where it already is, without extending, drops the selection and moves
    // nothing.
    void removeSelection(int) override { edit()->setCursorPosition(edit()->cursorPosition()); }
    // The first call sets the anchor, the second extends from it, so the caret ends up at `end`.
    void setSelection(int, int start, int end) override {
        edit()->setCursorPosition(bytes(start));
        edit()->setCursorPosition(bytes(end), true);
    }
    int cursorPosition() const override { return characters(edit()->cursorPosition()); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(bytes(position)); }

    // Clamps both ends, then cuts the range to kMostAccessibleText characters: text(0, 10000000)
    // on a longer list stops at 4,194,304. The sum `from + most` is formed only when the clamped
    // end lies beyond it, so it cannot overflow. A reversed range gives an empty slice.
    QString text(int start, int end) const override {
        const int from = clamp(start);
        const int most = static_cast<int>(kMostAccessibleText);
        const int to = clamp(end) - from > most ? from + most : clamp(end);
        const std::size_t first = bytes(from);
        const std::size_t last = to > from ? bytes(to) : first;
        return spokenText(LineListEdit::displayText(edit()->list().slice(first, last - first)));
    }
    int characterCount() const override { return asOffset(model().characterCount()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return unitText(UnitPlace::At, offset, type, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return unitText(UnitPlace::Before, offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return unitText(UnitPlace::After, offset, type, start, end);
    }

    // An empty rectangle, as for a line out of sight, is passed on unmapped; others go from
    // viewport to screen coordinates.
    QRect characterRect(int offset) const override {
        const QRect rect = edit()->characterRect(bytes(offset));
        return rect.isEmpty() ? rect
                              : QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return characters(edit()->offsetAt(edit()->viewport()->mapFromGlobal(point)));
    }
    // Scrolls by moving the caret, which the control keeps in view.
    void scrollToSubstring(int start, int) override { edit()->setCursorPosition(bytes(start)); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Both ends are converted before the edit, while they still fit the text. An end before the
    // start removes nothing: (5, 3) inserts at 5.
    void replaceText(int start, int end, const QString& text) override {
        if (!edit()->isReadOnly()) {
            const std::size_t from = bytes(start);
            const std::size_t to = std::max(from, bytes(end));
            runGuarded([&] { edit()->edit(from, to - from, text.toStdString()); });
        }
    }

private:
    LineListEdit* edit() const { return static_cast<LineListEdit*>(widget()); }
    const LineEditModel& model() const { return edit()->model(); }

    int clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }
    // Clamping comes before the cast, as a negative int would turn into a huge std::size_t.
    std::size_t bytes(int offset) const {
        return model().byteOffset(static_cast<std::size_t>(clamp(offset)));
    }
    int characters(std::size_t offset) const { return asOffset(model().characterOffset(offset)); }

    // unitAround must run first, as it fills in the range that text() then reads. For a unit above
    // the text limit, start and end still mark the whole unit though the text is cut.
    QString unitText(UnitPlace place, int offset, QAccessible::TextBoundaryType type, int* start,
                     int* end) const {
        unitAround(model().textUnits(), place, clamp(offset), type, start, end);
        return text(*start, *end);
    }
};

// Qt passes the class name from the meta-object, namespace included, so renaming the class or its
// namespace means changing this string too. Null leaves the object to Qt's other factories.
QAccessibleInterface* listAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String("orvanta::LineListEdit")) {
        return new LineListEditAccessible(static_cast<LineListEdit*>(object));
    }
    return nullptr;
}

}  // namespace

void installLineListAccessibility() {
    // Every control's constructor comes here; the static's initializer runs once, so the factory
    // is registered once.
    static const bool installed = (QAccessible::installFactory(listAccessibility), true);
    Q_UNUSED(installed);
}

void announceReplaced(LineListEdit* edit, const LineEditModel::Edit& change) {
    if (!QAccessible::isActive()) {
        return;  // no reader listens: the character count of a large list is not worth making
    }
    // The list already holds the new text here, but the bytes before the change are the same in
    // both, so this one position serves the removal and the insertion.
    const int at = asOffset(edit->model().characterOffset(change.offset));
    // A replacement is told as a removal, then an insertion at the same place. The removed text
    // can only come from `before`, the inserted only from the current list.
    if (change.removed > 0) {
        const std::string removed =
            change.before.slice(change.offset, std::min(change.removed, kMostAccessibleText));
        QAccessibleTextRemoveEvent event(edit, at, LineListEdit::displayText(removed));
        QAccessible::updateAccessibility(&event);
    }
    if (change.inserted > 0) {
        const std::string inserted = edit->model().list().slice(
            change.offset, std::min(change.inserted, kMostAccessibleText));
        QAccessibleTextInsertEvent event(edit, at, LineListEdit::displayText(inserted));
        QAccessible::updateAccessibility(&event);
    }
}

void announceCaret(LineListEdit* edit, bool selectionChanged) {
    if (!QAccessible::isActive()) {
        return;
    }
    const LineEditModel& model = edit->model();
    QAccessibleTextCursorEvent caret(edit, asOffset(model.characterOffset(model.caret())));
    QAccessible::updateAccessibility(&caret);
    if (selectionChanged) {
        QAccessibleTextSelectionEvent selection(
            edit, asOffset(model.characterOffset(model.selectionStart())),
            asOffset(model.characterOffset(model.selectionEnd())));
        QAccessible::updateAccessibility(&selection);
    }
}

// The flags set here name what changed, not the new values; a reader gets those from state(), so
// the model must be switched before this call. Both are named because state() always sets them
// opposite to each other.
void announceReadOnlyChanged(LineListEdit* edit) {
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent event(edit, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace orvanta
