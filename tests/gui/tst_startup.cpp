// Start-up and shutdown as in a run: the start-up states, the settings read at creation and
// written last at the end, and the help file's topics for every context the program asks for.
#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/UAbout.h"
#include "forms/UTest.h"
#include "forms/application.h"
#include "gui_support.h"
#include "platform/end_requests.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

// Windows has no POSIX signals, no named pipes in the file system and no file size limit: the rows
// that need them are POSIX's; its own requests to end come through the console and the session.
#ifndef _WIN32
// Files cannot grow past `bytes` while it lives: a save fails in the middle of its writing.
class FileSizeLimit {
public:
    // The order matters: writing past the limit raises SIGXFSZ, which by default ends the process.
    // With the signal ignored, the write fails with an error instead, and that is what the program
    // has to cope with.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // The soft limit alone is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    // Not copyable, since a copy would put the old limit back at the end of its own life, while
    // the first object is still meant to hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};
#endif

// Asks for the end as the desktop does: a signal, or the session manager's Quit (0).
void requestEnd(int signal) {
    // sendEvent() delivers the event before it returns, so the event may live on the stack.
    if (signal == 0) {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    } else {
        // The handler for the signal must be installed by now; the default action would end the
        // test process itself.
        std::raise(signal);
    }
}

// Asks for the end once a box is open, once; a box still open 5 s later is closed and noted.
class EndWhileABoxIsOpen {
public:
    // The timer fires in whichever event loop is running, including the one a modal box runs for
    // itself. That is how the request can arrive while the code that opened the box is still
    // waiting for it.
    explicit EndWhileABoxIsOpen(int signal) {
        QObject::connect(&poll_, &QTimer::timeout, [this, signal] {
            // Nothing is counted until a box is open, so the time limit starts with the box and
            // not with this object.
            if (QApplication::activeModalWidget() == nullptr) {
                return;
            }
            // The first tick that finds a box makes the request. Later ticks only count: at 10 ms
            // each, more than 500 of them make about 5 s.
            if (ticks_++ == 0) {
                requestEnd(signal);
            } else if (ticks_ > 500) {
                boxLingered = true;
                // Closing one window can uncover another modal one beneath it, so the loop goes on
                // until none is left. The test can then end and fail on `boxLingered` and not
                // hang.
                while (QWidget* modal = QApplication::activeModalWidget()) {
                    modal->close();
                }
            }
        });
        poll_.start(10);
    }

    bool asked() const { return ticks_ > 0; }
    bool boxLingered = false;

private:
    QTimer poll_;
    // Ticks that found a modal window open; zero means that the request was never made.
    int ticks_ = 0;
};

}  // namespace

// Each test builds a Session with its own files, scripts the answers to the boxes it expects,
// calls create() to make the windows and run() for the show handler and message loop, then
// destroy(), after which "Dats" has its final content. The scripted platform belongs to the
// session, so answers have to be queued between building it and the step that brings up the box.
class StartupTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Session> session;

    // To be used only once a test has set `session`, as the pointer is null before that.
    ScriptedPlatform& platform() { return session->platform; }

    // Runs the program's show handler and message loop; `whileRunning` acts once the main window
    // is up and must end the run.
    void run(const std::function<void()>& whileRunning = {}) {
        // Without an action, the run has to end by itself, as it does when the start-up has
        // already failed.
        if (whileRunning) {
            auto* poll = new QTimer(qApp);  // deleted with the application if the loop ends first
            QObject::connect(poll, &QTimer::timeout, [poll, whileRunning] {
                // The database window can come up modally before the main window. Waiting for both
                // conditions keeps the action from running while that window or a box is still
                // open.
                if (Rozklad->isVisible() && QApplication::activeModalWidget() == nullptr) {
                    // deleteLater() frees the timer only after control is back in the event loop,
                    // so this lambda stays valid to its end. stop() is needed as well:
                    // `whileRunning` may open modal windows whose own loops would otherwise fire
                    // the timer again.
                    poll->deleteLater();
                    poll->stop();
                    whileRunning();
                }
            });
            poll->start(10);
        }
        runForms();
    }

