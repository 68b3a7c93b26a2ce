// Opens the help file at a context number in the help viewer, a process of its own, so that the
// help stays readable while a modal window or message box blocks the program's own windows.
#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace orvanta {

class HelpClient : public QObject {
    Q_OBJECT

public:
    HelpClient(QString viewerProgram, QString helpFile, QObject* parent = nullptr);
    ~HelpClient() override;

    // Starts the viewer at the context, or turns the running viewer to it.
    void show(int context);

private:
    QString viewerProgram_;
    QString helpFile_;
    QProcess* viewer_ = nullptr;
};

}  // namespace orvanta
