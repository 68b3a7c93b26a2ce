// The database window driven through its menu, keys and button: opening and saving, the three
// modes, building and extending, the hand-over to the main window at every closing, and lists far
// longer than the window.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <memory>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/UAbout.h"
#include "forms/UTest.h"
#include "forms/application.h"
#include "forms/colours.h"
#include "gui_support.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

// Takes the length from the view, so the bytes need no terminating zero and a zero byte among them
// would not cut a comparison short.
QString text(std::string_view chars) {
    return QString::fromUtf8(chars.data(), static_cast<qsizetype>(chars.size()));
}

// Reads the lines behind the view rather than what is painted, so the kind of each line end and a
// missing last one count in comparisons.
QString listText() {
    return text(Databaze->PrvocislaMemo.text());
}

// The main window keeps a list of its own, and the two may differ on purpose: a build after an
// opened file leaves "2 3 5 7" in the database window while the main window receives the file's "2
// 3".
QString mainListText() {
    return text(Rozklad->PrvocislaMemo.text());
}

// Compared with the label's caption(). Its line breaks are lone carriage returns, so the same
// words with \n or \r\n would not match.
const QString kDescription = QStringLiteral(
    "DATABÁZE PRVOČÍSEL\r"
    "má za úkol generovat prvočísla v rozmezí, které si vyberete.\r"
    "Zadejte prosím číslo, kam až se mají prvočísla zjišťovat, poté stiskněte\r"
    "tlačítko Vypiš. Berte však na vědomí, že čím méně čísel požadujete,\r"
    "tím méně času to zabere.");
// A complete entry of the platform's log, prefix included, so a box of another kind with the same
// words fails too. A "sound SystemAsterisk" entry comes just before it.
const QString kEditWarning = QStringLiteral(
    "box Warning 0 Volnou editací databáze může být zanesena\r"
    "chyba, například číslo, které není prvočíslem.\rOpravdu chcete pokračovat?");
// Expected when the window closes while its path names a file that does not exist. The main window
// is closed after this box, so tests that provoke it queue one more OK.
const QString kMissingBox =
    QStringLiteral("box Error 93 Zadaná databáze neexistuje!!!\rProgram bude nyní ukončen. [Help]");
// Appears in the window's status bar and not in a box: no answer has to be queued for it, and it
// leaves no entry in the log.
const QString kRefusal = QStringLiteral("Zadané číslo musí být větší než maximální číslo databáze");

// A settings file naming `database`, and that database.
FolderFiles withDatabase(const std::string& database) {
    return {{"Dats", "db.prv\r\n"}, {"db.prv", database}};
}

// Runs `action` once `window` is shown and no modal window is open, in the event loop that
// the caller enters next; if that never comes, the main window is closed to end the loop.
void onceShown(QWidget* window, const std::function<void()>& action) {
    auto* poll = new QTimer(qApp);  // deleted with the application if the loop ends first
    // Counts the polls. The lambda is not mutable and captures by copy, so the number has to live
    // behind a pointer to survive from one timeout to the next.
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, window, action] {
        const bool ready = window->isVisible() && QApplication::activeModalWidget() == nullptr;
        // With a poll every 10 ms, 500 fruitless ones amount to about five seconds before giving
        // up.
        if (ready || ++*waited > 500) {
            // Stopped before the action runs: an action that enters an event loop of its own would
            // otherwise let the timer fire again and start the action a second time.
            poll->stop();
            poll->deleteLater();
            if (ready) {
                action();
            } else {
                Rozklad->close();
            }
        }
    });
    poll->start(10);
}

}  // namespace

// Each test drives the global windows of a fresh run made by start(). The usual pattern is to
// queue the answers and file names first, trigger a command, then compare the platform's log, the
// fields of the windows and the files in the session's folder. Commands run synchronously, so a
// reply queued after the trigger comes too late. takeLog() also empties the log, which is why many
// tests call it just before the step they look at. A slot ending in _data supplies the rows for
// the slot of the same name.
class DatabaseWindowTest : public QObject {
    Q_OBJECT

private:
    // Owns the folder, the scripted platform and the windows of one run. start() replaces it, so a
    // pointer to a control fetched before a second start() must be fetched again, as the test of
    // keys in the list does with PrvocislaView.
    std::unique_ptr<Session> session;

    // The platform lives inside the session, so a session must exist whenever this is called;
    // cleanup() checks for one first.
    ScriptedPlatform& platform() { return session->platform; }

    // A run in a folder with `files`; `boxesAtStart` start-up boxes are answered OK.
    void start(const FolderFiles& files, int boxesAtStart = 0) {
        // The old run has to be gone before the next begins. Assigning the new session directly
        // would construct it while the old one was still alive, because the assignment destroys
        // the old object last.
        session.reset();
        // The windows are created by the separate create() call below. The gap between the two is
        // where answers are queued for boxes that come up during creation.
        session = std::make_unique<Session>(files, false);
        for (int i = 0; i < boxesAtStart; ++i) {
            platform().answerBox(kAnswerOk);
        }
        session->create();
    }

    // Shows the window non-modally and active, so its shortcuts fire and the focus can be seen.
    void showDatabaze() {
        // A failing check here returns from this helper only, not from the test that called it;
        // the test goes on, already marked as failed.
        QVERIFY(showActive(Databaze));
        // Discards what was logged so far, start-up entries included, so that a test's first
        // comparison sees just its own commands.
        platform().takeLog();
    }

    // Shows the window modally, runs `action` inside the modal loop and closes the window, so its
    // hide handler runs.
    void showModalDoing(const std::function<void()>& action = {}) {
        Databaze->hide();  // a window shown without modality would stay so
        // Registered before the window is shown, because ShowModal() comes back only after the
        // window has closed. The action and the closing therefore have to be waiting when the
        // modal loop starts.
        whileModal(Databaze, [action] {
            if (action) {
                action();
            }
            Databaze->close();
        });
        Databaze->ShowModal();
    }

    // Finds one of the three commands that ask for confirmation by its visible text, so that data
    // rows can name it. A row must spell the text exactly, accents included: another name yields
    // null, and answer() triggers whatever it is given.
    static QAction* menuItem(const QString& name) {
        for (QAction* item : {Databaze->Nov1, Databaze->Rozit1, Databaze->Editovat1}) {
            if (item->text() == name) {
                return item;
            }
        }
        return nullptr;
    }

    // The reply goes in first because trigger() runs the command at once and the box is asked for
    // before trigger() returns.
    void answer(int reply, QAction* item) {
        platform().answerBox(reply);
        item->trigger();
    }

    // "Nová" confirmed, the bound typed, Enter.
    void buildNew(const QString& bound) {
        answer(kAnswerOk, Databaze->Nov1);
        typeBound(bound);
    }

    // Sends real key presses and Enter instead of setting the text, so the bound takes the same
    // way as a user's. It needs the field enabled, which "Nová" or "Rozšířit" has to have done
    // beforehand.
    void typeBound(const QString& bound) {
        Databaze->CisloEdit->setFocus();
        // Without this the digits would join what the field already holds, its initial 0 or the
        // bound of an earlier build.
        Databaze->CisloEdit->clear();
        typeKeys(Databaze->CisloEdit, bound);
        QTest::keyClick(Databaze->CisloEdit, Qt::Key_Return);
        QCoreApplication::processEvents();  // the list's display follows after the work
    }

    // Checks the enabling and the picture together, as the item has one icon for each state. QIcon
    // has no comparison operator, but copies of one icon share a cache key, so equal keys mean
    // that the very same picture was assigned.
    void expectRozsiritEnabled(bool enabled) {
        QCOMPARE(Databaze->Rozit1->isEnabled(), enabled);
        const QIcon& expected = enabled ? Databaze->Enlarge1 : Databaze->EnlargeDis1;
        QCOMPARE(Databaze->Rozit1->icon().cacheKey(), expected.cacheKey());
    }

    // The state the hide handler leaves behind after a closing, whatever went on in the window.
    // Whether the entry field is enabled is left out on purpose: hiding does not change that, and
    // it stays as the last command left it.
    void expectResetForNextShowing() {
        QCOMPARE(Databaze->StavStb->text(), QString());
        QCOMPARE(Databaze->CisloEdit->text(), QStringLiteral("0"));
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QCOMPARE(Databaze->PocatekLbl->text(), QString());
        QVERIFY(Databaze->PrvocislaView->isReadOnly());
    }

private slots:
    // Gives every test a run on the default files, whose database holds the 25 primes up to 100.
    // Tests that need other files call start() again and so throw this run away.
    void init() {
        start(defaultFiles());
        platform().takeLog();
    }

