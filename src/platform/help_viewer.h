// The help viewer's window: the help file, one topic per context number, each shown from the top
// of the view when it is asked for.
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where each context's anchor stands in the document.
    void findAnchors();
    // Room below the last topic, so that it too can stand at the top of the view.
    void keepRoomBelow();

    QMap<int, int> anchors_;
};

// The anchor name of a context number in the help file.
QString contextAnchor(int context);

}  // namespace orvanta
