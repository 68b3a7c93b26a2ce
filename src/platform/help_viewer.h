// The help text: the help file, one topic per context number, each shown from the top of the view
// with the caret at its start when it is asked for.
#pragma once

#include <QTextBrowser>

namespace orvanta {

class HelpViewer : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Shows the help file, or a page that says it is missing.
    void load(const QString& file);
    // Turns to the topic of the context, or to the contents where the file has no such topic, and
    // brings the window to the front.
    void showContext(int context);
    // The context whose topic begins at the top of the view; -1 when none does.
    int contextInSight() const;
    // Goes where a click on a link with this target goes.
    void followLink(const QString& href);
    // The context whose topic the caret stands at the start of; -1 when none.
    int contextAtCaret() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Where each context's anchor stands in the document.
    void findAnchors();
    // Room below the last topic, so that it too can stand at the top of the view.
    void keepRoomBelow();
    // Moves the caret to the start of the topic the anchor names, if it is one.
    void placeCaretAt(const QString& anchor);

    QMap<int, int> anchors_;
    bool firstTopic_ = true;
};

// The anchor name of a context number in the help file.
QString contextAnchor(int context);

}  // namespace orvanta
