/*
 * Shows an HTML help file and finds its topics by the numbers in their anchor names, for sighted
 * readers and screen readers alike. Loading a file maps each context number to its position in the
 * document; asking for a context changes the source's fragment, and the sourceChanged signal that
 * follows puts the caret at that topic. The position map and the caret tie the methods together,
 * so load has to come before showContext. The accessible classes in the first half read the same
 * document and use its positions as their text offsets. They present headings and links as
 * children, and pressing a link runs through followLink.
 */
#include "platform/help_viewer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/accessible_text.h"

namespace orvanta {

namespace {

// contextAnchor writes this prefix, and findAnchors and placeCaretAt read it back. The help file's
// anchors have to be named the same way, as in "context-12" for context 12.
constexpr QLatin1StringView kAnchorPrefix("context-");

// --- what a screen reader sees ------------------------------------------------------------------

// A heading or a link of the help text: its words as its name; a link's press goes where a click
// goes.
class HelpPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The start and end are positions in the viewer's document, the end just past the last
    // character. The part holds no text cursor, so these numbers do not follow a later change of
    // the text.
    HelpPartAccessible(HelpViewer* viewer, QAccessible::Role role, int start, int end, QString name,
                       QString href)
        : viewer_(viewer),
          role_(role),
          start_(start),
          end_(end),
          name_(std::move(name)),
          href_(std::move(href)) {}

    // A screen reader may still hold a part when the viewer is gone. The guarded pointer is null
    // by then, and the methods that use the viewer test it first.
    bool isValid() const override { return !viewer_.isNull(); }
    // A part is no QObject of its own, so Qt cannot find it by object. It is registered by hand in
    // parts() and reached by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return viewer_ ? viewer_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(viewer_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return name_;
        }
        return kind == QAccessible::Description && role_ == QAccessible::Link ? href_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!viewer_) {
            return {};
        }
        // The two caret rectangles, at the start and at the end, are joined into one area. They
        // are in viewport coordinates, while accessibility wants screen coordinates, hence the
        // mapping at the end.
        QTextCursor from(viewer_->document());
        from.setPosition(start_);
        QTextCursor to(viewer_->document());
        to.setPosition(end_);
        const QRect area = viewer_->cursorRect(from).united(viewer_->cursorRect(to));
        return QRect(viewer_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (role_ == QAccessible::Link) {
            state.focusable = true;
            state.linked = true;
        }
        return state;
    }
    // Only a link offers the action interface. A heading answers null here, so a screen reader
    // finds nothing to press on it, although the class implements the actions for both roles.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface && role_ == QAccessible::Link
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (viewer_ && action == pressAction()) {
            viewer_->followLink(href_);
        }
    }

private:
    QPointer<HelpViewer> viewer_;
    QAccessible::Role role_;
    int start_;
    int end_;
    QString name_;
    QString href_;
};

// The units of the help text: a character, a word as the document finds it, or else the
// paragraph (a line of the help is a paragraph) without its end.
class DocumentUnits : public TextUnitFinder {
public:
    explicit DocumentUnits(const QTextDocument& document) : document_(document) {}