private slots:
    void cleanup() {
        // A test may fail before it has a session, and platform() would then follow a null
        // pointer.
        if (session) {
            QVERIFY2(platform().faults().isEmpty(), qPrintable(platform().faults().join('\n')));
            // An answer left in the script means that a box the test expected never came.
            QVERIFY(platform().scriptUsedUp());
        }
        // Destroyed before the last check, so faults noted during the destruction are still seen.
        session.reset();
        QVERIFY(takeModalFaults().isEmpty());
    }

    void withoutSettingsTheProgramEndsAtOnceAndWritesNothing() {
        // With false, the windows are not made until create() is called, which leaves time to
        // queue the answer for a box that comes up during the creation.
        session = std::make_unique<Session>(FolderFiles{{"db.prv", "2\r\n"}}, false);
        // The second argument has the Help button pressed before the box is answered, which is
        // where "help 91" in the log comes from.
        platform().answerBox(kAnswerOk, true);
        session->create();
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound SystemAsterisk",
                              "box Error 91 Chyba!!!\rNenalezen soubor Dats!\rProgram bude "
                              "ukončen. [Help]",
                              "help 91"}));
        QCOMPARE(Rozklad->StavSpusteni, 1);
        // The windows are all made even though the program is about to end, so code that reaches
        // for them at shutdown finds them.
        QVERIFY(Databaze && Test && About);
        run();  // returns without any action
        QVERIFY(Rozklad->isClosed());
        QVERIFY(!Rozklad->isVisible());
        session->destroy();
        // Checked after destroy(), because the shutdown is where the settings are otherwise
        // written.
        QVERIFY(!QFile::exists(QString::fromStdString(session->path("Dats"))));
    }

    void aMissingDatabaseShowsTheDatabaseWindowFirst() {
        session = std::make_unique<Session>(FolderFiles{{"Dats", "gone.prv\r\n"}}, false);
        platform().answerBox(kAnswerOk);
        session->create();
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound SystemAsterisk",
                              "box Error 92 Chyba v souboru Dats!\rJe třeba načíst databázi "
                              "prvočísel. [Help]"}));
        // State 2 leads to the database window before the main one; state 1 above ends the run,
        // and 0 in later tests is the normal start.
        QCOMPARE(Rozklad->StavSpusteni, 2);
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("Databáze nenačtena!"));
        QCOMPARE(Rozklad->NadpisLbl->caption().count('\r'), 1);

        // Starts as true, so the test also fails if the database window never opens and the
        // callback never runs.
        bool mainShownMeanwhile = true;
        // Queued before run(), since the box appears when the database window closes without a
        // database having been loaded.
        platform().answerBox(kAnswerOk);  // box 93
        whileModal(Databaze, [&] {
            mainShownMeanwhile = Rozklad->isVisible();
            Databaze->close();
        });
        run();
        QVERIFY(!mainShownMeanwhile);
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound SystemAsterisk",
                              "box Error 93 Zadaná databáze neexistuje!!!\rProgram bude nyní "
                              "ukončen. [Help]"}));
        QVERIFY(Rozklad->isClosed());
        session->destroy();
        // The first ten characters are the eight of "gone.prv" and its line end: the name of the
        // missing database stays in the settings. Window edges follow it.
        QCOMPARE(session->read("Dats").substr(0, 10), std::string("gone.prv\r\n"));
    }

    void aDatabaseOpenedAtStartIsHandedToTheMainWindow() {
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "gone.prv\r\n1\r\n2\r\n"}, {"real.prv", "2\r\n3\r\n5\r\n"}},
            false);
        platform().answerBox(kAnswerOk);
        session->create();
        // Chosen and arranged before run(), which opens the database window itself and does not
        // return until the run is over.
        platform().chooseFile(QString::fromStdString(session->path("real.prv")));
        whileModal(Databaze, [] {
            Databaze->Otevtvytvoenou1->trigger();
            Databaze->close();
        });
        run([] { Rozklad->close(); });  // comes only once the main window is shown
        QCOMPARE(Rozklad->StavSpusteni, 0);
        QCOMPARE(Rozklad->StavStb->text(), QString::fromStdString(session->path("real.prv")));
        QCOMPARE(std::string(Rozklad->PrvocislaMemo.text()), std::string("2\r\n3\r\n5\r\n"));
        // Only the first line has changed; the edges 1 and 2 are as stored. The file is read
        // before destroy(), which would write the current positions over them.
        QCOMPARE(session->read("Dats"), session->path("real.prv") + "\r\n1\r\n2\r\n");
    }

    // Paths are shown and kept as the system writes them (C:\\Users\\... on Windows): one the
    // dialog gives with forward slashes goes into the status bar and into Dats in that form, and
    // one an earlier build kept with forward slashes is still read and shown so.
    void pathsAreShownAndKeptInTheSystemsForm_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("settingsAfter");
