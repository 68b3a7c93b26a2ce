// Opens the help file at a context number in the help viewer, a process of its own, so that the
// help stays readable while a modal window or message box blocks the program's own windows.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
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
    void takeViewer();
    void send(int context);

    QString viewerProgram_;
    QString helpFile_;
    QProcess* viewer_ = nullptr;
    // The viewer's link to the program, a local socket (a named pipe on Windows) of this instance;
    // the viewer ends when it closes.
    QLocalServer* channel_ = nullptr;
    QLocalSocket* link_ = nullptr;
    int waiting_ = -1;  // a context asked for before the viewer had connected
};

}  // namespace orvanta