    // Runs after failed tests as well. The platform's faults are read while the session still
    // exists, and the session may already be absent, since the menu bar test destroys its own.
    void cleanup() {
        if (session) {
            QVERIFY2(platform().faults().isEmpty(), qPrintable(platform().faults().join('\n')));
        }
        session.reset();
        // Asked after the session is destroyed, so that faults noted while the windows were being
        // torn down count too.
        QVERIFY(takeModalFaults().isEmpty());
    }

    // --- creation ---------------------------------------------------------------------------

    // In every style this system has, the window's menu bar is as tall as the style draws it and
    // shows its menus, none folded behind the bar's extension button.
    void theMenuBarShowsItsMenusInEveryStyle_data() {
        // The rows come from the styles installed where the test runs, so their number differs
        // from system to system.
        QTest::addColumn<QString>("style");
        for (const QString& style : QStyleFactory::keys()) {
            QTest::newRow(qPrintable(style)) << style;
        }
    }

    void theMenuBarShowsItsMenusInEveryStyle() {
        QFETCH(QString, style);
        // Style and environment variable are both changed for this run and both put back at the
        // end; otherwise the tests that follow would run in whichever style came last.
        const QString before = systemStyle();
        const QByteArray overrideBefore = qgetenv("QT_STYLE_OVERRIDE");
        qputenv("QT_STYLE_OVERRIDE", style.toUtf8());
        QApplication::setStyle(QStyleFactory::create(style));
        applyProgramStyle();
        start(defaultFiles());
        QMenuBar* bar = Databaze->MainMenu1;
        // heightForWidth() is the height the style needs for the bar at its present width. A bar
        // lower than that would have its menus clipped.
        QVERIFY(bar->height() >= bar->heightForWidth(bar->width()));
        for (QAction* menu : bar->actions()) {
            // A null rectangle lies inside nothing, so a menu that was given no place in the bar
            // fails here just like one that reaches past its edge.
            QVERIFY2(bar->rect().contains(bar->actionGeometry(menu)), qPrintable(menu->text()));
        }
        // The windows go before the former style returns, so none of this run's widgets lives
        // through the second change.
        session.reset();
        qputenv("QT_STYLE_OVERRIDE", overrideBefore);
        QApplication::setStyle(QStyleFactory::create(before));
        applyProgramStyle();
    }

    void creationCopiesTheMainListAndCountsIt_data() {
        QTest::addColumn<QString>("dats");
        QTest::addColumn<QString>("database");  // null: no database file
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("status");
        QTest::newRow("primes to 100")
            << "db.prv\r\n"
            << QString::fromStdString(databaseText(100)) << 0
            << QString::fromStdString(databaseText(100)) << "25 prvočísel od 0 do 97 ze souboru";
        // The file's last line has no line end, yet the expected list has one: copying from the
        // main list ends every line. Opening a file through the menu does not do this and keeps
        // the last line as it is.
        QTest::newRow("no final line end") << "db.prv\r\n"
                                           << "2\r\n3\r\n5" << 0 << "2\r\n3\r\n5\r\n"
                                           << "3 prvočísel od 0 do 5 ze souboru";
        // With no last line to name, the status has nothing between its two blanks. "Rozšířit"
        // must be disabled then, as there is no number to extend from.
        QTest::newRow("empty file") << "db.prv"
                                    << "" << 0 << ""
                                    << "0 prvočísel od 0 do  ze souboru";
        // The null string keeps the test from creating db.prv at all, and the one box is the
        // start-up complaint about the absent database.
        QTest::newRow("missing file") << "missing.prv\r\n"
                                      << QString() << 1 << ""
                                      << "0 prvočísel od 0 do  ze souboru";
    }

    void creationCopiesTheMainListAndCountsIt() {
        QFETCH(QString, dats);
        QFETCH(QString, database);
        QFETCH(int, boxes);
        QFETCH(QString, list);
        QFETCH(QString, status);
        FolderFiles files{{"Dats", dats.toStdString()}};
        // Null and empty mean different things here: null leaves the file out, while an empty
        // string still creates a file of no bytes.
        if (!database.isNull()) {
            files["db.prv"] = database.toStdString();
        }
        start(files, boxes);
        // 1 is the value before any command has set a start. "Nová" changes it to 2 and "Rozšířit"
        // to the number on the last line, so tests recognise an untouched builder by it.
        QCOMPARE(Databaze->builder().Kandidat, 1);
        QCOMPARE(Databaze->Zmeneno, 0);
        QCOMPARE(listText(), list);
        QCOMPARE(Databaze->StavStb->text(), status);
        QCOMPARE(QString::fromStdString(Databaze->Cesta), dats.section(QLatin1Char('\r'), 0, 0));
        expectRozsiritEnabled(!list.isEmpty());
        QVERIFY(!Databaze->CisloEdit->isEnabled());
        QCOMPARE(Databaze->CisloEdit->text(), QStringLiteral("0"));
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QCOMPARE(Databaze->PocatekLbl->text(), QString());
        QVERIFY(Databaze->PrvocislaView->isReadOnly());
        QCOMPARE(Databaze->NadpisLbl->caption(), kDescription);
        QCOMPARE(Databaze->windowTitle(), QStringLiteral("Databáze prvočísel"));
        QCOMPARE(Databaze->client()->size(), QSize(394, 452));
        QVERIFY(!(Databaze->windowFlags() & Qt::WindowMinimizeButtonHint));
    }

    void creationPlacesTheWindowFromTheSettings_data() {
        QTest::addColumn<QString>("positions");  // settings lines 1 to 4
        QTest::addColumn<QPoint>("expected");    // (-1, -1): centred; a top of -1: not looked at
        QTest::addColumn<QStringList>("log");
        QTest::newRow("stored") << "\r\n\r\n40\r\n50\r\n" << QPoint(40, 50) << QStringList();
        // An empty left edge is enough to centre the window in both directions; the stored top of
        // 50 is then not used.
        QTest::newRow("left empty") << "\r\n\r\n\r\n50\r\n" << QPoint(-1, -1) << QStringList();
        // A negative number is a valid position and not a sign for "not stored", so the window may
        // stand partly off the screen.
        QTest::newRow("negative") << "\r\n\r\n-20\r\n0\r\n" << QPoint(-20, 0) << QStringList();
        // The top is not applied; the stored left stays and nothing centres the window.
        QTest::newRow("bad top") << "\r\n\r\n40\r\ny\r\n"
                                 << QPoint(40, -1)
                                 << QStringList{"error 'y' is not a valid integer value."};
    }

    void creationPlacesTheWindowFromTheSettings() {
        QFETCH(QString, positions);
        QFETCH(QPoint, expected);
        QFETCH(QStringList, log);
        start({{"Dats", "db.prv\r\n" + positions.toStdString()}, {"db.prv", databaseText(10)}});
        QCOMPARE(platform().takeLog(), log);
        // Checked in every row, so a position that cannot be read must not keep the list from
        // being loaded: the primes up to 10 are 2, 3, 5 and 7.
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("4 prvočísel od 0 do 7 ze souboru"));
        showDatabaze();
        // The size of the frame is known only once the window is shown, so the centred position is
        // worked out here and not in the data. On the 1024 by 768 screen assumed, a frame 400 wide
        // would start at (1024 - 400) / 2 = 312.
        if (expected == QPoint(-1, -1)) {
            const QSize frame = Databaze->frameGeometry().size();
            expected = QPoint((1024 - frame.width()) / 2, (768 - frame.height()) / 2);
        } else if (expected.y() == -1) {
            // Takes the window's own top as the expected one, which leaves the left edge as the
            // only coordinate this row really compares.
            expected.setY(Databaze->y());
        }
        QCOMPARE(Databaze->frameGeometry().topLeft(), expected);
    }

    // --- opening and saving -------------------------------------------------------------------

    void openingAFileTakesItsLinesAndPath() {
        // Bare line feeds and no final line end. The lines are expected back with \r\n between
        // them, while the last one stays without an end.
        session->folder.put("other.prv", "2\n3\n5\n7\n11");
        answer(kAnswerOk, Databaze->Editovat1);  // Zmeneno 1, editable
        platform().takeLog();
        platform().chooseFile(QString::fromStdString(session->path("other.prv")));
        Databaze->Otevtvytvoenou1->trigger();
        QCOMPARE(platform().takeLog(), QStringList{"open Databáze prvočísel *.prv"});
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11"));
        QCOMPARE(Databaze->Cesta, session->path("other.prv"));
        // Opening puts the mark back to 0, which makes the next closing hand over the file and not
        // the list. It was raised to 1 by "Editovat" beforehand so that the change can be seen.
        QCOMPARE(Databaze->Zmeneno, 0);
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("5 prvočísel od 0 do 11 ze souboru"));
        QVERIFY(!Databaze->PrvocislaView->isReadOnly());  // the mode stays as it was
        QCOMPARE(Databaze->builder().Kandidat, 1);
    }

    // An empty name stands for a cancelled dialog. "Editovat" comes first so that the mark and the
    // status have values which an open carried out by mistake would overwrite.
    void aCancelledOpenChangesNothing() {
        answer(kAnswerOk, Databaze->Editovat1);
        platform().chooseFile(QString());
        Databaze->Otevtvytvoenou1->trigger();
        QCOMPARE(Databaze->Cesta, std::string("db.prv"));
        QCOMPARE(Databaze->Zmeneno, 1);
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Přímá editace databáze..."));
    }

    void anUnreadableFileIsReportedAfterItsNameIsTaken_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.prv" << asSentence(kNoSuchFile);
        QTest::newRow("folder") << "folder.prv" << asSentence(kIsAFolder);