    std::size_t characterCount() const override {
        // Qt counts the paragraph mark that ends every document, even an empty one. Without the
        // subtraction an empty text would have one character; with it the count is 0 and equals
        // the last valid caret position.
        return static_cast<std::size_t>(document_.characterCount() - 1);
    }
    TextSpan unitAt(std::size_t offset, TextUnit unit) const override {
        const std::size_t count = characterCount();
        offset = std::min(offset, count);
        // QTextCursor takes only a non-const document. The cursor here moves and selects but never
        // edits, so the document stays as it was.
        QTextCursor cursor(const_cast<QTextDocument*>(&document_));
        cursor.setPosition(static_cast<int>(offset));
        switch (unit) {
            case TextUnit::Whole:
                return {0, count};
            case TextUnit::Character:
                // At the very end of the text this gives an empty span: with 50 characters and
                // offset 50 it is 50 to 50.
                return {offset, std::min(offset + 1, count)};
            case TextUnit::Word:
                cursor.select(QTextCursor::WordUnderCursor);
                return {static_cast<std::size_t>(cursor.selectionStart()),
                        static_cast<std::size_t>(cursor.selectionEnd())};
            case TextUnit::Line:
                break;
        }
        const QTextBlock block = cursor.block();
        // A block's length includes its paragraph mark, which is left off: a block at 10 with
        // length 6 covers 10 to 15.
        return {static_cast<std::size_t>(block.position()),
                static_cast<std::size_t>(block.position() + block.length() - 1)};
    }
    // Finds the first unit that begins at the offset or after it. In "Help me" with offset 2, the
    // word at the offset is 0 to 4 and begins too early, so the cursor moves to the next word and
    // the answer is 5 to 7.
    TextSpan unitFrom(std::size_t offset, TextUnit unit) const override {
        const std::size_t count = characterCount();
        if (offset >= count) {
            return {count, count};
        }
        const TextSpan here = unitAt(offset, unit);
        if (here.start >= offset && here.end > here.start) {
            return here;
        }
        QTextCursor cursor(const_cast<QTextDocument*>(&document_));
        cursor.setPosition(static_cast<int>(offset));
        const auto move = unit == TextUnit::Word   ? QTextCursor::NextWord
                          : unit == TextUnit::Line ? QTextCursor::NextBlock
                                                   : QTextCursor::NextCharacter;
        // No further unit of this kind follows, so the answer is the empty span at the end of the
        // text, the same as for an offset past the end.
        if (!cursor.movePosition(move)) {
            return {count, count};
        }
        return unitAt(static_cast<std::size_t>(cursor.position()), unit);
    }

private:
    // Held by reference, so the document has to outlive the finder. unitText makes a new finder
    // for each call and drops it at once.
    const QTextDocument& document_;
};