#ifdef _WIN32
        const QByteArray systems("sub\\db.prv");
#else
        const QByteArray systems("sub/db.prv");
#endif
        const QByteArray earlier("sub/db.prv\r\n1\r\n2\r\n");
        // No file is chosen in this row: the database is found under its stored name, and the
        // settings keep the form they had.
        QTest::newRow("kept by an earlier build") << earlier << QString() << earlier;
        QTest::newRow("chosen in the dialog")
            << QByteArray("gone.prv\r\n1\r\n2\r\n") << "sub/db.prv" << systems + "\r\n1\r\n2\r\n";
    }

    void pathsAreShownAndKeptInTheSystemsForm() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, settingsAfter);
        session = std::make_unique<Session>(FolderFiles{{"Dats", settings.toStdString()}}, false);
        std::filesystem::create_directory(session->folder.path() / "sub");
        session->folder.put("sub/db.prv", "2\r\n3\r\n");
        // A chosen file goes with settings that name a missing database, so one box comes up
        // during create() and needs its answer first.
        if (!chosen.isEmpty()) {
            platform().answerBox(kAnswerOk);
        }
        session->create();
        if (!chosen.isEmpty()) {
            platform().chooseFile(chosen);
            whileModal(Databaze, [] {
                Databaze->Otevtvytvoenou1->trigger();
                Databaze->close();
            });
        }
        run([] { Rozklad->close(); });
        QCOMPARE(Rozklad->StavSpusteni, 0);