#ifndef _WIN32  // no named pipes in Windows' file system
        // Opening a pipe for reading waits until something opens it for writing, and nothing here
        // does. Code that tried to read it would hang, so the entry has to be refused by its kind.
        QTest::newRow("pipe, never waited on") << "pipe.prv"
                                               << "Not a regular file.";
#endif
    }

    void anUnreadableFileIsReportedAfterItsNameIsTaken() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        std::filesystem::create_directory(session->path("folder.prv"));
#ifndef _WIN32
        QCOMPARE(::mkfifo(session->path("pipe.prv").c_str(), 0600), 0);
#endif
        answer(kAnswerOk, Databaze->Editovat1);
        platform().takeLog();
        platform().chooseFile(name);
        Databaze->Otevtvytvoenou1->trigger();
        // The box names the file with its folder, although the dialog returned the bare name; the
        // path checked below keeps the name exactly as chosen.
        const QString full = QString::fromStdString(session->path(name.toStdString()));
        QCOMPARE(platform().takeLog(),
                 (QStringList{"open Databáze prvočísel *.prv",
                              "error Cannot open file \"" + full + "\". " + reason}));
        // The path changes even though nothing could be read, while list, mark and status stay. If
        // the mark is 0 at the next closing, this path is looked for and the missing file ends the
        // program, as the "missing file opened" row of the hand-over test shows.
        QCOMPARE(QString::fromStdString(Databaze->Cesta), name);
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));
        QCOMPARE(Databaze->Zmeneno, 1);
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Přímá editace databáze..."));
    }

    void savingAppendsTheExtensionAndWritesTheListAsItIs_data() {
        // The extension is added without looking at the name, so a name that already ends in .prv
        // gets it twice.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain name") << "abc"
                                    << "abc.prv";
        QTest::newRow("ends in .prv") << "abc.prv"
                                      << "abc.prv.prv";
        QTest::newRow("other extension") << "abc.txt"
                                         << "abc.txt.prv";
    }

    void savingAppendsTheExtensionAndWritesTheListAsItIs() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // A line feed, a lone carriage return and no end after the 5: both kinds count as line
        // ends, and saving writes each as \r\n without adding a last one.
        session->folder.put("mixed.prv", "2\n3\r5");  // no final line end
        // Longer than the seven bytes that replace it, so a save that overwrote the beginning
        // without cutting the file would leave a visible remainder.
        session->folder.put(written.toStdString(), "old content, replaced without a question");
        platform().chooseFile(QStringLiteral("mixed.prv"));
        Databaze->Otevtvytvoenou1->trigger();
        // Raises the mark to 1, so that the 0 expected after saving is known to come from the save
        // and not from the opening before it.
        answer(kAnswerOk, Databaze->Editovat1);
        platform().takeLog();
        platform().chooseFile(chosen);
        Databaze->Uloitjako1->trigger();
        QCOMPARE(platform().takeLog(), QStringList{"save Databáze prvočísel .prv"});
        QCOMPARE(session->read(written.toStdString()), std::string("2\r\n3\r\n5"));
        QCOMPARE(QString::fromStdString(Databaze->Cesta), written);
        QCOMPARE(Databaze->Zmeneno, 0);
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Přímá editace databáze..."));
    }

    // A folder already bears the name "dir.prv" that the save arrives at, so the file cannot be
    // created. Unlike an open that fails, a failed save leaves the path alone: the new name is
    // taken only once the file has been written.
    void aSaveThatCannotCreateTheFileKeepsPathAndMode() {
        std::filesystem::create_directory(session->path("dir.prv"));
        answer(kAnswerOk, Databaze->Editovat1);
        platform().takeLog();
        platform().chooseFile(QStringLiteral("dir"));
        Databaze->Uloitjako1->trigger();
        const QStringList log = platform().takeLog();
        QCOMPARE(log.size(), 2);
        // Only the beginning is compared, because the reason that follows comes from the system
        // and differs between platforms.
        QVERIFY2(log[1].startsWith("error Cannot create file \"" +
                                   QString::fromStdString(session->path("dir.prv")) + "\". "),
                 qPrintable(log[1]));
        QCOMPARE(Databaze->Cesta, std::string("db.prv"));
        QCOMPARE(Databaze->Zmeneno, 1);
        QVERIFY(std::filesystem::is_directory(session->path("dir.prv")));
    }

    // Line 0 of "Dats" could not keep such a name: it is refused before it becomes the path, and
    // a save under it writes nothing.
    void aNameWithALineEndIsNeverTaken_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("named");  // as the box names it, each line end as a sign
        QTest::newRow("opened, LF") << false << "a\nb.prv"
                                    << "a\u23CEb.prv";
        // \r\n counts as one line end and the \r after it as another, which makes two signs in the
        // box and not three.
        QTest::newRow("opened, CR LF and CR") << false << "a\r\n\rb.prv"
                                              << "a\u23CE\u23CEb.prv";
        QTest::newRow("saved") << true << "a\nb"
                               << "a\u23CEb.prv";
    }

    void aNameWithALineEndIsNeverTaken() {
        QFETCH(bool, saving);
        QFETCH(QString, chosen);
        QFETCH(QString, named);
        // The chosen name exists as a file, so an open can be refused only because of the name and
        // not because nothing was found.
        session->folder.put(chosen.toStdString(), "2\r\n3\r\n");
        // Counted after the file above was added. An equal count at the end shows that neither the
        // refused command nor the closing created anything more.
        const int files = session->folder.fileCount();
        platform().chooseFile(chosen);
        // Done inside a modal showing so that the hand-over follows at closing. A refused name
        // that had slipped into the path would then be written to "Dats" and be seen there.
        showModalDoing(
            [saving] { (saving ? Databaze->Uloitjako1 : Databaze->Otevtvytvoenou1)->trigger(); });
        const QStringList log = platform().takeLog();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[1], "error Soubor\r" + QString::fromStdString(session->path("")) + named +
                             "\rmá v názvu konec řádku. Program jej nemůže použít jako databázi.");
        QCOMPARE(Databaze->Cesta, std::string("db.prv"));
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));
        QCOMPARE(session->folder.fileCount(), files);
        // The hand-over as the window closed wrote the database in use, as it was.
        QCOMPARE(session->read("Dats").substr(0, 8), std::string("db.prv\r\n"));
    }

    void aCancelledSaveWritesNothing() {
        const int files = session->folder.fileCount();
        platform().chooseFile(QString());
        Databaze->Uloitjako1->trigger();
        QCOMPARE(session->folder.fileCount(), files);
        QCOMPARE(Databaze->Cesta, std::string("db.prv"));
    }

    // --- the three modes ----------------------------------------------------------------------

    void novaConfirmedStartsAnEmptyDatabase() {
        // Shown and active because the focus is checked further down, and
        // QApplication::focusWidget() reports a widget only in the active window.
        showDatabaze();
        answer(kAnswerOk, Databaze->Nov1);
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound Default", "box Confirm 0 Vytvořit novou databázi???"}));
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Tvorba nové databáze..."));
        QCOMPARE(listText(), QString());
        QCOMPARE(Databaze->PocatekLbl->text(), QStringLiteral("Od 0 do..."));
        QCOMPARE(Databaze->Zmeneno, 1);
        // The label says "Od 0" while the builder starts at 2: the label is made for the reader
        // and does not show this number.
        QCOMPARE(Databaze->builder().Kandidat, 2);
        expectRozsiritEnabled(false);
        QVERIFY(Databaze->CisloEdit->isEnabled());
        QVERIFY(!Databaze->VypisBtn->isEnabled());  // the field still holds 0
        QCOMPARE(QApplication::focusWidget(), Databaze->CisloEdit);
        // The view adapts its scroll bar to the emptied list in a later event, so the range is not
        // right until the queue has been worked off.
        QCoreApplication::processEvents();
        QCOMPARE(Databaze->PrvocislaView->verticalScrollBar()->maximum(), 0);
    }

    void cancelledCommandsChangeNothingButTheirQuestion_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("kandidat");
        QTest::newRow("Nová") << "Nová"
                              << QStringList{"sound Default",
                                             "box Confirm 0 Vytvořit novou databázi???"}
                              << 1;
        // "Rozšířit" takes its start before it asks.
        QTest::newRow("Rozšířit") << "Rozšířit"
                                  << QStringList{"sound Default",
                                                 "box Confirm 0 Rozšířit tuto databázi???"}
                                  << 97;
        QTest::newRow("Editovat") << "Editovat" << QStringList{"sound SystemAsterisk", kEditWarning}
                                  << 1;
    }

    // Cancelling leaves mark, status, list, field and label as they were. The start is the one
    // thing that may differ, and only for "Rozšířit": 97, the last line of the default database.
    void cancelledCommandsChangeNothingButTheirQuestion() {
        QFETCH(QString, item);
        QFETCH(QStringList, log);
        QFETCH(int, kandidat);
        const QString status = Databaze->StavStb->text();
        answer(kAnswerCancel, menuItem(item));
        QCOMPARE(platform().takeLog(), log);
        QCOMPARE(Databaze->builder().Kandidat, kandidat);
        QCOMPARE(Databaze->Zmeneno, 0);
        QCOMPARE(Databaze->StavStb->text(), status);
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));
        QVERIFY(!Databaze->CisloEdit->isEnabled());
        QCOMPARE(Databaze->PocatekLbl->text(), QString());
        QVERIFY(Databaze->PrvocislaView->isReadOnly());
    }

    // Confirming only prepares the extension. The start becomes 7, from the last line, and the
    // list stays as it is until a bound is entered.
    void rozsiritConfirmedExtendsFromTheLastLine() {
        start(withDatabase("2\r\n3\r\n5\r\n7\r\n"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound Default", "box Confirm 0 Rozšířit tuto databázi???"}));
        QCOMPARE(Databaze->builder().Kandidat, 7);
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Rozšiřování aktuální databáze..."));
        QCOMPARE(Databaze->PocatekLbl->text(), QStringLiteral("Od 7 do..."));
        QCOMPARE(Databaze->Zmeneno, 1);
        QVERIFY(Databaze->CisloEdit->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Databaze->CisloEdit);
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
        expectRozsiritEnabled(true);
    }

    void rozsiritRefusesALastLineThatIsNoNumber_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("error");
        QTest::newRow("ERROR!!!") << "2\r\n3\r\nERROR!!!\r\n"
                                  << "error 'ERROR!!!' is not a valid integer value.";
        // The two line ends in a row make the last line an empty one, and that is what gets read,
        // not the 3 above it.
        QTest::newRow("empty last line") << "2\r\n3\r\n\r\n"
                                         << "error '' is not a valid integer value.";
        // The number is not trimmed before it is read: a single blank after the 3 is enough for a
        // refusal.
        QTest::newRow("blank after") << "2\r\n3 \r\n"
                                     << "error '3 ' is not a valid integer value.";
    }

    void rozsiritRefusesALastLineThatIsNoNumber() {
        QFETCH(QString, database);
        QFETCH(QString, error);
        start(withDatabase(database.toStdString()));
        platform().takeLog();
        Databaze->Rozit1->trigger();  // no box is scripted: none may come
        QCOMPARE(platform().takeLog(), QStringList{error});
        // The error comes while the start is being read, before the question, so the builder, the
        // mark and the field must all be untouched.
        QCOMPARE(Databaze->builder().Kandidat, 1);
        QCOMPARE(Databaze->Zmeneno, 0);
        QVERIFY(!Databaze->CisloEdit->isEnabled());
        QCOMPARE(Databaze->PocatekLbl->text(), QString());
    }

    void editovatConfirmedMakesTheListEditable() {
        showDatabaze();
        answer(kAnswerOk, Databaze->Editovat1);
        QCOMPARE(platform().takeLog(), (QStringList{"sound SystemAsterisk", kEditWarning}));
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Přímá editace databáze..."));
        QVERIFY(!Databaze->PrvocislaView->isReadOnly());
        QCOMPARE(Databaze->Zmeneno, 1);
        QCOMPARE(QApplication::focusWidget(), Databaze->PrvocislaView);
        // Editing by hand sets no start for a build, in contrast to the other two commands.
        QCOMPARE(Databaze->builder().Kandidat, 1);
    }

    // --- building through the window ----------------------------------------------------------

    void aBuildFromZeroFillsTheListAndReportsItsTime() {
        showDatabaze();
        // The platform's clock moves by this many milliseconds, which the status shows as 1,5
        // seconds with a decimal comma. Without it the extension test below reports 0 seconds.
        platform().tickStep = 1500;
        buildNew(QStringLiteral("100"));
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound Default", "box Confirm 0 Vytvořit novou databázi???",
                              "sound Start"}));
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));
        // After a build the status names the bound, 100. After loading the same list it names the
        // last prime, 97.
        QCOMPARE(Databaze->StavStb->text(),
                 QStringLiteral("25 prvočísel od 0 do 100 za 1,5 sekund"));
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QVERIFY(!Databaze->CisloEdit->isEnabled());
        // The builder is left at the bound and not at the last prime found.
        QCOMPARE(Databaze->builder().Kandidat, 100);
        QCOMPARE(Databaze->CisloEdit->text(), QStringLiteral("100"));  // Enter did not reach it
        expectRozsiritEnabled(true);
        LineListEdit* view = Databaze->PrvocislaView;
        QCOMPARE(view->verticalScrollBar()->maximum(),
                 std::max(0, 25 - view->verticalScrollBar()->pageStep()));
    }

    void aBuildToBelowThreeStopsSilently_data() {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("rozsirit");
        // Bounds 1 and 2 are finished without a search, so no start sound is logged and the status
        // gives no time. The only difference is that 2 itself is entered for the second, which
        // also enables "Rozšířit".
        QTest::newRow("1") << "1"
                           << ""
                           << "0 prvočísel od 0 do 1" << false;
        QTest::newRow("2") << "2"
                           << "2\r\n"
                           << "1 prvočísel od 0 do 2" << true;
    }

    void aBuildToBelowThreeStopsSilently() {
        QFETCH(QString, bound);
        QFETCH(QString, list);
        QFETCH(QString, status);
        QFETCH(bool, rozsirit);
        showDatabaze();
        buildNew(bound);
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound Default", "box Confirm 0 Vytvořit novou databázi???"}));
        QCOMPARE(listText(), list);
        QCOMPARE(Databaze->StavStb->text(), status);
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QVERIFY(!Databaze->CisloEdit->isEnabled());
        // Still the start that "Nová" set; a build that really searches moves it to its bound.
        QCOMPARE(Databaze->builder().Kandidat, 2);
        expectRozsiritEnabled(rozsirit);
    }

    void anExtensionAppendsThePrimesAboveTheLastLine() {
        start(withDatabase("2\r\n3\r\n5\r\n7"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);
        platform().takeLog();
        typeBound(QStringLiteral("20"));
        QCOMPARE(platform().takeLog(), QStringList{"sound Start"});
        // The window's copy of the main list ends every line, the file's last one included.
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11\r\n13\r\n17\r\n19\r\n"));
        // Holds only the primes added by this extension, without the list they were appended to.
        QCOMPARE(text(Databaze->builder().RozsireniMemo.text()),
                 QStringLiteral("11\r\n13\r\n17\r\n19\r\n"));
        // Counts the new primes and not the whole list: 11, 13, 17 and 19 make four, although the
        // list now has eight lines.
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("4 prvočísel od 7 do 20 za 0 sekund"));
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QVERIFY(!Databaze->CisloEdit->isEnabled());
        QCOMPARE(Databaze->builder().Kandidat, 20);
    }

    void anExtensionToNoHigherBoundIsRefused_data() {
        QTest::addColumn<QString>("bound");
        // The bound must be greater than the start, so 7 after a last line of 7 is refused just
        // like 5.
        QTest::newRow("equal") << "7";
        QTest::newRow("below") << "5";
    }

    void anExtensionToNoHigherBoundIsRefused() {
        QFETCH(QString, bound);
        start(withDatabase("2\r\n3\r\n5\r\n7\r\n"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);
        platform().takeLog();
        typeBound(bound);
        // The sound comes before the bound is judged, so it is heard for a refused one as well.
        QCOMPARE(platform().takeLog(), QStringList{"sound Start"});
        QCOMPARE(Databaze->StavStb->text(), kRefusal);
        QVERIFY(Databaze->VypisBtn->isEnabled());
        QVERIFY(Databaze->CisloEdit->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Databaze->CisloEdit);
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
        // The start survives the refusal, so the next bound needs no new "Rozšířit": 12 continues
        // from 7 and adds only the 11.
        QCOMPARE(Databaze->builder().Kandidat, 7);
        typeBound(QStringLiteral("12"));  // another bound at once
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11\r\n"));
    }

    // A list whose last line is below 2 leaves nothing to extend from: the build only waits.
    void anExtensionFromBelowTwoOnlyWaits() {
        start(withDatabase("2\r\n3\r\n1\r\n"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);
        platform().takeLog();
        typeBound(QStringLiteral("20"));
        QCOMPARE(platform().takeLog(), QStringList{"sound Start"});
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("Čekejte..."));
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n1\r\n"));
    }

    // Setting the text enables the button just as typing does. The window is not shown here, as
    // nothing in this test depends on the focus.
    void theButtonBuildsLikeEnter() {
        answer(kAnswerOk, Databaze->Nov1);
        Databaze->CisloEdit->setText(QStringLiteral("10"));
        QVERIFY(Databaze->VypisBtn->isEnabled());
        platform().takeLog();
        QTest::mouseClick(Databaze->VypisBtn, Qt::LeftButton);
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
        QCOMPARE(platform().takeLog(), QStringList{"sound Start"});
    }

    // Two commands after each other leave both effects: "Nová" empties the list and opens the
    // bound field, but does not take back the editing that "Editovat" allowed.
    void aBuildIntoTheEditedListShowsInTheEditor() {
        showDatabaze();
        answer(kAnswerOk, Databaze->Editovat1);
        buildNew(QStringLiteral("10"));
        QVERIFY(!Databaze->PrvocislaView->isReadOnly());
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
    }

    // --- the hand-over ------------------------------------------------------------------------

    void everyClosingHandsTheResultOver_data() {
        // Keys for the chain of conditions in the test below. A row with a word the chain does not
        // know would simply close the window unchanged, as "nothing" does.
        QTest::addColumn<QString>("before");  // what happens in the window before it closes
        QTest::addColumn<QString>("mainStatus");
        QTest::addColumn<QString>("mainList");
        // Compared only in rows where a file is handed over. In the others "Dats" must still hold
        // what the test planted there, whatever this column says.
        QTest::addColumn<QString>("dats");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("mainClosed");
        const QString built = QStringLiteral("2\r\n3\r\n5\r\n7\r\n");
        const QString other = QStringLiteral("2\r\n3\r\n5");
        QTest::newRow("file as taken")
            << "nothing"
            << "db.prv" << QString::fromStdString(databaseText(100)) << "db.prv\r\n"
            << QStringList() << false;
        QTest::newRow("file opened") << "open"
                                     << "other.prv" << other << "other.prv\r\n"
                                     << QStringList() << false;
        QTest::newRow("built, unsaved") << "build"
                                        << "Neuložená databáze" << built << "db.prv\r\n"
                                        << QStringList() << false;
        QTest::newRow("built and saved") << "build+save"
                                         << "saved.prv" << built << "saved.prv\r\n"
                                         << QStringList() << false;
        QTest::newRow("edited by hand")
            << "edit"
            << "Neuložená databáze" << QString::fromStdString(databaseText(100)) << "db.prv\r\n"
            << QStringList() << false;
        QTest::newRow("nová, closed at once") << "nova"
                                              << "Neuložená databáze"
                                              << ""
                                              << "db.prv\r\n"
                                              << QStringList() << false;
        // The mark is 0, so the file named by the path is needed at closing. As it is gone, the
        // main window keeps its old list and status and is closed after the box.
        QTest::newRow("file gone")
            << "delete"
            << "db.prv" << QString::fromStdString(databaseText(100)) << "db.prv\r\n"
            << QStringList{"sound SystemAsterisk", kMissingBox} << true;
        // The failed open has left its name as the path, which is why closing looks for
        // missing.prv. Yet the main window and "Dats" still name db.prv, because nothing was
        // handed over.
        QTest::newRow("missing file opened")
            << "open missing"
            << "db.prv" << QString::fromStdString(databaseText(100)) << "db.prv\r\n"
            << QStringList{"sound SystemAsterisk", kMissingBox} << true;
    }

    void everyClosingHandsTheResultOver() {
        QFETCH(QString, before);
        QFETCH(QString, mainStatus);
        QFETCH(QString, mainList);
        QFETCH(QString, dats);
        QFETCH(QStringList, log);
        QFETCH(bool, mainClosed);
        session->folder.put("other.prv", "2\r\n3\r\n5");
        Rozklad->StavSpusteni = 2;  // a hand-over of a file sets it back
        if (before == "open" || before == "open missing") {
            platform().chooseFile(before == "open" ? QStringLiteral("other.prv")
                                                   : QStringLiteral("missing.prv"));
            Databaze->Otevtvytvoenou1->trigger();
        } else if (before.startsWith("build")) {
            // Starts with "Nová" and its confirmation, so both build rows have the mark at 1; the
            // save in the second of them puts it back to 0.
            buildNew(QStringLiteral("10"));
            if (before == "build+save") {
                platform().chooseFile(QStringLiteral("saved"));
                Databaze->Uloitjako1->trigger();
            }
        } else if (before == "nova") {
            answer(kAnswerOk, Databaze->Nov1);
        } else if (before == "edit") {
            answer(kAnswerOk, Databaze->Editovat1);
        } else if (before == "delete") {
            std::filesystem::remove(session->path("db.prv"));
        }
        // Only the two rows with an absent file raise a box at closing. An answer queued for the
        // others would be left over.
        if (mainClosed) {
            platform().answerBox(kAnswerOk);
        }
        // Something the hand-over must not take for the file it writes.
        session->folder.put("Dats", "db.prv\r\n1\r\n2\r\n");
        // A copy and not a reference, so that a change made to the main window's settings during
        // the hand-over can be found afterwards.
        const Settings settingsBefore = Rozklad->SaveMemo;
        const QString listBefore = listText();
        platform().takeLog();

        showModalDoing();
        QCOMPARE(platform().takeLog(), log);
        QCOMPARE(Rozklad->isClosed(), mainClosed);
        QCOMPARE(Rozklad->StavStb->text(), mainStatus);
        QCOMPARE(mainListText(), mainList);
        // Derived from the other columns: a file is handed over if the main window stays open and
        // its status is not the one for unsaved lists. That holds for "build+save", where
        // StavSpusteni must become 0, but not for "edit", where the 2 set above must remain.
        const bool fileHandedOver = !mainClosed && mainStatus != "Neuložená databáze";
        QCOMPARE(Rozklad->StavSpusteni, fileHandedOver ? 0 : 2);
        // The file is written from the settings read at start-up, at once, only for a file.
        QCOMPARE(QString::fromStdString(session->read("Dats")),
                 fileHandedOver ? dats : QStringLiteral("db.prv\r\n1\r\n2\r\n"));
        if (!fileHandedOver) {
            QCOMPARE(text(Rozklad->SaveMemo.lines().text()), text(settingsBefore.lines().text()));
        }
        expectResetForNextShowing();
        QCOMPARE(listText(), listBefore);  // the hide leaves the window's own list alone
    }

    // The mark outlives a closing, so a list built once is handed over again after later showings,
    // here with the 11 that an extension from 7 to 12 adds. Opening a file clears the mark and
    // ends this.
    void anUnsavedListIsHandedOverAtEveryClosingUntilAFileIs() {
        buildNew(QStringLiteral("10"));
        showModalDoing();
        QCOMPARE(mainListText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
        showModalDoing([this] {
            answer(kAnswerOk, Databaze->Rozit1);
            typeBound(QStringLiteral("12"));
        });
        QCOMPARE(mainListText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11\r\n"));
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("Neuložená databáze"));
        showModalDoing([this] {
            platform().chooseFile(QStringLiteral("db.prv"));
            Databaze->Otevtvytvoenou1->trigger();
        });
        QCOMPARE(mainListText(), QString::fromStdString(databaseText(100)));
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("db.prv"));
        QCOMPARE(Databaze->Zmeneno, 0);
    }

    void afterNovaAnOpenedFileIsHandedOverNotTheBuiltList() {
        session->folder.put("other.prv", "2\r\n3\r\n");
        // The order decides the outcome: "Nová" raises the mark, opening the file clears it, and
        // the build that follows does not raise it again. Closing therefore reads other.prv and
        // hands over 2 and 3, while the window goes on showing the built 2, 3, 5 and 7.
        showModalDoing([this] {
            answer(kAnswerOk, Databaze->Nov1);
            platform().chooseFile(QStringLiteral("other.prv"));
            Databaze->Otevtvytvoenou1->trigger();
            QVERIFY(Databaze->CisloEdit->isEnabled());  // the new mode stays
            typeBound(QStringLiteral("10"));
            QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
        });
        QCOMPARE(mainListText(), QStringLiteral("2\r\n3\r\n"));
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("other.prv"));
        QCOMPARE(session->read("Dats"), std::string("other.prv\r\n"));
    }

    void theMainMenuReopensTheWindowAsItWasLeft() {
        whileModal(Databaze, [this] {
            answer(kAnswerOk, Databaze->Rozit1);
            answer(kAnswerOk, Databaze->Editovat1);
            Databaze->close();
        });
        // Shows the window modally and returns when the action registered above has closed it, so
        // the checks below see the state after that showing.
        Rozklad->Nast1->trigger();
        // The status is made anew at each showing from the window's list. It lacks the "ze
        // souboru" that it has after loading.
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("25 prvočísel od 0 do 97"));
        QVERIFY(Databaze->CisloEdit->isEnabled());  // the hide leaves the field's enabling
        QCOMPARE(Databaze->CisloEdit->text(), QStringLiteral("0"));
        QVERIFY(Databaze->PrvocislaView->isReadOnly());
        QCOMPARE(Databaze->PocatekLbl->text(), QString());
        QCOMPARE(Databaze->builder().Kandidat, 97);
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));

        platform().takeLog();
        // Makes a mistaken hand-over of the file visible: it would raise the box about the missing
        // database and close the main window.
        std::filesystem::remove(session->path("db.prv"));
        answer(kAnswerOk, Databaze->Nov1);  // empties the list; Zmeneno 1 keeps the copy going
        whileModal(Databaze, [] { Databaze->close(); });
        Rozklad->Nast1->trigger();
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("0 prvočísel od 0 do "));
        QCOMPARE(mainListText(), QString());
        QVERIFY(!Rozklad->isClosed());
    }

    void anEmptiedFieldStopsNovaAndRozsiritAfterEnablingIt_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("status");
        QTest::newRow("Nová") << "Nová"
                              << "Tvorba nové databáze...";
        QTest::newRow("Rozšířit") << "Rozšířit"
                                  << "Rozšiřování aktuální databáze...";
    }

    void anEmptiedFieldStopsNovaAndRozsiritAfterEnablingIt() {
        QFETCH(QString, item);
        QFETCH(QString, status);
        answer(kAnswerOk, Databaze->Rozit1);
        showModalDoing();  // empties the label and leaves the field enabled
        // Has to come after the closing, because the hide handler puts 0 back into the field.
        Databaze->CisloEdit->clear();
        // Set back so that the check below can tell how far each command got. "Rozšířit" takes its
        // 97 before asking, whereas "Nová" stops at the unreadable field before it sets its 2.
        Databaze->builder().Kandidat = 1;
        platform().takeLog();
        answer(kAnswerOk, menuItem(item));
        // Only the last entry counts here; the command's sound and question are logged before it.
        QCOMPARE(platform().takeLog().last(),
                 QStringLiteral("error '' is not a valid integer value."));
        QCOMPARE(Databaze->StavStb->text(), status);
        QVERIFY(Databaze->CisloEdit->isEnabled());
        QVERIFY(!Databaze->VypisBtn->isEnabled());
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));  // "Nová" kept the list
        QCOMPARE(Databaze->builder().Kandidat, item == "Nová" ? 1 : 97);
        QCOMPARE(Databaze->PocatekLbl->text(), QString());
    }

    // --- keys ---------------------------------------------------------------------------------

    void ctrlZClosesTheWindowWhateverHasTheFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("entry field") << "field";
        QTest::newRow("list being edited") << "editor";
        QTest::newRow("read-only list") << "view";
    }

    // In a text control Ctrl+Z usually means undo. The window's shortcut has to win over that, so
    // the window closes and the text stays as typed.
    void ctrlZClosesTheWindowWhateverHasTheFocus() {
        QFETCH(QString, focus);
        showDatabaze();
        // Enables the entry field, which could not take the focus otherwise.
        answer(kAnswerOk, Databaze->Rozit1);
        if (focus == "editor") {
            answer(kAnswerOk, Databaze->Editovat1);
        }
        QWidget* target = focus == "field" ? static_cast<QWidget*>(Databaze->CisloEdit)
                                           : static_cast<QWidget*>(Databaze->PrvocislaView);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        if (focus == "editor") {
            typeKeys(target, QStringLiteral("1"));  // something an undo would take back
        }
        const QString before = listText();
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Databaze->isVisible());
        QCOMPARE(listText(), before);
    }

    void menuShortcutsWinOverTheEntryField_data() {
        QTest::addColumn<int>("key");
        // Also decides how the script is prepared: an entry starting with "box" needs a reply,
        // another one a file name, and the empty one an action that closes the test window.
        QTest::addColumn<QString>("logged");  // empty: the test window is shown
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << "box Confirm 0 Vytvořit novou databázi???";
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << "box Confirm 0 Rozšířit tuto databázi???";
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << kEditWarning;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "open Databáze prvočísel *.prv";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "save Databáze prvočísel .prv";
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << "";
    }

    void menuShortcutsWinOverTheEntryField() {
        QFETCH(int, key);
        QFETCH(QString, logged);
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);  // enables the field and puts the focus there
        QCOMPARE(QApplication::focusWidget(), Databaze->CisloEdit);
        platform().takeLog();
        bool testShown = false;
        if (logged.startsWith("box")) {
            platform().answerBox(kAnswerCancel);
        } else if (logged.isEmpty()) {
            whileModal(Test, [&testShown] {
                testShown = true;
                Test->close();
            });
        } else {
            platform().chooseFile(QString());
        }
        QTest::keyClick(Databaze->CisloEdit, Qt::Key(key), Qt::ControlModifier);
        // The queued reply or name must have been consumed. This shows that the key got as far as
        // the command's box or dialog and was not swallowed by the field.
        QVERIFY(platform().scriptUsedUp());
        if (logged.isEmpty()) {
            QVERIFY(testShown);
        } else {
            QVERIFY2(platform().takeLog().contains(logged), qPrintable(logged));
        }
        QCOMPARE(Databaze->CisloEdit->text(), QStringLiteral("0"));  // the key never reached it
    }

    void tabMovesBetweenTheFieldAndTheButtonOnly_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("read-only list") << false;
        QTest::newRow("list being edited") << true;
    }

    void tabMovesBetweenTheFieldAndTheButtonOnly() {
        QFETCH(bool, editing);
        showDatabaze();
        if (editing) {
            answer(kAnswerOk, Databaze->Editovat1);
        }
        // Both stops must be enabled for Tab to reach them: "Nová" enables the field, and the 10
        // set next enables the button.
        answer(kAnswerOk, Databaze->Nov1);
        Databaze->CisloEdit->setText(QStringLiteral("10"));
        QCOMPARE(QApplication::focusWidget(), Databaze->CisloEdit);
        QList<QWidget*> reached;
        // Four presses go round twice, so a list that joined the chain at any point would appear
        // among the widgets reached.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        QCOMPARE(reached, (QList<QWidget*>{Databaze->VypisBtn, Databaze->CisloEdit,
                                           Databaze->VypisBtn, Databaze->CisloEdit}));
    }

    void keysInTheListOnlyEditItWhileEditable() {
        showDatabaze();
        LineListEdit* view = Databaze->PrvocislaView;
        view->setFocus();
        QCOMPARE(QApplication::focusWidget(), view);
        // A digit, a letter, Backspace and Enter are all tried on the read-only list, and none of
        // them may change it.
        typeKeys(view, QStringLiteral("5a"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(listText(), QString::fromStdString(databaseText(100)));
        QCOMPARE(platform().takeLog(), QStringList());

        start(withDatabase("2\r\n3\r\n5\r\n7\r\n"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Editovat1);
        LineListEdit* editor = Databaze->PrvocislaView;
        // Puts the caret behind the last line end, so the digits typed next start a new line.
        editor->setCursorPosition(std::string::npos);
        platform().takeLog();
        // Of these five characters only the two digits are kept, giving "11"; the letter, the
        // blank and the minus are dropped without a sound or a box.
        typeKeys(editor, QStringLiteral("1x1 -"));
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11"));
        QTest::keyClick(editor, Qt::Key_Return);
        typeKeys(editor, QStringLiteral("14"));
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11\r\n1"));
        // Removes the 1 left over from 14, so the 3 stands alone on its line. The line end before
        // it stays, as one Backspace takes one digit.
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeKeys(editor, QStringLiteral("3"));
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n11\r\n3"));
        QCOMPARE(platform().takeLog(), QStringList());
        QVERIFY(Databaze->isVisible());  // Enter presses nothing and closes nothing
    }

    void composedCharactersInTheListPassTheFilter() {
        start(withDatabase("2\r\n3\r\n"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Editovat1);
        LineListEdit* editor = Databaze->PrvocislaView;
        editor->setCursorPosition(std::string::npos);
        // Composed text arrives as an input method event and not as key presses, so a filter on
        // keys alone would miss it. Of the three characters committed only the 5 may arrive.
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("é5ů"));
        QApplication::sendEvent(editor, &event);
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5"));
    }

    void enterOnTheFocusedVypisPressesIt() {
        showDatabaze();
        answer(kAnswerOk, Databaze->Nov1);
        Databaze->CisloEdit->setText(QStringLiteral("10"));
        // The button becomes the default only while it has the focus. In the entry field Enter
        // starts the build without it, as typeBound() shows.
        QVERIFY(!Databaze->VypisBtn->isDefault());  // no frame while the field has the focus
        Databaze->VypisBtn->setFocus();
        QVERIFY(Databaze->VypisBtn->isDefault());
        QTest::keyClick(Databaze->VypisBtn, Qt::Key_Return);
        QCOMPARE(listText(), QStringLiteral("2\r\n3\r\n5\r\n7\r\n"));
        Databaze->CisloEdit->setFocus();
        QVERIFY(!Databaze->VypisBtn->isDefault());
    }

    void everyMenuItemButTheSeparatorsAndTheBarsMenusHasAPicture() {
        QStringList without;
        // Goes through the items inside the menus, submenus included. The entries of the bar
        // itself are not visited, so they need no picture.
        for (QMenu* menu : Databaze->MainMenu1->findChildren<QMenu*>()) {
            for (QAction* item : menu->actions()) {
                if (!item->isSeparator() && item->icon().isNull()) {
                    // Collects the texts instead of failing at the first one, so a failure lists
                    // all the items concerned.
                    without << item->text();
                }
            }
        }
        QCOMPARE(without, QStringList());
    }

    void eachWindowBelongsToTheOneItIsOpenedFrom() {
        QVERIFY(showActive(Rozklad));
        QMap<QString, QWindow*> owners;
        // Registers what to do when the window opens, so it must be called before the command that
        // shows it. The name of the opener is captured by value because the inner lambda runs
        // after this call has returned.
        const auto recordOwner = [&owners](Form* window, const QString& from) {
            whileModal(window, [&owners, window, from] {
                // Read while the window is shown, since its native window is certain to exist only
                // then.
                owners[window->windowTitle() + " from " + from] =
                    window->windowHandle()->transientParent();
                window->close();
            });
        };
        // Starts as true so that the test fails if the modal action below never runs.
        bool stayedMinimised = true;
        whileModal(Databaze, [&] {
            owners["database"] = Databaze->windowHandle()->transientParent();
            recordOwner(Test, "database");
            Databaze->estprvosla1->trigger();
            recordOwner(About, "database");
            Databaze->Oprogramu1->trigger();
            Databaze->setWindowState(Qt::WindowMinimized);  // where a window manager offers it
            // Waits up to two seconds for the window to come back by itself. A modal window left
            // minimised would block the main window while being out of sight.
            stayedMinimised = !QTest::qWaitFor([] { return !Databaze->isMinimized(); }, 2000);
            Databaze->close();
        });
        Rozklad->Nast1->trigger();
        recordOwner(About, "main");
        Rozklad->Oprogramu1->trigger();
        QCOMPARE(owners.value("database"), Rozklad->windowHandle());
        QCOMPARE(owners.value("Test prvočísla from database"), Databaze->windowHandle());
        QCOMPARE(owners.value("O programu from database"), Databaze->windowHandle());
        QCOMPARE(owners.value("O programu from main"), Rozklad->windowHandle());
        QVERIFY(!stayedMinimised);
    }

    void theKeyboardStaysInTheWindowWhenNoControlCanTakeIt() {
        showDatabaze();  // the bound field and the button are disabled at first
        // With the field and the button both disabled the window itself holds the focus, so keys
        // such as F1 still have a receiver.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Databaze));
        answer(kAnswerOk, Databaze->Nov1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Databaze->CisloEdit));
        typeBound(QStringLiteral("30"));  // the build disables both
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Databaze));
        platform().takeLog();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(platform().takeLog(), QStringList{"help 2"});
    }

    void theListsTwoStatesDifferInEveryTheme_data() {
        QTest::addColumn<QPalette>("theme");
        QTest::addColumn<bool>("buttonFaceKept");
        QTest::newRow("light") << QApplication::palette() << true;
        QPalette dark;
        // The dark row's greys keep the button face apart from the field's ground: 53 against 36
        // is a difference of 17, above the 12 the test asks for.
        for (auto [role, grey] : {std::pair{QPalette::Base, 36},
                                  {QPalette::Midlight, 42},
                                  {QPalette::Button, 53},
                                  {QPalette::Window, 48}}) {
            dark.setColor(role, QColor(grey, grey, grey));
        }
        dark.setColor(QPalette::Text, Qt::white);
        QTest::newRow("dark") << dark << true;
        // Now the button face equals the ground, 36 against 36, and cannot show the difference.
        // The list has to use some other colour, so the row does not ask for the button's.
        dark.setColor(QPalette::Button, QColor(36, 36, 36));
        QTest::newRow("dark, flat buttons") << dark << false;
    }

    void theListsTwoStatesDifferInEveryTheme() {
        QFETCH(QPalette, theme);
        QFETCH(bool, buttonFaceKept);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(theme);
        // An empty database, so that the pixel sampled near the corner shows the background and
        // not a digit.
        start(withDatabase(""));
        showDatabaze();
        LineListEdit* list = Databaze->PrvocislaView;
        const auto background = [list] {
            return list->viewport()->grab().toImage().pixelColor(4, 4);
        };
        const QColor readOnly = background();
        answer(kAnswerOk, Databaze->Editovat1);
        const QColor editable = background();
        // Put back before the comparisons, because a failing one returns at once and would leave
        // the theme to the tests that follow.
        QApplication::setPalette(before);
        QCOMPARE(editable.rgb(), theme.color(QPalette::Base).rgb());
        QVERIFY2(std::abs(readOnly.lightness() - editable.lightness()) >= 12,
                 qPrintable(readOnly.name() + " against " + editable.name()));
        // Read-only text has to remain readable, so the two states may not be told apart merely by
        // making the ground too similar to the text.
        QVERIFY2(contrastRatio(theme.color(QPalette::Text), readOnly) >= kReadableContrast,
                 qPrintable(readOnly.name()));
        if (buttonFaceKept) {  // read-only, as the system's read-only fields look, not disabled
            QCOMPARE(readOnly.rgb(), theme.color(QPalette::Button).rgb());
        }
    }

    void theDescriptionAndTheStartAreReadByTheirText() {
        showDatabaze();
        answer(kAnswerOk, Databaze->Nov1);
        for (QLabel* label : {static_cast<QLabel*>(Databaze->NadpisLbl), Databaze->PocatekLbl}) {
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                     label->text());
            // The label's right edge must lie inside the client area, otherwise its text would be
            // cut off there.
            QVERIFY(label->geometry().right() < Databaze->client()->width());
        }
        QCOMPARE(Databaze->PocatekLbl->text(), QStringLiteral("Od 0 do..."));
    }

    void theStartFitsItsBoxInAWiderFace_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("the designed face") << QString();
        QTest::newRow("Debian's default sans") << "DejaVu Sans";
    }

    void theStartFitsItsBoxInAWiderFace() {
        QFETCH(QString, family);
        // A last line of nine digits makes a long start label. The extension is only prepared, so
        // no search up to such numbers takes place.
        start(withDatabase("2\r\n999998999\r\n"));
        if (!family.isEmpty()) {
            QFont face = Databaze->font();
            face.setFamilies({family});
            // Qt quietly replaces a family that is not installed. QFontInfo tells which one is
            // really used, so the row is skipped instead of measuring a substitute.
            if (QFontInfo(face).family() != family) {
                QSKIP("the face is not installed");
            }
            Databaze->setFont(face);
        }
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);
        QLabel* label = Databaze->PocatekLbl;
        QCOMPARE(label->text(), QStringLiteral("Od 999998999 do..."));
        QVERIFY2(
            label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
            qPrintable(QString::number(label->fontMetrics().horizontalAdvance(label->text()))));
    }

    void deletingEveryLineByHandDisablesRozsirit() {
        start(withDatabase("7\r\n"));
        showDatabaze();
        answer(kAnswerOk, Databaze->Editovat1);
        LineListEdit* editor = Databaze->PrvocislaView;
        editor->setCursorPosition(std::string::npos);
        // Two presses empty the list: the first takes the whole line end, \r and \n together, and
        // the second the 7.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(listText(), QString());
        expectRozsiritEnabled(false);
        // The item follows each change made by hand, so one typed digit enables it again without
        // any command in between.
        typeKeys(editor, QStringLiteral("5"));
        expectRozsiritEnabled(true);
        platform().takeLog();
        // Cancelled on purpose: the start is read before the question, so the 5 typed by hand can
        // be checked without beginning an extension.
        answer(kAnswerCancel, Databaze->Rozit1);
        QCOMPARE(Databaze->builder().Kandidat, 5);
    }

    void f1AsksForTheWindowsHelpWhateverHasTheFocus() {
        showDatabaze();
        answer(kAnswerOk, Databaze->Rozit1);
        answer(kAnswerOk, Databaze->Editovat1);
        platform().takeLog();
        for (QWidget* target : {static_cast<QWidget*>(Databaze->CisloEdit),
                                static_cast<QWidget*>(Databaze->PrvocislaView)}) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_F1);
        }
        // The menu item must ask for the same topic as the key, hence three equal entries.
        Databaze->Npovda2->trigger();
        QCOMPARE(platform().takeLog(), (QStringList{"help 2", "help 2", "help 2"}));
    }

    void f1InAnOpenMenuAsksForTheMenuContext() {
        showDatabaze();
        for (QMenu* menu : {Databaze->Databze1, Databaze->Npovda1, Databaze->Zmnit1}) {
            // Opened without blocking, so the keys below can be sent to the menu. The arrow key
            // selects an item first, and F1 must then ask for topic 24 and not for the window's
            // own 2.
            menu->popup(Databaze->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_F1);
            menu->close();
        }
        QCOMPARE(platform().takeLog(), (QStringList{"help 24", "help 24", "help 24"}));
    }

    void oProgramuShowsTheAboutWindowOverThisOne() {
        showDatabaze();
        bool shown = false;
        whileModal(About, [&shown] {
            shown = true;
            About->close();
        });
        QTest::keyClick(Databaze, Qt::Key_F2);
        // Stays false if the key opened nothing, since the action registered above runs only once
        // the About window is shown.
        QVERIFY(shown);
    }

    // --- a whole run --------------------------------------------------------------------------

    void aRunWithoutItsDatabaseBuildsSavesAndFactorizesOverIt() {
        start({{"Dats", "missing.prv\r\n"}}, 1);
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound SystemAsterisk",
                              "box Error 92 Chyba v souboru Dats!\rJe třeba načíst databázi "
                              "prvočísel. [Help]"}));
        // The save adds the extension to the chosen path, so the name expected in the status and
        // in "Dats" is built the same way.
        const std::string saved = session->path("nova") + ".prv";
        bool databazeFirst = false;
        // Both this action and the one for the main window are registered before runForms(), which
        // does not return until the run has ended.
        whileModal(Databaze, [&] {
            // Records that the database window came first, with the main window not yet visible
            // behind it.
            databazeFirst = !Rozklad->isVisible();
            platform().answerBox(kAnswerOk);
            Databaze->Nov1->trigger();
            typeBound(QStringLiteral("100"));
            platform().chooseFile(QString::fromStdString(session->path("nova")));
            Databaze->Uloitjako1->trigger();
            Databaze->Zpt1->trigger();
        });
        QString factors;
        QString warning;
        // Waits until no modal window is open, so it starts only after the database window has
        // closed and handed over its list.
        onceShown(Rozklad, [&] {
            Rozklad->KRozlozeniEdit->setFocus();
            // 97 is the last prime of the list just built, so the factors come out right only if
            // the list arrived down to its last line.
            typeKeys(Rozklad->KRozlozeniEdit, QStringLiteral("9409"));  // 97 * 97
            QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
            factors = Rozklad->RozkladEdit->text();
            warning = Rozklad->StavLbl->text();
            Rozklad->Ukonit1->trigger();
        });
        runForms();
        QVERIFY(databazeFirst);
        QVERIFY(Rozklad->isClosed());
        QCOMPARE(Rozklad->StavStb->text(), QString::fromStdString(saved));
        QCOMPARE(mainListText(), QString::fromStdString(databaseText(100)));
        QCOMPARE(Rozklad->StavSpusteni, 0);
        QCOMPARE(factors, QStringLiteral("97*97"));
        QCOMPARE(warning, QString());
        QCOMPARE(session->read("Dats"), saved + "\r\n");  // written at the hand-over

        const std::string edges =
            std::to_string(Rozklad->x()) + "\r\n" + std::to_string(Rozklad->y()) + "\r\n" +
            std::to_string(Databaze->x()) + "\r\n" + std::to_string(Databaze->y()) + "\r\n" +
            std::to_string(Test->x()) + "\r\n" + std::to_string(Test->y());
        // Writes the settings with the positions. The session object itself stays, so its folder
        // can still be read below.
        session->destroy();
        QCOMPARE(session->read("Dats"), saved + "\r\n" + edges + "\r\n");
        QCOMPARE(session->read("nova.prv"), databaseText(100));
        QCOMPARE(platform().entries("error"), QStringList());
    }

    void closingAtStartWithoutADatabaseEndsTheRun() {
        // Two boxes are answered: the start-up one about the settings, then the one raised when
        // the window closes without a database having been chosen.
        start({{"Dats", "missing.prv\r\n"}}, 2);
        platform().takeLog();
        whileModal(Databaze, [] { Databaze->close(); });
        runForms();
        QCOMPARE(platform().takeLog(), (QStringList{"sound SystemAsterisk", kMissingBox}));
        QVERIFY(Rozklad->isClosed());
        QVERIFY(!Rozklad->isVisible());
        session->destroy();
        QVERIFY(session->read("Dats").starts_with("missing.prv\r\n"));
    }

    // --- lists far longer than the window -----------------------------------------------------

    void aDatabaseOfOneLongLineShowsAtOnceAndIsQuotedShort() {
        // 8 << 20 is 8,388,608 digits in a single line. Laying out or quoting all of it would be
        // slow, which the time limit below is there to notice.
        const std::string line(8 << 20, '7');  // 8 MB without a line end
        QElapsedTimer clock;
        clock.start();
        start(withDatabase(line));
        showDatabaze();
        LineListEdit* view = Databaze->PrvocislaView;
        view->setFocus();
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->cursorPosition(), line.size());
        QCOMPARE(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum());
        view->viewport()->grab();
        QTest::keyClick(view, Qt::Key_Home);
        view->viewport()->grab();
        // The four seconds cover loading, showing, both jumps and both drawings together.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));

        // Status and error box both shorten the line to its first 80 characters and an ellipsis.
        // From here to the end of the test this name hides the helper start().
        const QString start = QString(80, QLatin1Char('7')) + QChar(0x2026);
        QCOMPARE(Databaze->StavStb->text(),
                 QStringLiteral("1 prvočísel od 0 do %1 ze souboru").arg(start));
        Databaze->Rozit1->trigger();  // the line is no number: the box quotes its start
        QCOMPARE(
            platform().takeLog(),
            QStringList{QStringLiteral("error '%1' is not a valid integer value.").arg(start)});
    }

    void aDatabaseOfTenMillionShowsAndScrollsToItsEnd() {
        std::string bytes;
        // The longest line, 9999991 with its line end, takes 9 bytes, so 664,579 * 9 = 5,981,211
        // bytes are enough and the string does not grow while it is filled.
        bytes.reserve(std::size_t{664'579} * 9);
        for (int prime : primesUpTo(10'000'000)) {
            bytes += std::to_string(prime);
            bytes += "\r\n";
        }
        session->folder.put("big.prv", bytes);
        showDatabaze();
        platform().chooseFile(QStringLiteral("big.prv"));
        Databaze->Otevtvytvoenou1->trigger();
        QCOMPARE(Databaze->StavStb->text(),
                 QStringLiteral("664579 prvočísel od 0 do 9999991 ze souboru"));
        QCoreApplication::processEvents();

        LineListEdit* view = Databaze->PrvocislaView;
        QScrollBar* bar = view->verticalScrollBar();
        const int inSight = bar->pageStep();
        QVERIFY(inSight > 10);
        const int shown = 664'579 + 1;  // and the empty place after the last line end
        // The bar counts in lines: its greatest value is the first visible line when the last page
        // is in sight.
        QCOMPARE(bar->maximum(), shown - inSight);
        const QImage top = view->viewport()->grab().toImage();
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(view->firstVisibleLine(), shown - inSight);
        const QImage end = view->viewport()->grab().toImage();
        QVERIFY(end != top);  // the end's lines are drawn, not the beginning's
        view->setFocus();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // the caret there
        QTest::keyClick(view, Qt::Key_PageUp);
        // The first page up moves a whole page from the end, from shown - inSight to shown - 2 *
        // inSight. The click above put the caret on the first line in view; from the list's
        // beginning the key would have led elsewhere.
        QCOMPARE(view->firstVisibleLine(), shown - 2 * inSight);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->firstVisibleLine(), 0);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->firstVisibleLine(), shown - inSight);
        // Positions count bytes, line ends included, so the end of the list equals the size of the
        // file.
        QCOMPARE(view->cursorPosition(), bytes.size());

        showModalDoing();
        // The empty place after the last line end is a matter of display and does not count as a
        // line, so the main window receives 664,579 and not one more.
        QCOMPARE(Rozklad->PrvocislaMemo.count(), 664'579);
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("big.prv"));
    }
};

// The class with Q_OBJECT is declared in this source and not in a header, so the moc output has to
// be included here, after the class.
ORVANTA_GUI_TEST_MAIN(DatabaseWindowTest)
#include "tst_database_window.moc"