// The help text as a document: its text to read, its headings and links as its parts.
class HelpViewerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    using QAccessibleWidget::text;  // the text interface's text(start, end) hides it otherwise

    explicit HelpViewerAccessible(HelpViewer* viewer)
        : QAccessibleWidget(viewer, QAccessible::Document) {}
    // The parts are registered with Qt by id and are not owned through this object, so they have
    // to be removed by hand when it goes.
    ~HelpViewerAccessible() override { forgetParts(); }
    Q_DISABLE_COPY_MOVE(HelpViewerAccessible)

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    int childCount() const override { return static_cast<int>(parts().size()); }
    // The list holds ids, and the interface is looked up at each call. An index out of range gives
    // null.
    QAccessibleInterface* child(int index) const override {
        const auto& all = parts();
        return index >= 0 && index < static_cast<int>(all.size())
                   ? QAccessible::accessibleInterface(all[static_cast<std::size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* part) const override {
        const auto& all = parts();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (QAccessible::accessibleInterface(all[i]) == part) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Offsets are the document's positions.
    QString text(int start, int end) const override {
        QTextCursor range = cursorAt(start);
        range.setPosition(clamp(end), QTextCursor::KeepAnchor);
        // Paragraph, line and table-cell marks are line ends to a reader.
        QString shown = range.selectedText();
        for (QChar& character : shown) {
            if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator ||
                character == QChar(0xFDD0) || character == QChar(0xFDD1)) {
                character = QLatin1Char('\n');
            }
        }
        return shown;
    }
    int characterCount() const override { return viewer()->document()->characterCount() - 1; }
    int cursorPosition() const override { return viewer()->textCursor().position(); }
    void setCursorPosition(int position) override { viewer()->setTextCursor(cursorAt(position)); }
    void selection(int index, int* start, int* end) const override {
        // A text view has one selection at most, so any index other than 0 reports an empty range,
        // 0 to 0.
        const QTextCursor cursor = viewer()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return viewer()->textCursor().hasSelection() ? 1 : 0; }
    // There is only ever one selection, so adding one replaces the one before.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Setting a cursor built from the position alone has no anchor apart from it, which drops the
    // selection and leaves the caret where it was.
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override {
        QTextCursor range = cursorAt(start);
        // The anchor stays at the start and the caret ends up at the end. Both are clamped first,
        // since QTextCursor does not accept positions outside the document.
        range.setPosition(clamp(end), QTextCursor::KeepAnchor);
        viewer()->setTextCursor(range);
    }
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
    QRect characterRect(int offset) const override {
        const QRect area = viewer()->cursorRect(cursorAt(offset));
        return QRect(viewer()->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return viewer()->cursorForPosition(viewer()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override {
        // The view is scrolled by way of the caret, so this call also moves the caret and drops a
        // selection.
        viewer()->setTextCursor(cursorAt(start));
        viewer()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    HelpViewer* viewer() const { return static_cast<HelpViewer*>(widget()); }
    // Both bounds are allowed: characterCount() is the caret position after the last character. In
    // an empty text every offset becomes 0.
    int clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }
    QTextCursor cursorAt(int offset) const {
        QTextCursor cursor(viewer()->document());
        cursor.setPosition(clamp(offset));
        return cursor;
    }

    QString unitText(UnitPlace place, int offset, QAccessible::TextBoundaryType type, int* start,
                     int* end) const {
        // The range comes back through start and end, and the text is then read from those same
        // two values, so the string and the reported offsets agree.
        unitAround(DocumentUnits(*viewer()->document()), place, clamp(offset), type, start, end);
        return text(*start, *end);
    }

    // The headings and links, in the order of the text, made when first asked for.
    const std::vector<QAccessible::Id>& parts() const {
        // The flag, not an empty list, tells that the search is done. A text without headings or
        // links is therefore not searched again at each call.
        if (partsMade_) {
            return parts_;
        }
        partsMade_ = true;
        struct Part {
            QAccessible::Role role;
            int start;
            int end;
            QString href;
        };
        std::vector<Part> found;
        for (QTextBlock block = viewer()->document()->begin(); block.isValid();
             block = block.next()) {
            // A heading is added before the fragments of its block are looked at, so a link inside
            // a heading follows it as a sibling, not as its child.
            if (block.blockFormat().headingLevel() > 0) {
                found.push_back({QAccessible::Heading,
                                 block.position(),
                                 block.position() + block.length() - 1,
                                 {}});
            }
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment piece = fragment.fragment();
                const QString href = piece.charFormat().anchorHref();
                const int end = piece.position() + piece.length();
                if (href.isEmpty()) {
                    continue;
                }
                // A link split by formatting (a bold word in it) stays one link.
                if (!found.empty() && found.back().role == QAccessible::Link &&
                    found.back().href == href && found.back().end == piece.position()) {
                    // Take a link with a bold second word, in pieces 10 to 14 and 14 to 19: the
                    // second begins where the first ended and has the same target, so one part
                    // from 10 to 19 remains. Links in neighbouring paragraphs stay apart, as the
                    // paragraph mark lies between them.
                    found.back().end = end;
                } else {
                    found.push_back({QAccessible::Link, piece.position(), end, href});
                }
            }
        }
        for (const Part& part : found) {
            auto* made = new HelpPartAccessible(viewer(), part.role, part.start, part.end,
                                                text(part.start, part.end).simplified(), part.href);
            // Registering hands the object to Qt's accessibility cache, which deletes it when
            // forgetParts gives back the id. Deleting it directly would leave a dangling entry in
            // the cache.
            parts_.push_back(QAccessible::registerAccessibleInterface(made));
        }
        return parts_;
    }
    void forgetParts() {
        for (QAccessible::Id id : parts_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        parts_.clear();
    }

    // Mutable because the parts are made on demand inside const methods such as childCount and
    // child.
    mutable bool partsMade_ = false;
    mutable std::vector<QAccessible::Id> parts_;
};

QAccessibleInterface* helpAccessibility(const QString& className, QObject* object) {
    // Qt asks each installed factory about every class name on an object's inheritance chain. Null
    // means this factory has no answer and lets Qt go on looking.
    if (className == QLatin1String("orvanta::HelpViewer")) {
        return new HelpViewerAccessible(static_cast<HelpViewer*>(object));
    }
    return nullptr;
}

}  // namespace

QString contextAnchor(int context) {
    return kAnchorPrefix + QString::number(context);
}

HelpViewer::HelpViewer(QWidget* parent) : QTextBrowser(parent) {
    // A static's initialiser runs once in the process, so a second viewer does not install the
    // factory again. The comma expression only gives the call a value to store.
    static const bool readable = (QAccessible::installFactory(helpAccessibility), true);
    Q_UNUSED(readable);
    setWindowTitle(QStringLiteral("Nápověda – Orvanta"));
    setOpenExternalLinks(true);
    // A caret the keys move, so that reading starts at the topic asked for.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    resize(640, 560);
    // The signal comes after the browser has scrolled to the anchor. It is sent for Back, Forward
    // and clicked links too, so the caret follows those as well as showContext.
    connect(this, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { placeCaretAt(url.fragment()); });
}

void HelpViewer::load(const QString& file) {
    if (QFileInfo::exists(file)) {
        // The type is given outright, so the file is read as HTML whatever its name ends in.
        setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
    } else {
        // The path is escaped, so a file name with "&" or "<" in it appears as written and is not
        // taken for markup. This page has no context anchors, and showContext then just scrolls to
        // the top.
        setHtml(QStringLiteral("<h2>Nápověda není k dispozici</h2><p>Soubor nápovědy "
                               "<b>%1</b> nebyl nalezen.</p>")
                    .arg(file.toHtmlEscaped()));
    }
    // Both calls work on the document just set, so they have to follow it: the positions belong to
    // the new text, and new content starts with a fresh frame format.
    findAnchors();
    keepRoomBelow();
    firstTopic_ = true;
}

// The HTML that the document writes back keeps only the first anchor, so the anchors are read from
// the character formats of the document itself.
void HelpViewer::findAnchors() {
    anchors_.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            for (const QString& name : fragment.fragment().charFormat().anchorNames()) {
                bool isNumber = false;
                // The number is read before the prefix is checked, so it counts only together with
                // that check: "chapter-12" also yields 12 here, as its prefix is just as long, but
                // is then refused. Where a context occurs twice, the first place in the text is
                // kept.
                const int context = name.mid(kAnchorPrefix.size()).toInt(&isNumber);
                if (name.startsWith(kAnchorPrefix) && isNumber && !anchors_.contains(context)) {
                    anchors_.insert(context, fragment.fragment().position());
                }
            }
        }
    }
}

void HelpViewer::keepRoomBelow() {
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    // The margin equals one view height. With a view of 500 and a last topic of 80, 580 lie below
    // the topic's start, so it can scroll up to the top edge.
    format.setBottomMargin(viewport()->height());
    document()->rootFrame()->setFrameFormat(format);
}

void HelpViewer::showContext(int context) {
    window()->show();  // a hidden browser only notes the anchor for later
    window()->raise();
    window()->activateWindow();
    // A context without a topic falls back to 0, the contents. With topics 0 and 10 in the file,
    // asking for 42 shows 0; where 0 is missing too, the view goes to the top.
    const int shown = anchors_.contains(context) ? context : 0;
    if (!anchors_.contains(shown)) {
        verticalScrollBar()->setValue(0);
    } else if (source().isValid()) {
        QUrl topic = source();
        topic.setFragment(contextAnchor(shown));
        // Only the fragment differs from the current source, so the browser scrolls without
        // reading the file again, and the positions in anchors_ still hold.
        setSource(topic, QTextDocument::HtmlResource);  // a step in the history, for Back
        if (std::exchange(firstTopic_, false)) {
            clearHistory();  // the history begins at the first topic, not at the bare file
        }
    } else {
        // Without a source no sourceChanged signal comes, so the caret is placed by hand.
        // Scrolling comes first, because placeCaretAt keeps the scroll position it finds.
        scrollToAnchor(contextAnchor(shown));
        placeCaretAt(contextAnchor(shown));
    }
}

void HelpViewer::placeCaretAt(const QString& anchor) {
    const QString prefix(kAnchorPrefix);
    bool isNumber = false;
    const int context = anchor.mid(prefix.size()).toInt(&isNumber);
    if (!anchor.startsWith(prefix) || !isNumber || !anchors_.contains(context)) {
        return;
    }
    QTextCursor caret(document());
    caret.setPosition(anchors_.value(context));
    // Setting the caret can scroll the view just far enough to show it, so the scroll position is
    // taken before and put back after.
    const int top = verticalScrollBar()->value();
    setTextCursor(caret);
    verticalScrollBar()->setValue(top);  // the topic stays at the top of the view
}

int HelpViewer::contextInSight() const {
    const int tolerance = fontMetrics().height() / 2;
    for (auto anchor = anchors_.cbegin(); anchor != anchors_.cend(); ++anchor) {
        QTextCursor cursor(document());
        cursor.setPosition(anchor.value());
        // cursorRect counts from the top of the viewport, so 0 is the top edge. With a font height
        // of 16 the tolerance is 8: a topic 5 above or below the edge counts, one 12 away does
        // not.
        if (std::abs(cursorRect(cursor).top()) <= tolerance) {
            return anchor.key();
        }
    }
    return -1;
}

void HelpViewer::followLink(const QString& href) {
    // A bare "#context-12" becomes the help file's own address with that fragment, and setSource
    // then moves the caret through sourceChanged. Addresses that are neither local nor relative go
    // to the desktop's handler.
    const QUrl target = source().resolved(QUrl(href));
    if (target.isLocalFile() || target.isRelative()) {
        setSource(target, QTextDocument::HtmlResource);
    } else {
        QDesktopServices::openUrl(target);
    }
}

bool HelpViewer::focusNextPrevChild(bool next) {
    // The browser looks for the next link from the end of a selection, or else from the start of
    // the text: one character up to the caret makes Tab go on from where the reader is.
    const QTextCursor caret = textCursor();
    // A selection already gives the browser a place to search from, so it is left alone.
    if (caret.hasSelection()) {
        return QTextBrowser::focusNextPrevChild(next);
    }
    QTextCursor from(document());
    const int at = caret.position();
    // With the caret at 30, Tab selects 29 to 30 and Shift+Tab 30 to 31. The limits keep both ends
    // inside the text, so at position 0 Tab starts from an empty selection.
    from.setPosition(next ? std::max(0, at - 1) : at);
    from.setPosition(next ? at : std::min(at + 1, document()->characterCount() - 1),
                     QTextCursor::KeepAnchor);
    setTextCursor(from);
    if (QTextBrowser::focusNextPrevChild(next)) {
        return true;
    }
    // The browser did not take the key, so the helper selection is removed and the reader's caret
    // comes back.
    setTextCursor(caret);
    return false;
}

int HelpViewer::contextAtCaret() const {
    // The match is exact: one character past the start of a topic already gives -1.
    return anchors_.key(textCursor().position(), -1);
}

void HelpViewer::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // The margin depends on the height of the view. If a view of 500 grew to 700 with the old
    // margin, a last topic of 80 would have only 580 below its start and could no longer reach the
    // top.
    keepRoomBelow();
}

}  // namespace orvanta
