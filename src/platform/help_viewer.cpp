#include "platform/help_viewer.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QUrl>

namespace orvanta {

namespace {

constexpr QLatin1StringView kAnchorPrefix("context-");

}  // namespace

QString contextAnchor(int context) {
    return kAnchorPrefix + QString::number(context);
}

HelpViewer::HelpViewer(QWidget* parent) : QTextBrowser(parent) {
    setWindowTitle(QStringLiteral("Nápověda – Orvanta"));
    setOpenExternalLinks(true);
    resize(640, 560);
}

void HelpViewer::load(const QString& file) {
    if (QFileInfo::exists(file)) {
        setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
    } else {
        setHtml(QStringLiteral("<h2>Nápověda není k dispozici</h2><p>Soubor nápovědy "
                               "<b>%1</b> nebyl nalezen.</p>")
                    .arg(file.toHtmlEscaped()));
    }
    findAnchors();
    keepRoomBelow();
}

// The HTML that the document writes back keeps only the first anchor, so the anchors are read from
// the character formats of the document itself.
void HelpViewer::findAnchors() {
    anchors_.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            for (const QString& name : fragment.fragment().charFormat().anchorNames()) {
                bool isNumber = false;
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
    format.setBottomMargin(viewport()->height());
    document()->rootFrame()->setFrameFormat(format);
}

void HelpViewer::showContext(int context) {
    show();  // a hidden browser only notes the anchor for later
    raise();
    activateWindow();
    const int shown = anchors_.contains(context) ? context : 0;
    if (anchors_.contains(shown)) {
        scrollToAnchor(contextAnchor(shown));
    } else {
        verticalScrollBar()->setValue(0);
    }
}

int HelpViewer::contextInSight() const {
    const int tolerance = fontMetrics().height() / 2;
    for (auto anchor = anchors_.cbegin(); anchor != anchors_.cend(); ++anchor) {
        QTextCursor cursor(document());
        cursor.setPosition(anchor.value());
        if (std::abs(cursorRect(cursor).top()) <= tolerance) {
            return anchor.key();
        }
    }
    return -1;
}

void HelpViewer::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    keepRoomBelow();
}

}  // namespace orvanta