#ifdef _WIN32
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("sub\\db.prv"));
#else
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("sub/db.prv"));
#endif
        QCOMPARE(std::string(Rozklad->PrvocislaMemo.text()), std::string("2\r\n3\r\n"));
        // Just the expected length is compared, so the test says nothing about what may follow
        // those lines.
        QCOMPARE(session->read("Dats").substr(0, static_cast<std::size_t>(settingsAfter.size())),
                 settingsAfter.toStdString());
    }

    // A database named when the program starts becomes the one in use as an opened and handed
    // over file does; one that cannot be read shows its error and changes nothing else.
    void aDatabaseNamedAtStartBecomesTheDatabaseInUse_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("opened");
        const QString box92 = QStringLiteral(
            "box Error 92 Chyba v souboru Dats!\rJe třeba načíst databázi prvočísel. [Help]");
        // In `boxes`, "%1" stands for the full path, which is known only once the session has its
        // folder. The rows with `opened` false have it in their last entry.
        QTest::newRow("over the settings' database")
            << QByteArray("db.prv\r\n1\r\n2\r\n") << "given.prv" << QStringList{} << true;
        QTest::newRow("instead of a missing one")
            << QByteArray("gone.prv\r\n1\r\n2\r\n") << "given.prv"
            << QStringList{"sound SystemAsterisk", box92} << true;
        QTest::newRow("a file that cannot be read")
            << QByteArray("db.prv\r\n1\r\n2\r\n") << "missing.prv"
            << QStringList{"error Cannot open file \"%1\". " + asSentence(kNoSuchFile)} << false;
        // A file manager passes such a name: the settings could not keep it on one line.
        QTest::newRow("a name with a line end")
            << QByteArray("db.prv\r\n1\r\n2\r\n") << "a\nb.prv"
            << QStringList{"error Soubor\r%1\rmá v názvu konec řádku. Program jej nemůže použít "
                           "jako databázi."}
            << false;
    }

    void aDatabaseNamedAtStartBecomesTheDatabaseInUse() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, given);
        QFETCH(QStringList, boxes);
        QFETCH(bool, opened);
        // The file with a line end in its name really exists, so its row shows a refusal of the
        // name and not a failure to find the file.
        session = std::make_unique<Session>(FolderFiles{{"Dats", settings.toStdString()},
                                                        {"db.prv", "2\r\n"},
                                                        {"given.prv", "2\r\n3\r\n"},
                                                        {"a\nb.prv", "2\r\n3\r\n"}},
                                            false);
        const std::string path = session->path(given.toStdString());
        if (!opened) {
            // A line end in the name is shown as a sign.
            boxes.last() =
                boxes.last().arg(QString::fromStdString(path).replace('\n', QChar(0x23CE)));
        }
        // Entries that start with "box " need a scripted answer, while "error" and "sound" entries
        // do not. The row with the missing database has one such entry, the others none.
        for (qsizetype box = boxes.filter(QStringLiteral("box ")).size(); box > 0; --box) {
            platform().answerBox(kAnswerOk);
        }
        session->create();
        // Comes between the creation and the run: the windows exist, and a success here can still
        // turn the start-up state from 2 to 0.
        openDatabaseAtStart(path);
        // The log may hold other kinds of entries; only boxes, errors and sounds are compared, in
        // their order.
        QCOMPARE(platform().takeLog().filter(QRegularExpression("^(box|error|sound)")), boxes);
        run([] { Rozklad->close(); });  // the main window comes without the database window
        // A database given at start is kept by its full path, one from the settings by the
        // relative name written there.
        const std::string inUse = opened ? path : "db.prv";
        QCOMPARE(Rozklad->StavSpusteni, 0);
        QCOMPARE(Rozklad->StavStb->text(), QString::fromStdString(inUse));
        QCOMPARE(std::string(Rozklad->PrvocislaMemo.text()),
                 std::string(opened ? "2\r\n3\r\n" : "2\r\n"));
        QCOMPARE(Databaze->Cesta, inUse);
        // Loading the file must not count as a change made by the user.
        QCOMPARE(Databaze->Zmeneno, 0);
        // On success the first line alone is replaced and the edges stay. On failure the settings
        // must be the same byte for byte.
        QCOMPARE(session->read("Dats"), opened ? path + "\r\n1\r\n2\r\n" : settings.toStdString());
    }

    void aDatabaseNamedAtStartIsNotOpenedWithoutSettings() {
        session = std::make_unique<Session>(FolderFiles{{"given.prv", "2\r\n"}}, false);
        platform().answerBox(kAnswerOk);
        session->create();
        // Throws away the entries for the missing settings, so the empty log below speaks for
        // openDatabaseAtStart() alone.
        platform().takeLog();
        openDatabaseAtStart(session->path("given.prv"));
        QCOMPARE(platform().takeLog(), QStringList{});
        run();
        QVERIFY(Rozklad->isClosed());
        session->destroy();
        QVERIFY(!QFile::exists(QString::fromStdString(session->path("Dats"))));
    }

    void aWholeRunWritesTheFinalPositionsLast() {
        // Lines two to five are the edges of Rozklad and Databaze, six and seven belong to Test.
        // Here the sixth is empty and an eighth line, "kept", follows, to show what the writing
        // does with a gap and with a line it does not know.
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "db.prv\r\n100\r\n-20\r\n30\r\n40\r\n\r\n60\r\nkept\r\n"},
                        {"db.prv", databaseText(100)}},
            false);
        session->create();
        QCOMPARE(Rozklad->pos(), QPoint(100, -20));
        QCOMPARE(Databaze->pos(), QPoint(30, 40));
        run([] {
            Rozklad->move(430, 370);
            // Arranged before Nast1 is triggered: the trigger opens the database window modally
            // and returns when the window has closed, after which Ukonit1 ends the run.
            whileModal(Databaze, [] {
                Databaze->move(442, 210);
                Databaze->close();
            });
            Rozklad->Nast1->trigger();
            Rozklad->Ukonit1->trigger();
        });
        QCOMPARE(Databaze->pos(), QPoint(442, 210));
        // Taken before destroy(), while the window still exists.
        const QPoint test = Test->pos();  // never shown: where a new window stands
        session->destroy();
        // The main and database windows have their new places. The empty sixth line stays empty,
        // Test's y replaces the 60 on the seventh, "kept" survives on the eighth, and Test's x is
        // added as a ninth.
        QCOMPARE(QString::fromStdString(session->read("Dats")),
                 QStringLiteral("db.prv\r\n430\r\n370\r\n442\r\n210\r\n\r\n%1\r\nkept\r\n%2\r\n")
                     .arg(test.y())
                     .arg(test.x()));
    }

    void anEndFromOutsideWritesThePositionsAsClosingDoes_data() {
        QTest::addColumn<int>("signal");  // 0: the session manager ends the session
        QTest::addColumn<bool>("inDatabaseWindow");
        for (bool modal : {false, true}) {
            const char* where = modal ? " over the database window" : "";
#ifndef _WIN32
            QTest::addRow("SIGTERM%s", where) << SIGTERM << modal;
            QTest::addRow("SIGHUP%s", where) << SIGHUP << modal;
#endif
            QTest::addRow("end of session%s", where) << 0 << modal;
        }
    }

    void anEndFromOutsideWritesThePositionsAsClosingDoes() {
        QFETCH(int, signal);
        QFETCH(bool, inDatabaseWindow);
        // In place before the session and before any signal is raised. Without it, SIGTERM or
        // SIGHUP would end the test process.
        EndRequests endRequests(endRun);
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "db.prv\r\n"}, {"db.prv", databaseText(100)}}, false);
        session->create();
        const auto end = [signal] {
            if (signal == 0) {
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            } else {
                std::raise(signal);
            }
        };
        bool timedOut = false;
        // A way out if the request has no effect: after 5 s the run is ended from here and the
        // test fails on `timedOut` and does not hang. With Rozklad as the context, the call is
        // dropped if that window is gone first.
        QTimer::singleShot(5000, Rozklad, [&] {
            timedOut = true;
            endRun();
        });
        run([&] {
            Rozklad->move(430, 370);
            if (inDatabaseWindow) {
                // The request is made from inside the modal window's own loop, so both that window
                // and the run beneath it have to end.
                whileModal(Databaze, [&] {
                    Databaze->move(442, 210);
                    end();
                });
                Rozklad->Nast1->trigger();
            } else {
                end();
            }
        });
        QVERIFY(!timedOut);
        QVERIFY(Rozklad->isClosed());
