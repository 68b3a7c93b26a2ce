// The platform layer's own parts: the message box, the guard every handler runs in, and the
// theme sounds the program's sound names stand for.
#include <QAccessible>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "../../src/app/failure_words.h"
#include "gui_support.h"
#include "platform/centring.h"
#include "platform/guard.h"
#include "platform/help_viewer.h"
#include "platform/message_dialog.h"
#include "platform/qt_platform.h"
#include "platform/theme_sounds.h"
#include "platform/translations.h"
#include "text/error.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

// findChildren returns buttons in the order of the object tree, so they are sorted by their left
// edge to get the order a user sees. x() is relative to the parent widget, so the comparison holds
// for buttons that share one parent.
QList<QPushButton*> buttonsInOrder(QWidget* box) {
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

// Presses the keys named in `keys`, e.g. "Tab Return", on whatever has the focus in `box`.
void pressKeys(QWidget* box, const QString& keys) {
    // Built once, on the first call. A name that is not in this map yields key 0 from value(), so
    // a new key name used in a test row needs its entry here.
    static const QMap<QString, Qt::Key> named{{"Tab", Qt::Key_Tab},
                                              {"Backtab", Qt::Key_Backtab},
                                              {"Return", Qt::Key_Return},
                                              {"Space", Qt::Key_Space},
                                              {"Escape", Qt::Key_Escape}};
    for (const QString& key : keys.split(QLatin1Char(' '))) {
        // The focus is looked up again for each key because Tab and Backtab move it: in "Tab
        // Return" the Return must reach the button that Tab has just focused. Without a focused
        // child the box itself gets the key.
        QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
        QTest::keyClick(target, named.value(key));
    }
}

// The text must match exactly, the mnemonic sign included, so the Help button is found as "&Help".
// The result is null when no button fits, and callers use it unchecked, so the box under test must
// have that button.
QPushButton* button(QWidget* box, const QString& text) {
    for (QPushButton* candidate : box->findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

// Stands in for a program that takes web addresses. QDesktopServices calls its handler by method
// name through the meta-object system, so open() has to be a slot of a QObject. A second call
// would replace the URL kept from the first.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QUrl opened;
public slots:
    void open(const QUrl& url) { opened = url; }
};

// Whether the process catches `signal` by now, as /proc tells.
bool catches(qint64 process, int signal) {
    // If the process is gone or the file cannot be opened, the loop below reads no line and the
    // answer is false, which lets a polling caller try again until its own timeout.
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The field is a hexadecimal mask in which signal n has bit n - 1. SIGTERM is 15, so its
        // bit is 14 and a mask of 4000 would mean that it alone is caught. stoull skips the blank
        // space after the colon.
        if (line.rfind("SigCgt:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

}  // namespace

// Most tests drive a real MessageDialog while ScriptedPlatform records what the program asks of
// the platform, such as "help 91" or "error ...". Others start the built programs as child
// processes, or use a real QtPlatform or HelpViewer. init() and cleanup() run around each test
// function and each data row, so no log entry passes from one row to the next.
class PlatformTest : public QObject {
    Q_OBJECT

private:
    // Outlives the single tests, which is why its log has to be emptied after each of them.
    ScriptedPlatform scripted;

    // Shows the box and lets `inside` act on it while it runs; returns its answer.
    int runBox(MessageDialog& box, const std::function<void()>& inside) {
        // Arranged before run(), which comes back only when the box has its answer. `inside`
        // therefore has to end the box itself, by a button, a key, close(), accept() or reject().
        whileModal(&box, inside);
        return box.run();
    }

private slots:
    // Installed anew for each row, since cleanup() takes the platform away again.
    void init() { setPlatform(&scripted); }

    // The check comes last because a failing QVERIFY returns from the function at once; placed
    // first, it would leave the log and the platform pointer to the next test.
    void cleanup() {
        scripted.takeLog();
        setPlatform(nullptr);
        QVERIFY(takeModalFaults().isEmpty());
    }

    void buttonsComeInTheirOrderWithTheirTexts() {
        // The box is never run here: its buttons, default button and title are all settled by the
        // constructor. The help context 7 plays no part in what is checked.
        MessageDialog box(QStringLiteral("Confirm"), MessageDialog::Icon::Question,
                          QStringLiteral("a"), ButtonOk | ButtonCancel | ButtonHelp, 7);
        QStringList texts;
        for (QPushButton* each : buttonsInOrder(&box)) {
            texts << each->text();
        }
        // The texts are compared as the buttons hold them, so Help carries its mnemonic sign while
        // OK and Cancel have none.
        QCOMPARE(texts, (QStringList{"OK", "Cancel", "&Help"}));
        QVERIFY(button(&box, QStringLiteral("OK"))->isDefault());
        QCOMPARE(box.windowTitle(), QStringLiteral("Confirm"));
    }

    void helpAsksForTheContextAndLeavesTheBoxOpen() {
        MessageDialog box(QStringLiteral("Error"), MessageDialog::Icon::Stop,
                          QStringLiteral("Chyba!!!\rNenalezen soubor Dats!"), ButtonOk | ButtonHelp,
                          91);
        // Noted inside the callback and checked after it. A QVERIFY in the lambda would return
        // from the lambda alone, leaving the box open and run() waiting.
        bool openAfterHelp = false;
        const int answer = runBox(box, [&] {
            // Two ways to the same help, the button and F1, so the log must hold "help 91" twice.
            // The OK click at the end is what finishes the box.
            QTest::mouseClick(button(&box, QStringLiteral("&Help")), Qt::LeftButton);
            QTest::keyClick(&box, Qt::Key_F1);
            openAfterHelp = box.isVisible();
            QTest::mouseClick(button(&box, QStringLiteral("OK")), Qt::LeftButton);
        });
        QVERIFY(openAfterHelp);
        QCOMPARE(answer, kAnswerOk);
        QCOMPARE(scripted.takeLog(), (QStringList{"help 91", "help 91"}));
    }

    void theLinesOfTheTextShowApart() {
        MessageDialog box(QStringLiteral("Error"), MessageDialog::Icon::Stop,
                          QStringLiteral("Chyba!!!\rProgram bude ukončen."), ButtonOk, 0);
        QStringList shown;
        // The box may have more labels than the one with the message, so the test asks whether one
        // of them holds the whole text, its carriage return turned into a line feed.
        for (QLabel* label : box.findChildren<QLabel*>()) {
            shown << label->text();
        }
        QVERIFY(shown.contains(QStringLiteral("Chyba!!!\nProgram bude ukončen.")));
    }

    void answers_data() {
        // In `action`, "close", "Esc" and "Enter" are handled by name, a "keys:" prefix introduces
        // a list for pressKeys(), and anything else is the text of the button to click.
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << unsigned(ButtonOk | ButtonCancel) << "OK" << kAnswerOk;
        QTest::newRow("Cancel") << unsigned(ButtonOk | ButtonCancel) << "Cancel" << kAnswerCancel;
        QTest::newRow("closed") << unsigned(ButtonOk | ButtonCancel) << "close" << kAnswerCancel;
        QTest::newRow("Esc with Cancel")
            << unsigned(ButtonOk | ButtonCancel) << "Esc" << kAnswerCancel;
        // With no Cancel button to stand for, Esc gives the answer of OK.
        QTest::newRow("Esc without Cancel")
            << unsigned(ButtonOk | ButtonHelp) << "Esc" << kAnswerOk;
        QTest::newRow("Enter") << unsigned(ButtonOk | ButtonCancel) << "Enter" << kAnswerOk;
        // The focused button is the one Enter and Space press.
        QTest::newRow("Tab, Enter")
            << unsigned(ButtonOk | ButtonCancel) << "keys:Tab Return" << kAnswerCancel;
        QTest::newRow("Tab, Space")
            << unsigned(ButtonOk | ButtonCancel) << "keys:Tab Space" << kAnswerCancel;
        // Tab moves from OK to Cancel and Backtab moves back, so Return presses OK again.
        QTest::newRow("Tab, Backtab, Enter")
            << unsigned(ButtonOk | ButtonCancel) << "keys:Tab Backtab Return" << kAnswerOk;
        // Here Tab lands on Help. Return asks for help and does not end the box, so the row needs
        // Escape to finish it, which answers OK for want of a Cancel button.
        QTest::newRow("Tab, Enter without Cancel")
            << unsigned(ButtonOk | ButtonHelp) << "keys:Tab Return Escape" << kAnswerOk;
    }

    void answers() {
        QFETCH(unsigned, buttons);
        QFETCH(QString, action);
        QFETCH(int, answer);
        MessageDialog box(QStringLiteral("Confirm"), MessageDialog::Icon::Question,
                          QStringLiteral("?"), buttons, 0);
        // The answer is compared after the box has ended, and the same goes for the log: what
        // counts is everything asked while the box was up.
        const int given = runBox(box, [&] {
            if (action == QLatin1String("close")) {
                box.close();
            } else if (action == QLatin1String("Esc")) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (action == QLatin1String("Enter")) {
                QTest::keyClick(&box, Qt::Key_Return);
            } else if (action.startsWith(QLatin1String("keys:"))) {
                // Drops the five characters of "keys:", so "keys:Tab Return" goes on as "Tab
                // Return".
                pressKeys(&box, action.mid(5));
            } else {
                QTest::mouseClick(button(&box, action), Qt::LeftButton);
            }
        });
        QCOMPARE(given, answer);
        const QStringList asked = scripted.takeLog();
        // The match is case-sensitive, so "Tab Backtab Return" does not count: it contains "tab
        // Return" with a small t. One row meets both conditions, "Tab, Enter without Cancel".
        if (action.contains(QLatin1String("Tab Return")) && (buttons & ButtonHelp)) {
            // Enter on the focused Help button asks for help and keeps the box open
            QCOMPARE(asked, QStringList{"help 0"});
        } else {
            QCOMPARE(asked, QStringList());  // a box asks nothing of its own
        }
    }

    void theDefaultFrameFollowsTheFocus() {
        MessageDialog box(QStringLiteral("Confirm"), MessageDialog::Icon::Question,
                          QStringLiteral("?"), ButtonOk | ButtonCancel | ButtonHelp, 5);
        // One entry per look at the box, holding the texts of the buttons that are default at that
        // moment.
        QStringList framed;
        auto record = [&] {
            QStringList now;
            for (QPushButton* each : buttonsInOrder(&box)) {
                if (each->isDefault()) {
                    now << each->text();
                }
            }
            // Joined with a plus sign so that two default buttons at once would show up as
            // "OK+Cancel", and none as an empty entry; either would differ from the single names
            // expected below.
            framed << now.join(QLatin1Char('+'));
        };
        runBox(box, [&] {
            record();
            pressKeys(&box, QStringLiteral("Tab"));
            record();
            pressKeys(&box, QStringLiteral("Tab"));
            record();
            // The third Tab passes the last button and wraps round to OK, which must get the
            // default frame back.
            pressKeys(&box, QStringLiteral("Tab"));
            record();
            // Ends the box; its answer does not matter to this test.
            box.reject();
        });
        QCOMPARE(framed, (QStringList{"OK", "Cancel", "&Help", "OK"}));
    }

    void aLongTextIsWrappedAndCutWithinTheScreen_data() {
        // The rows strain different limits: a long path without spaces, single lines of 100,000
        // and 10 million digits that offer no place to break, and 3000 one-character lines that
        // would make the box too tall rather than too wide.
        QTest::addColumn<QString>("text");
        const QString path = QStringLiteral("/home/uzivatel/") + QString(236, QLatin1Char('p'));
        QTest::newRow("a 255-character path")
            << QStringLiteral("Cannot create file \"%1\". Permission denied").arg(path);
        QTest::newRow("a 100,000-character line")
            << QStringLiteral("'%1' is not a valid integer value.")
                   .arg(QString(100000, QLatin1Char('7')));
        QTest::newRow("a 10 MB line") << QStringLiteral("'%1' is not a valid integer value.")
                                             .arg(QString(10'000'000, QLatin1Char('7')));
        QTest::newRow("many short lines") << QStringLiteral("1\r").repeated(3000);
    }

    void aLongTextIsWrappedAndCutWithinTheScreen() {
        QFETCH(QString, text);
        MessageDialog box(QStringLiteral("Error"), MessageDialog::Icon::Stop, text, ButtonOk, 0);
        // The available area leaves out panels and docks, so the box must keep clear of those as
        // well.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect shownAt;
        QRect okAt;
        runBox(box, [&] {
            // Measured while the box is up, since its place on the screen is settled by showing
            // it. frameGeometry() counts the window frame in, which has to fit on the screen too.
            shownAt = box.frameGeometry();
            QPushButton* ok = button(&box, QStringLiteral("OK"));
            // A button's own position is relative to its parent, so its corner is mapped to screen
            // coordinates before it can be compared with the screen.
            okAt = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            box.accept();
        });
        QVERIFY2(screen.contains(shownAt), qPrintable(QDebug::toString(shownAt)));
        // The OK button is checked by itself because a user who cannot reach it could not answer
        // the box with the mouse.
        QVERIFY(screen.contains(okAt));
        // The message is taken to be the longest text among the labels.
        QString longest;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text().size() > longest.size()) {
                longest = label->text();
            }
        }
        // Needed before the prefix check at the end: an empty text is a prefix of any text, so a
        // box showing nothing would pass there.
        QVERIFY(!longest.isEmpty());
        // The path row stays below 1000 characters and need not be cut. The other three are far
        // above it, the shortest being 3000 times "1\r", or 6000 characters, and must end with an
        // ellipsis.
        if (text.size() > 1000) {
            QVERIFY(longest.endsWith(QChar(0x2026)));  // cut, and shown to be cut
        }
        // displayLines() gives the full text the line ends a label uses, so the first 12
        // characters can be compared even where they contain line ends, as in the row of many
        // short lines.
        QVERIFY(displayLines(text).startsWith(longest.left(12)));  // the start shows as it stands
    }

    void everyContextOpensItsOwnTopicAtTheTopOfTheView() {
        // One viewer serves all the requests, so each jump starts from wherever the one before it
        // left the view.
        HelpViewer viewer;
        viewer.load(QStringLiteral(ORVANTA_HELP_SOURCE));
        // In the order a session might ask, back and forth, the last topics of the file included.
        for (int context : {91, 0, 1, 11, 12, 13, 14, 2, 21, 22, 23, 24, 3, 93, 92, 14, 0, 93}) {
            // A topic near the end of a page can have less text below it than the view is tall,
            // which makes it the hardest to bring to the top. The list therefore visits the
            // nineties from both directions.
            viewer.showContext(context);
            QCOMPARE(viewer.contextInSight(), context);
        }
        viewer.showContext(55);  // no such topic: the contents
        QCOMPARE(viewer.contextInSight(), 0);
    }

    void theProgramInItsBuildTreeFindsTheHelpFileOfThatTree() {
        // The help file is looked for in the folder of the built program, under the name HELP.HLP.
        const QString beside =
            QFileInfo(QStringLiteral(ORVANTA_PROGRAM)).absolutePath() + QStringLiteral("/HELP.HLP");
        QFile built(beside);
        QFile source(QStringLiteral(ORVANTA_HELP_SOURCE));
        // Both files must open before they are compared: two failed reads would both give empty
        // data and count as equal.
        QVERIFY(built.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        QCOMPARE(built.readAll(), source.readAll());
    }

    void theProgramLeavesQtsOwnOptionsAlone() {
        // Were the options read, Qt would end the program at once for want of that platform.
        QProcess program;
        // An option the program does not know has to be refused by the program itself, with its
        // own message and exit code 2, and not be taken up by Qt.
        program.start(QStringLiteral(ORVANTA_PROGRAM),
                      {QStringLiteral("-platform"), QStringLiteral("no-such-platform")});
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        // Only the start of the error output is fixed, so further lines after the message are
        // allowed.
        QVERIFY(program.readAllStandardError().startsWith(
            QByteArray("orvanta: unrecognized option '-platform'\n")));
    }

    // `orvanta FILE` and `orvanta-start FILE` make FILE, named from the folder they were started
    // in, the database in use: the settings name it once the program is up, and still after it
    // has ended.
    void aDatabaseNamedOnTheCommandLineIsTheOneInUse_data() {
        // The program keeps "Dats" in the folder it is started in. The launcher keeps it in
        // "orvanta" under XDG_DATA_HOME, which the test sets to its own "data" folder, hence
        // "data/orvanta/Dats".
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("settings");  // where "Dats" is, within the test's folder
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");  // of the database, within the test's folder
        const QString programs = QFileInfo(QStringLiteral(ORVANTA_PROGRAM)).absolutePath();
        const QStringList given{QStringLiteral("other/given.prv")};
        const QStringList dashed{QStringLiteral("--"), QStringLiteral("-weird")};
        QTest::newRow("the program") << programs + "/orvanta"
                                     << "Dats" << given << given[0];
        QTest::newRow("the launcher") << programs + "/orvanta-start"
                                      << "data/orvanta/Dats" << given << given[0];
        // After "--" the next word is the file, whatever it begins with.
        QTest::newRow("the program, a name after --") << programs + "/orvanta"
                                                      << "Dats" << dashed << dashed[1];
        QTest::newRow("the launcher, a name after --")
            << programs + "/orvanta-start"
            << "data/orvanta/Dats" << dashed << dashed[1];
    }

    void aDatabaseNamedOnTheCommandLineIsTheOneInUse() {
        QFETCH(QString, program);
        QFETCH(QString, settings);
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        TempFolder folder;
        // The settings first name another, valid database, so finding the given path on the first
        // line later proves that the argument replaced it.
        folder.put("Dats", "db.prv\r\n");
        folder.put("db.prv", "2\r\n");
        // Needed by the rows whose file is "other/given.prv"; the folder has to exist before the
        // file is put there.
        std::filesystem::create_directory(folder / "other");
        folder.put(name.toStdString(), "2\r\n3\r\n");
        // The argument is relative, but the settings are expected to hold the full path, as the
        // launcher's "Dats" lies in a different folder from the one the name starts from.
        const std::string given = folder / name.toStdString();
        const std::string dats = settings.toStdString();
        QProcess run;
        run.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps the launcher's files inside the test's folder and away from the data of the user
        // who runs the tests.
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           QString::fromStdString(folder / "data"));
        run.setProcessEnvironment(environment);
        run.start(program, arguments);
        QVERIFY(run.waitForStarted(5000));
        // Polls for up to 10 s, as the child process writes the file in its own time. The line end
        // is part of the comparison, so a longer path that merely starts the same would not pass.
        QTRY_VERIFY_WITH_TIMEOUT(folder.read(dats).starts_with(given + "\r\n"), 10000);
        run.terminate();  // ends as closing the main window does
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        // Read again because the program writes its settings once more as it ends. The first line
        // is everything before the first carriage return.
        const std::string written = folder.read(dats);
        QCOMPARE(written.substr(0, written.find('\r')), given);
    }

    void aLinkNoProgramTakesShowsItsAddress_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        QTest::newRow("web") << "http://orvanta.example.org"
                             << "http://orvanta.example.org";
        QTest::newRow("mail") << "mailto:orvanta@example.org"
                              << "orvanta@example.org";
    }

    void aLinkNoProgramTakesShowsItsAddress() {
        QFETCH(QString, target);
        QFETCH(QString, address);
        // A real platform in place of the scripted one, so that a failed opening shows an actual
        // box on the screen.
        QtPlatform real(QStringLiteral(ORVANTA_HELP_VIEWER), QStringLiteral(ORVANTA_HELP_SOURCE));
        QString shown;
        QTimer poll;  // reads and closes the box once it is up
        // openInShell() does not return while its box is open, so the timer has to read and close
        // the box from within the box's own event loop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // Stopped before the box is closed, so its text is collected once.
                poll.stop();
                for (QLabel* label : box->findChildren<QLabel*>()) {
                    // The texts of all labels are joined, so a label without text adds nothing to
                    // the comparison.
                    shown += label->text();
                }
                box->close();
            }
        });
        poll.start(10);
        real.openInShell(target);  // the offscreen platform has no program for any address
        QCOMPARE(shown, QStringLiteral("Odkaz se nepodařilo otevřít.\nAdresa: ") + address);

        LinkCatcher catcher;  // a program that takes web addresses: no box
        // The handler is for the http scheme and belongs to the whole process, so it is removed
        // again before the local catcher goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        real.openInShell(QStringLiteral("http://orvanta.example.org"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.opened, QUrl(QStringLiteral("http://orvanta.example.org")));
    }

    void theProgramEndsOnASignalWhileAStartBoxIsOpen_data() {
        // An empty value leaves db.prv missing, "pipe" makes it a named pipe, and "huge" gives it
        // more bytes than the program takes.
        QTest::addColumn<QString>("database");  // what db.prv is, if anything
        QTest::addColumn<int>("signal");
        QTest::addRow("box 92, SIGTERM") << "" << SIGTERM;
        QTest::addRow("database is a pipe, SIGHUP") << "pipe" << SIGHUP;
        QTest::addRow("database beyond the capacity, SIGINT") << "huge" << SIGINT;
    }

    void theProgramEndsOnASignalWhileAStartBoxIsOpen() {
        QFETCH(QString, database);
        QFETCH(int, signal);
        TempFolder folder;
        folder.put("Dats", "db.prv\r\n");
        if (database == QLatin1String("pipe")) {
            // Opening a pipe for reading normally waits until somebody writes to it, and nobody
            // does here. The program has to reach its box all the same.
            QCOMPARE(::mkfifo((folder / "db.prv").c_str(), 0600), 0);
        } else if (database == QLatin1String("huge")) {
            folder.put("db.prv", "2\r\n");
            // One byte more than 2^30, that is 1073741825 bytes. truncate() extends the file
            // without writing data, so the test needs neither the disk space nor the time.
            QCOMPARE(::truncate((folder / "db.prv").c_str(), (off_t{1} << 30) + 1), 0);  // sparse
        }
        QProcess program;
        program.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        program.start(QStringLiteral(ORVANTA_PROGRAM), {});
        QVERIFY(program.waitForStarted(5000));
        // A signal before the handlers are in place would end the program by itself.
        QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), signal), 10000);
        ::kill(static_cast<pid_t>(program.processId()), signal);
        // Noted before the clean-up: a program that did not end is killed first, and the failure
        // is reported afterwards, so no child process outlives the test.
        const bool ended = program.waitForFinished(10000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        QVERIFY2(ended, "the start-up box is still open");
        // Tells an orderly end from death by the signal, which QProcess would report as a crash
        // exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString dats = QString::fromStdString(folder.read("Dats"));
        // The whole file must be the database name followed by exactly six whole numbers, negative
        // ones allowed, each with its line end: the edges of the windows, written although the
        // user never got past the box.
        QVERIFY2(QRegularExpression(QStringLiteral("\\Adb\\.prv\r\n(-?\\d+\r\n){6}\\z"))
                     .match(dats)
                     .hasMatch(),
                 qPrintable(dats));
    }

    void theGuardShowsFailuresWithTheFullStopRuleAndSwallowsTheSilentAbort() {
        // True means that the handler ran through; a throw of whatever kind below gives false and
        // does not leave runGuarded().
        QVERIFY(runGuarded([] {}));
        QVERIFY(!runGuarded([] { throw notANumber("12a"); }));
        QVERIFY(!runGuarded(
            [] { throw WordedError(QStringLiteral("Zadaná databáze neexistuje!!!")); }));
        QVERIFY(!runGuarded([] { throw SilentAbort(); }));
        QVERIFY(!runGuarded([] { throw std::runtime_error("bad"); }));
        // Four throws but three entries, as SilentAbort shows nothing. A full stop is added to
        // "bad" and to the number message, while the text that already ends in exclamation marks
        // stays as it is.
        QCOMPARE(scripted.takeLog(),
                 (QStringList{"error '12a' is not a valid integer value.",
                              "error Zadaná databáze neexistuje!!!", "error bad."}));
    }

    // The box and orvanta-prv give every kind of failure the same English words; a "%1" or "%2"
    // in a path or a reason is taken as it stands.
    void theBoxWordsEachFailureAsOrvantaPrvDoes() {
        // The "%2" is in the path on purpose: filling a pattern one argument after another would
        // replace it with the next argument.
        const std::string path = "/d/50%2.prv";
        const std::pair<Error, QString> cases[] = {
            {notANumber("12a"), "'12a' is not a valid integer value"},
            {notANumber(""), "'' is not a valid integer value"},
            {Error(ErrorKind::OverCapacity), "Text exceeds memo capacity"},
            {Error(ErrorKind::DivisionByZero), "Division by zero"},
            {Error(ErrorKind::CannotOpen, path, {"No such file or directory", 2}),
             "Cannot open file \"/d/50%2.prv\". No such file or directory"},
            {Error(ErrorKind::CannotOpen, path, FileReason::notRegular()),
             "Cannot open file \"/d/50%2.prv\". Not a regular file"},
            {Error(ErrorKind::CannotCreate, path, {"100%1 full", 28}),
             "Cannot create file \"/d/50%2.prv\". 100%1 full"},
            {Error(ErrorKind::CannotCreate, path, {"", 1234}),
             "Cannot create file \"/d/50%2.prv\". System error 1234"},
            {Error(ErrorKind::WriteFailed), "Stream write error"},
        };
        // Both wordings are held against the same text, which carries no closing full stop. An
        // empty reason falls back to the error number, as in "System error 1234".
        for (const auto& [error, words] : cases) {
            QCOMPARE(describe(error), words);
            QCOMPARE(QString::fromStdString(inEnglish(error)), words);
        }
    }

    // A NUL would end the text on its way to the reader: it is read as the symbol for null.
    void theBoxTextIsWhatAScreenReaderReads_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("lines") << QStringLiteral("Chyba!!!\rNenalezen soubor Dats!")
                               << QStringLiteral("Chyba!!!\nNenalezen soubor Dats!");
        // The NUL must come out as the visible character U+2400, with the "x" and everything after
        // it still there.
        QTest::newRow("a NUL from a database line")
            << QStringLiteral("'2") + QChar(0) + QStringLiteral("x' is not a valid integer value.")
            << QString::fromUtf8("'2\u2400x' is not a valid integer value.");
    }

    void theBoxTextIsWhatAScreenReaderReads() {
        QFETCH(QString, text);
        QFETCH(QString, read);
        MessageDialog box(QStringLiteral("Error"), MessageDialog::Icon::Stop, text, ButtonOk, 91);
        QStringList names;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            // The accessible name is what assistive programs get for a label, so the text is
            // checked there and not in the label's own property.
            names << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
        QVERIFY2(names.contains(read), qPrintable(names.join('|')));
        // The box as a whole has to speak as well: its role marks it as an alert, its name is the
        // title, and its description is the full message.
        QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(whole->role(), QAccessible::AlertMessage);
        QCOMPARE(whole->text(QAccessible::Name), QStringLiteral("Error"));
        QCOMPARE(whole->text(QAccessible::Description), read);
    }

    void centringTakesHalfTheRoomLeftAndNeverGoesNegative() {
        // The room left is halved and rounded down: 1024 - 425 = 599 gives 299, and 768 - 141 =
        // 627 gives 313. A window of 425 on a screen of 300 would come to a negative edge and is
        // put at 0.
        QCOMPARE(centredEdge(1024, 425), 299);
        QCOMPARE(centredEdge(768, 141), 313);
        QCOMPARE(centredEdge(300, 425), 0);
    }

    void programSoundsStandForThemeEvents() {
        // The left side is a sound name as the program uses it, the right side the event name that
        // a desktop sound theme knows.
        QCOMPARE(ThemeSounds::themeEvent(QStringLiteral("Start")), "complete");
        QCOMPARE(ThemeSounds::themeEvent(QStringLiteral("SystemAsterisk")), "dialog-information");
        QCOMPARE(ThemeSounds::themeEvent(QStringLiteral("Default")), "bell");
        ThemeSounds sounds;
        sounds.play(QStringLiteral("Start"));  // without a sound device: silent, no failure
    }

    // Last: the translator stays installed.
    void qtsOwnDialogsSpeakTheUsersLanguage() {
        QVERIFY(installQtTranslations(QLocale(QLocale::Czech, QLocale::CzechRepublic)));
        // translate() returns the source text when no installed translator knows it, so any other
        // result shows that Qt's Czech texts are in use.
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != "Look in:");
    }
};

// The classes with Q_OBJECT are defined in this .cpp file and not in a header, so the moc file has
// to be included at the end, after their definitions.
ORVANTA_GUI_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
