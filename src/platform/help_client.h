// Opens the help file at a context number in the help viewer, a process of its own, so that the
// help stays readable while a modal window or message box blocks the program's own windows, and
// after the program has ended, until the person closes it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace orvanta {

class HelpClient : public QObject {
    Q_OBJECT

public:
    HelpClient(QString viewerProgram, QString helpFile, QObject* parent = nullptr);
    // Closes the link; the viewer stays open until the person closes it.
    ~HelpClient() override;
    Q_DISABLE_COPY_MOVE(HelpClient)

    // Turns the viewer this program started to the context, or starts one at it. Throws
    // WordedError with a message for the user where no viewer can be started or no link to it
    // can be made.
    void show(int context);

    // Whether the viewer this program started has linked and is still open.
    bool isLinked() const;
    // The process of the viewer started last, 0 before the first.
    qint64 viewerProcessId() const { return viewerPid_; }
    // The channel the viewer connects to, empty before the first viewer.
    QString channelName() const;

    // Where the channel may stand on this system, in the order tried: the system's temporary
    // folder, the user's runtime folder, then /tmp (on Windows a named pipe needs no folder).
    static QStringList channelPlaces();

private:
    void openChannel();
    void startViewer(int context);
    void takeConnection();
    void hearCandidate(QLocalSocket* candidate);
    void send(int context);

    QString viewerProgram_;
    QString helpFile_;
    // The viewer's link to the program, a local socket (a named pipe on Windows) of this instance.
    QLocalServer* channel_ = nullptr;
    // The viewer's end of it, once the viewer has proved to be the one this program started by
    // sending first the token it was given.
    QLocalSocket* link_ = nullptr;
    QByteArray token_;       // the token of the viewer now starting; empty once it has linked
    QElapsedTimer started_;  // when that viewer was started
    qint64 viewerPid_ = 0;
    int waiting_ = -1;  // a context asked for before the viewer had linked
};

// The environment variable that hands the viewer its token: unlike the command line, no other
// user can read a process's environment.
inline constexpr char kHelpTokenVariable[] = "ORVANTA_HELP_TOKEN";
// The longest line the link carries: a token or a context number and its line end.
inline constexpr qint64 kMostHelpLine = 128;

}  // namespace orvanta