#ifndef _WIN32
        // Signals during the shutdown are only noted: the process lives on and writes "Dats".
        std::raise(SIGTERM);
        std::raise(SIGHUP);
#endif
        session->destroy();
        const QStringList lines = QString::fromStdString(session->read("Dats")).split("\r\n");
        // Splitting at the line ends gives the database name, six edges and an empty piece after
        // the last line end.
        QCOMPARE(lines.size(), 8);  // seven lines, each with its line end
        QCOMPARE(lines.mid(0, 3), (QStringList{"db.prv", "430", "370"}));
        // The database window is moved in these rows only, so elsewhere its place is not known to
        // the test.
        if (inDatabaseWindow) {
            QCOMPARE(lines.mid(3, 2), (QStringList{"442", "210"}));
        }
    }

#ifndef _WIN32
    void aSignalWhileTheDatabaseWindowAsksForADatabaseAtStartEndsTheRun() {
        EndRequests endRequests(endRun);
        session = std::make_unique<Session>(FolderFiles{{ "Dats", "gone.prv\r\n" }}, false);
        platform().answerBox(kAnswerOk);  // box 92
        session->create();
        platform().takeLog();
        platform().answerBox(kAnswerOk);  // box 93: the hand-over still finds no database
        // The signal arrives while run() is still waiting for the start-up database window, before
        // the main window has been shown.
        whileModal(Databaze, [] { std::raise(SIGTERM); });
        bool timedOut = false;
        QTimer::singleShot(5000, Rozklad, [&] {
            timedOut = true;
            // Closes whatever is still modal, so a run that ignored the signal can finish and be
            // reported.
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        run();
        QVERIFY(!timedOut);
        QVERIFY(Rozklad->isClosed());
        session->destroy();
        // Seven line ends: the unchanged database name and six edges.
        QCOMPARE(QString::fromStdString(session->read("Dats")).count("\r\n"), 7);
    }
#endif

    void anEndRequestClosesTheBoxOpenAtThatMomentAndEndsTheRun_data() {
        QTest::addColumn<QString>("dats");
        QTest::addColumn<QString>("database");  // "pipe" makes db.prv a named pipe
        QTest::addColumn<bool>("atShutdown");   // else the box comes while the windows are made
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("datsAfter");  // a pattern for the whole file
        // Six whole numbers, each on its own line and possibly negative. The rows put the escaped
        // database name in front of it.
        const QString sixEdges = QStringLiteral("(-?\\d+\r\n){6}");
#ifndef _WIN32
        QTest::addRow("box 92, SIGTERM") << "gone.prv\r\n"
                                         << "" << false << SIGTERM << "gone\\.prv\r\n" + sixEdges;
        QTest::addRow("no number in Dats, SIGHUP") << "db.prv\r\nbad\r\n"
                                                   << "2\r\n"
                                                   << false << SIGHUP << "db\\.prv\r\n" + sixEdges;
        QTest::addRow("database is a pipe, SIGINT")
            << "db.prv\r\n"
            << "pipe" << false << SIGINT << "db\\.prv\r\n" + sixEdges;
#endif
        QTest::addRow("box 92, end of session") << "gone.prv\r\n"
                                                << "" << false << 0 << "gone\\.prv\r\n" + sixEdges;
#ifndef _WIN32
        // Nothing but the database line is expected afterwards: the save fails, and the old
        // content must survive it unharmed, without edges.
        QTest::addRow("Dats cannot be written at the end, SIGTERM")
            << "db.prv\r\n"
            << "2\r\n"
            << true << SIGTERM << "db\\.prv\r\n";
        QTest::addRow("Dats cannot be written at the end, end of session")
            << "db.prv\r\n"
            << "2\r\n"
            << true << 0 << "db\\.prv\r\n";
#endif
    }

    // The request ends the run at once, as closing the main window would there: no later box,
    // no database window at start, and "Dats" written only as the shutdown writes it.
    void anEndRequestClosesTheBoxOpenAtThatMomentAndEndsTheRun() {
        QFETCH(QString, dats);
        QFETCH(QString, database);
        QFETCH(bool, atShutdown);
        QFETCH(int, signal);
        QFETCH(QString, datsAfter);
        EndRequests endRequests(endRun);
        FolderFiles files{{"Dats", dats.toStdString()}};
        // A pipe is not a file with content, so it is left out here and made in the folder once
        // the session has created it.
        if (!database.isEmpty() && database != QLatin1String("pipe")) {
            files["db.prv"] = database.toStdString();
        }
        session = std::make_unique<Session>(files, false);
#ifndef _WIN32
        if (database == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(session->path("db.prv").c_str(), 0600), 0);
        }
#endif
        if (!atShutdown) {
            // The box must stay up and not be answered by the script, as EndWhileABoxIsOpen acts
            // only when it finds a modal window.
            platform().holdNextBox();
        }
        // Made before create(), because in most rows the box opens while create() is still
        // running.
        EndWhileABoxIsOpen end(signal);
        session->create();
        // In the shutdown rows no box may come during the creation; in the others the request must
        // have been made by the time create() returns.
        QCOMPARE(end.asked(), !atShutdown);
        if (atShutdown) {
            run([] { Rozklad->Ukonit1->trigger(); });
#ifndef _WIN32
            // Set after the run and just before the shutdown, so the final writing of "Dats" is
            // what hits the limit of one byte. The limit is lifted at the end of this block,
            // before the file is read.
            FileSizeLimit full(1);
#endif
            platform().holdNextBox();
            session->destroy();
            QVERIFY(end.asked());
        } else {
            run();  // returns at once: the run has ended
        }
        // Where destroy() has already been called, the window pointer may be null; otherwise the
        // main window must be closed.
        QVERIFY(Rozklad == nullptr || Rozklad->isClosed());
        session->destroy();
        QVERIFY2(!end.boxLingered, "a box or window stayed open after the end request");
        // Exactly one box or error in the whole run: the one that was open when the request came.
        // A second would mean that the program went on after it.
        const QStringList boxes =
            platform().entries(QStringLiteral("box")) + platform().entries(QStringLiteral("error"));
        QCOMPARE(boxes.size(), 1);
        platform().takeLog();
        // anchoredPattern() makes the expression cover the whole file, so extra lines before or
        // after it count as a failure.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(datsAfter))
                     .match(QString::fromStdString(session->read("Dats")))
                     .hasMatch(),
                 session->read("Dats").c_str());
    }

    void theLaunchersReasonIsShownInsteadOfARun() {
        session = std::make_unique<Session>(FolderFiles{}, false);
        // Without the variable nothing is reported, and the program may start as usual.
        QVERIFY(!reportStartFailure());
        const QString reason =
            QStringLiteral("Pracovní složka programu\n/x\npatří jinému uživateli.");
#ifdef _WIN32
        // As the starter hands it on: in UTF-16.
        _wputenv_s(L"ORVANTA_START_FAILURE", reason.toStdWString().c_str());
#else
        qputenv(kStartFailureVariable, reason.toUtf8());
#endif
        QVERIFY(reportStartFailure());
        // The reason is shown as the launcher worded it, with its line feeds and without an added
        // full stop.
        QCOMPARE(platform().takeLog(), (QStringList{"sound SystemAsterisk", "error " + reason}));
        QVERIFY(!qEnvironmentVariableIsSet(kStartFailureVariable));  // the help viewer's too
    }

    // Also run as a Wayland client of a headless compositor, where the windowing system itself
    // keeps the windows' places from the program.
    void aRunThatCannotPlaceWindowsKeepsTheStoredPositions() {
        const std::string stored = "db.prv\r\n300\r\n200\r\n500\r\n150\r\n600\r\n400\r\n";
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", stored}, {"db.prv", databaseText(100)}}, false);
        // Elsewhere the platform can place windows, so the scripted one is told to say that
        // positions are unknown.
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            platform().positionsKnown = false;
        }
        session->create();
        QStringList shown;
        // Notes the title before closing, so `shown` lists the windows in the order they came up.
        const auto closeWhenModal = [&shown](QWidget* window) {
            whileModal(window, [&shown, window] {
                shown << window->windowTitle();
                window->close();
            });
        };
        run([&] {
            whileModal(Databaze, [&] {
                shown << Databaze->windowTitle();
                // Each closer is set up right before the trigger that opens its window, since the
                // trigger does not return while the window is open.
                closeWhenModal(Test);
                Databaze->estprvosla1->trigger();
                closeWhenModal(About);
                Databaze->Oprogramu1->trigger();
                Databaze->close();
            });
            // This trigger runs the whole callback above: the database window, then Test and About
            // opened from it. About comes once more from the main window, which makes four titles.
            Rozklad->Nast1->trigger();
            closeWhenModal(About);
            Rozklad->Oprogramu1->trigger();
            Rozklad->Ukonit1->trigger();
        });
        QCOMPARE(shown,
                 (QStringList{"Databáze prvočísel", "Test prvočísla", "O programu", "O programu"}));
        QVERIFY(Rozklad->pos() != QPoint(300, 200));  // a place it could never know it has
        session->destroy();
        // All seven lines must be unchanged, although windows were opened and the run ended
        // normally: places the program cannot know must not replace the stored ones.
        QCOMPARE(session->read("Dats"), stored);
    }

    void windowsWithoutStoredEdgesAreCentredAtTheirFirstShowing() {
        // The main window has an x of 5 but an empty y, so it has no complete place and the 5 is
        // not used: both edges are centred on the 1024 by 768 screen.
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "db.prv\r\n5\r\n\r\n"}, {"db.prv", "2\r\n"}});
        Rozklad->show();
        const QSize size = Rozklad->frameGeometry().size();
        QCOMPARE(Rozklad->pos(), QPoint((1024 - size.width()) / 2, (768 - size.height()) / 2));
        // Once moved, the window must come back where the user left it; centring at each showing
        // would undo the move.
        Rozklad->move(3, 4);
        Rozklad->hide();
        Rozklad->show();
        QCOMPARE(Rozklad->pos(), QPoint(3, 4));
    }

    void aSettingsLineThatIsNoNumberSkipsTheRestOfThatCreation() {
        // The lines pair up as 7 and 8 for the main window, "bad" and 9 for the database window,
        // 11 and 12 for Test. The error stops the reading for the database window, while Test
        // still gets its own pair.
        session = std::make_unique<Session>(FolderFiles{
            {"Dats", "db.prv\r\n7\r\n8\r\nbad\r\n9\r\n11\r\n12\r\n"}, {"db.prv", "2\r\n"}});
        QCOMPARE(platform().takeLog(), QStringList{"error 'bad' is not a valid integer value."});
        QCOMPARE(Rozklad->pos(), QPoint(7, 8));
        QCOMPARE(Test->pos(), QPoint(11, 12));
        session->destroy();
        // At the end the window's real position takes the place of the line that was no number, so
        // the next start does not meet it again.
        QVERIFY(session->read("Dats").find("\r\nbad\r\n") == std::string::npos);
    }

    void everyHelpContextHasItsTopic() {
        session = std::make_unique<Session>();
        // A set, since many menu entries and controls can share one context and each topic needs
        // checking once.
        std::set<int> contexts{0, 2, 91, 92, 93};  // asked for by commands and boxes
        for (QWidget* window : std::initializer_list<QWidget*>{Rozklad, Databaze, Test, About}) {
            // The contexts are collected from the live windows and their children, so a control
            // added later with a new context is covered without a change here.
            for (QObject* object : window->findChildren<QObject*>()) {
                contexts.insert(helpContextOf(object));
            }
            contexts.insert(helpContextOf(window));
        }
        QFile file(QStringLiteral(ORVANTA_HELP_SOURCE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(file.readAll());
        for (int context : contexts) {
            // The closing quote is part of the search, so context 1 does not also count the topics
            // 11 to 14. Two topics with one name fail as well as none.
            QVERIFY2(help.count(QStringLiteral("name=\"context-%1\"").arg(context)) == 1,
                     qPrintable(QStringLiteral("no single topic for context %1").arg(context)));
        }
        // Guards the walk itself: if it found hardly any contexts, the loop above would pass
        // without having checked much.
        QVERIFY(contexts.size() >= 15);
    }

    // Box 91 comes when the program is started outside its data folder: its topic sends the
    // user to the menu entry or the launcher, and names that folder.
    void theMissingSettingsTopicGivesTheFixThatWorks() {
        QFile file(QStringLiteral(ORVANTA_HELP_SOURCE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(file.readAll());
        const qsizetype start = help.indexOf(QStringLiteral("name=\"context-91\""));
        // The topic reaches from its anchor to the next rule, so words in neighbouring topics can
        // neither satisfy nor spoil the checks.
        const QString topic = help.mid(start, help.indexOf(QStringLiteral("<hr>"), start) - start);
        for (const char* part :
             {"nabídky aplikací", "<b>orvanta-start</b>", "<i>~/.local/share/orvanta</i>",
              "<i>$XDG_DATA_HOME/orvanta</i>"}) {
            // On a failure the message names the missing part.
            QVERIFY2(topic.contains(QString::fromUtf8(part)), part);
        }
        QVERIFY(!topic.contains(QStringLiteral("instalační")));
    }
};

// Supplies the test program's entry point for this class; the moc file follows because StartupTest
// is declared in this .cpp file.
ORVANTA_GUI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
