// Start-up and shutdown as in a run: the start-up states, the settings read at creation and
// written last at the end, and the help file's topics for every context the program asks for.
#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QTimer>

#include <csignal>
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

class StartupTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Session> session;

    ScriptedPlatform& platform() { return session->platform; }

    // Runs the program's show handler and message loop; `whileRunning` acts once the main window
    // is up and must end the run.
    void run(const std::function<void()>& whileRunning = {}) {
        if (whileRunning) {
            auto* poll = new QTimer(qApp);  // deleted with the application if the loop ends first
            QObject::connect(poll, &QTimer::timeout, [poll, whileRunning] {
                if (Rozklad->isVisible() && QApplication::activeModalWidget() == nullptr) {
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
        if (session) {
            QVERIFY2(platform().faults().isEmpty(), qPrintable(platform().faults().join('\n')));
            QVERIFY(platform().scriptUsedUp());
        }
        session.reset();
        QVERIFY(takeModalFaults().isEmpty());
    }

    void withoutSettingsTheProgramEndsAtOnceAndWritesNothing() {
        session = std::make_unique<Session>(FolderFiles{{"db.prv", "2\r\n"}}, false);
        platform().answerBox(kAnswerOk, true);
        session->create();
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound SystemAsterisk",
                              "box Error 91 Chyba!!!\rNenalezen soubor Dats!\rProgram bude "
                              "ukončen. [Help]",
                              "help 91"}));
        QCOMPARE(Rozklad->StavSpusteni, 1);
        QVERIFY(Databaze && Test && About);
        run();  // returns without any action
        QVERIFY(Rozklad->isClosed());
        QVERIFY(!Rozklad->isVisible());
        session->destroy();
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
        QCOMPARE(Rozklad->StavSpusteni, 2);
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("Databáze nenačtena!"));
        QCOMPARE(Rozklad->NadpisLbl->caption().count('\r'), 1);

        bool mainShownMeanwhile = true;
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
        QCOMPARE(session->read("Dats").substr(0, 10), std::string("gone.prv\r\n"));
    }

    void aDatabaseOpenedAtStartIsHandedToTheMainWindow() {
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "gone.prv\r\n1\r\n2\r\n"}, {"real.prv", "2\r\n3\r\n5\r\n"}},
            false);
        platform().answerBox(kAnswerOk);
        session->create();
        platform().chooseFile(QString::fromStdString(session->path("real.prv")));
        whileModal(Databaze, [] {
            Databaze->Otevtvytvoenou1->trigger();
            Databaze->close();
        });
        run([] { Rozklad->close(); });  // comes only once the main window is shown
        QCOMPARE(Rozklad->StavSpusteni, 0);
        QCOMPARE(Rozklad->StavStb->text(), QString::fromStdString(session->path("real.prv")));
        QCOMPARE(std::string(Rozklad->PrvocislaMemo.text()), std::string("2\r\n3\r\n5\r\n"));
        QCOMPARE(session->read("Dats"), session->path("real.prv") + "\r\n1\r\n2\r\n");
    }

    void aWholeRunWritesTheFinalPositionsLast() {
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "db.prv\r\n100\r\n-20\r\n30\r\n40\r\n\r\n60\r\nkept\r\n"},
                        {"db.prv", databaseText(100)}},
            false);
        session->create();
        QCOMPARE(Rozklad->pos(), QPoint(100, -20));
        QCOMPARE(Databaze->pos(), QPoint(30, 40));
        run([] {
            Rozklad->move(430, 370);
            whileModal(Databaze, [] {
                Databaze->move(442, 210);
                Databaze->close();
            });
            Rozklad->Nast1->trigger();
            Rozklad->Ukonit1->trigger();
        });
        QCOMPARE(Databaze->pos(), QPoint(442, 210));
        const QPoint test = Test->pos();  // never shown: where a new window stands
        session->destroy();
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
            QTest::addRow("SIGTERM%s", where) << SIGTERM << modal;
            QTest::addRow("SIGHUP%s", where) << SIGHUP << modal;
            QTest::addRow("end of session%s", where) << 0 << modal;
        }
    }

    void anEndFromOutsideWritesThePositionsAsClosingDoes() {
        QFETCH(int, signal);
        QFETCH(bool, inDatabaseWindow);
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
        QTimer::singleShot(5000, Rozklad, [&] {
            timedOut = true;
            endRun();
        });
        run([&] {
            Rozklad->move(430, 370);
            if (inDatabaseWindow) {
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
        // Signals during the shutdown are only noted: the process lives on and writes "Dats".
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        session->destroy();
        const QStringList lines = QString::fromStdString(session->read("Dats")).split("\r\n");
        QCOMPARE(lines.size(), 8);  // seven lines, each with its line end
        QCOMPARE(lines.mid(0, 3), (QStringList{"db.prv", "430", "370"}));
        if (inDatabaseWindow) {
            QCOMPARE(lines.mid(3, 2), (QStringList{"442", "210"}));
        }
    }

    void aSignalWhileTheDatabaseWindowAsksForADatabaseAtStartEndsTheRun() {
        EndRequests endRequests(endRun);
        session = std::make_unique<Session>(FolderFiles{{"Dats", "gone.prv\r\n"}}, false);
        platform().answerBox(kAnswerOk);  // box 92
        session->create();
        platform().takeLog();
        platform().answerBox(kAnswerOk);  // box 93: the hand-over still finds no database
        whileModal(Databaze, [] { std::raise(SIGTERM); });
        bool timedOut = false;
        QTimer::singleShot(5000, Rozklad, [&] {
            timedOut = true;
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        run();
        QVERIFY(!timedOut);
        QVERIFY(Rozklad->isClosed());
        session->destroy();
        QCOMPARE(QString::fromStdString(session->read("Dats")).count("\r\n"), 7);
    }

    // Also run as a Wayland client of a headless compositor, where the windowing system itself
    // keeps the windows' places from the program.
    void aRunThatCannotPlaceWindowsKeepsTheStoredPositions() {
        const std::string stored = "db.prv\r\n300\r\n200\r\n500\r\n150\r\n600\r\n400\r\n";
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", stored}, {"db.prv", databaseText(100)}}, false);
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            platform().positionsKnown = false;
        }
        session->create();
        QStringList shown;
        const auto closeWhenModal = [&shown](QWidget* window) {
            whileModal(window, [&shown, window] {
                shown << window->windowTitle();
                window->close();
            });
        };
        run([&] {
            whileModal(Databaze, [&] {
                shown << Databaze->windowTitle();
                closeWhenModal(Test);
                Databaze->estprvosla1->trigger();
                closeWhenModal(About);
                Databaze->Oprogramu1->trigger();
                Databaze->close();
            });
            Rozklad->Nast1->trigger();
            closeWhenModal(About);
            Rozklad->Oprogramu1->trigger();
            Rozklad->Ukonit1->trigger();
        });
        QCOMPARE(shown,
                 (QStringList{"Databáze prvočísel", "Test prvočísla", "O programu", "O programu"}));
        QVERIFY(Rozklad->pos() != QPoint(300, 200));  // a place it could never know it has
        session->destroy();
        QCOMPARE(session->read("Dats"), stored);
    }

    void windowsWithoutStoredEdgesAreCentredAtTheirFirstShowing() {
        session = std::make_unique<Session>(
            FolderFiles{{"Dats", "db.prv\r\n5\r\n\r\n"}, {"db.prv", "2\r\n"}});
        Rozklad->show();
        const QSize size = Rozklad->frameGeometry().size();
        QCOMPARE(Rozklad->pos(), QPoint((1024 - size.width()) / 2, (768 - size.height()) / 2));
        Rozklad->move(3, 4);
        Rozklad->hide();
        Rozklad->show();
        QCOMPARE(Rozklad->pos(), QPoint(3, 4));
    }

    void aSettingsLineThatIsNoNumberSkipsTheRestOfThatCreation() {
        session = std::make_unique<Session>(FolderFiles{
            {"Dats", "db.prv\r\n7\r\n8\r\nbad\r\n9\r\n11\r\n12\r\n"}, {"db.prv", "2\r\n"}});
        QCOMPARE(platform().takeLog(), QStringList{"error 'bad' is not a valid integer value."});
        QCOMPARE(Rozklad->pos(), QPoint(7, 8));
        QCOMPARE(Test->pos(), QPoint(11, 12));
        session->destroy();
        QVERIFY(session->read("Dats").find("\r\nbad\r\n") == std::string::npos);
    }

    void everyHelpContextHasItsTopic() {
        session = std::make_unique<Session>();
        std::set<int> contexts{0, 2, 91, 92, 93};  // asked for by commands and boxes
        for (QWidget* window : std::initializer_list<QWidget*>{Rozklad, Databaze, Test, About}) {
            for (QObject* object : window->findChildren<QObject*>()) {
                contexts.insert(helpContextOf(object));
            }
            contexts.insert(helpContextOf(window));
        }
        QFile file(QStringLiteral(ORVANTA_HELP_SOURCE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString help = QString::fromUtf8(file.readAll());
        for (int context : contexts) {
            QVERIFY2(help.count(QStringLiteral("name=\"context-%1\"").arg(context)) == 1,
                     qPrintable(QStringLiteral("no single topic for context %1").arg(context)));
        }
        QVERIFY(contexts.size() >= 15);
    }
};

ORVANTA_GUI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
