// The help: the link between the program and the viewer it starts (who may take it, where it can
// be made, how long it lives), and the viewer's window as a person uses it.
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolBar>

#include "gui_support.h"
#include "platform/guard.h"
#include "platform/help_client.h"
#include "platform/help_viewer.h"
#include "platform/help_window.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

// Both paths are compiled in through build macros. kViewer is the executable a HelpClient starts
// as a process of its own; kHelpFile is handed to it and is also loaded directly by the tests that
// open a HelpWindow inside this process.
const QString kViewer = QStringLiteral(ORVANTA_HELP_VIEWER);
const QString kHelpFile = QStringLiteral(ORVANTA_HELP_SOURCE);

#ifdef _WIN32
// A process object can outlast its process while some handle to it is open, so opening it proves
// nothing yet. The wait of 0 ms only polls: WAIT_TIMEOUT means the object is not signalled, so the
// process has not ended.
bool running(qint64 pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return false;
    }
    const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return alive;
}

// Ends a viewer that outlives its program.
void closeViewer(qint64 pid) {
    const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (process != nullptr) {
        ::TerminateProcess(process, 0);
        ::CloseHandle(process);
        QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 10000);
    }
}
#else
// An ended child keeps its /proc entry until its parent has reaped it, so this turns false only
// after the reaping, not at the moment of exit.
bool running(qint64 pid) {
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Ends a viewer that outlives its program, as the person closing it would.
void closeViewer(qint64 pid) {
    // running() is false for 0 and for negative numbers, which matters here: kill() would take
    // those as a process group or as many processes, this test among them.
    if (running(pid)) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!running(pid), 10000);
    }
}
#endif

// The viewer started as a second Wine process does not take the program's named pipe in the
// offscreen test run (not yet understood); F1 in the installed program is checked under Xvfb.
#ifdef _WIN32
#define SKIP_VIEWER_LINK_UNDER_WINE() \
    QSKIP("a started viewer does not link under Wine's offscreen run")
#else
// Empty here, so the test bodies run in full. Where QSKIP is used it leaves the test function, so
// the macro has to stand before anything is started or changed.
#define SKIP_VIEWER_LINK_UNDER_WINE()
#endif

// Finds an action by its visible label, so the caller passes the Czech text exactly as shown. The
// window must already have a toolbar; a label that matches no action gives nullptr, which the
// caller checks.
QAction* tool(HelpWindow& window, const QString& text) {
    for (QAction* action : window.findChild<QToolBar*>()->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Qt Test runs the private slots as tests, initTestCase first, and a slot ending in _data supplies
// the rows for the slot of the same name. The link tests mostly start the real viewer through
// HelpClient and must close it themselves by process id, since it does not end with its client.
// The others drive a HelpWindow in this process with keys, toolbar actions and the accessibility
// interface, and read the result back as context numbers.
class HelpTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the folder outlasts every test and is deleted with its
    // contents at the end.
    QTemporaryDir config;  // the viewer's own settings go here, not into the user's

private slots:
    void initTestCase() {
        // Checked before the path is used: a folder that could not be made has an empty path, and
        // an empty XDG_CONFIG_HOME falls back to the user's own settings.
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());  // this process and the viewers
    }

    // --- the link ----------------------------------------------------------------------------

    void theViewerTakesLaterTopicsAndOutlivesTheProgram() {
        SKIP_VIEWER_LINK_UNDER_WINE();
        // Made on the heap so that the test can end its life halfway through, while the viewer is
        // still running.
        auto* client = new HelpClient(kViewer, kHelpFile);
        client->show(93);
        client->show(7);  // before the viewer has linked: sent once it has
        // Kept in a local because it is needed after the client has been deleted.
        const qint64 viewer = client->viewerProcessId();
        QVERIFY(running(viewer));
        QTRY_VERIFY_WITH_TIMEOUT(client->isLinked(), 10000);
        client->show(2);  // turns the running viewer
        // The same process id shows that show() used the running viewer instead of starting a
        // second one.
        QCOMPARE(client->viewerProcessId(), viewer);

        // Each program instance has a channel of its own.
        HelpClient other(kViewer, kHelpFile);
        other.show(2);
        // Both clients live in this one process, so a channel name built from the process id alone
        // would fail here.
        QVERIFY(other.channelName() != client->channelName());
        closeViewer(other.viewerProcessId());

        delete client;  // the program ends, after box 93's OK say
        // A viewer that ended along with its link would need a moment to go, so an immediate check
        // could pass wrongly.
        QTest::qWait(1000);
        QVERIFY(running(viewer));  // the person reads on until closing it
        closeViewer(viewer);
    }

    void aViewerThePersonClosedIsStartedAnew() {
        SKIP_VIEWER_LINK_UNDER_WINE();
        HelpClient client(kViewer, kHelpFile);
        client.show(1);
        const qint64 first = client.viewerProcessId();
        // The link has to be up first. Otherwise the wait for !isLinked() below would succeed at
        // once without any closing having been noticed.
        QTRY_VERIFY_WITH_TIMEOUT(client.isLinked(), 10000);
        closeViewer(first);
        // The client learns of the closing through the event loop. Without this wait, show(2)
        // would meet a client that still counts itself as linked.
        QTRY_VERIFY(!client.isLinked());
        client.show(2);
        QVERIFY(client.viewerProcessId() != first);
        QTRY_VERIFY_WITH_TIMEOUT(client.isLinked(), 10000);
        closeViewer(client.viewerProcessId());
    }

    void aLinkIsMadeWhereTheTemporaryFolderCannotHoldIt_data() {
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QDir::tempPath() + QStringLiteral("/orvanta-missing") << false;
        // A Unix socket path is limited to roughly a hundred bytes, so 120 letters alone exceed
        // it, yet they are still a valid folder name that mkpath can create.
        QTest::newRow("too long for a socket's name")
            << QDir::tempPath() + QLatin1Char('/') + QString(120, QLatin1Char('t')) << true;
    }

    void aLinkIsMadeWhereTheTemporaryFolderCannotHoldIt() {
        SKIP_VIEWER_LINK_UNDER_WINE();
        QFETCH(QString, tmpdir);
        QFETCH(bool, exists);
        const QByteArray before = qgetenv("TMPDIR");
        if (exists) {
            QDir().mkpath(tmpdir);
        }
        // Set before the client exists, so that both the choice of channel and the start of the
        // viewer happen under the unusual folder.
        qputenv("TMPDIR", tmpdir.toLocal8Bit());
        HelpClient client(kViewer, kHelpFile);
        client.show(1);
        // The outcome is stored, not verified on the spot. A failing QVERIFY returns from the test
        // at once, which would leave the viewer running, TMPDIR changed for later tests and the
        // long folder on disk.
        const bool linked = QTest::qWaitFor([&] { return client.isLinked(); }, 10000);
        const QString channel = client.channelName();
        closeViewer(client.viewerProcessId());
        qputenv("TMPDIR", before);
        if (exists) {
            QDir(tmpdir).removeRecursively();
        }
        QVERIFY2(linked, qPrintable(channel));
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // The channel must lie directly in XDG_RUNTIME_DIR if that is an absolute path, otherwise
        // in /tmp. With /run/user/1000 set, for example, the expected folder is /run/user/1000;
        // unset or relative, it is /tmp. TMPDIR plays no part.
        QCOMPARE(QFileInfo(channel).absolutePath(),
                 QDir::isAbsolutePath(runtime) ? runtime : QStringLiteral("/tmp"));
    }

    void onlyTheViewerTheProgramStartedTakesTheLink_data() {
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("a context number") << QByteArray("0\n");
        QTest::newRow("a wrong token") << QByteArray(32, 'a') + '\n';
        // 1 << 20 is 1,048,576 bytes without a line end, so the client never gets a complete line
        // to judge.
        QTest::newRow("a long line") << QByteArray(1 << 20, '7');
    }

    void onlyTheViewerTheProgramStartedTakesTheLink() {
        SKIP_VIEWER_LINK_UNDER_WINE();
        QFETCH(QByteArray, says);
        HelpClient client(kViewer, kHelpFile);
        client.show(1);
        QLocalSocket early;  // before the viewer has linked
        early.connectToServer(client.channelName());
        // Connecting right after show(1) also requires the channel to be listening by the time
        // show() returns.
        QVERIFY(early.waitForConnected(5000));
        early.write(says);
        QTRY_VERIFY_WITH_TIMEOUT(client.isLinked(), 10000);
        QLocalSocket late;  // and after
        late.connectToServer(client.channelName());
        QVERIFY(late.waitForConnected(5000));
        late.write(says);
        late.flush();
        // Gives the client time to deal with the late connection before topics go out. The topics
        // that follow are the bait: a connection wrongly taken for the viewer would receive them,
        // and the next wait lets them arrive.
        QTest::qWait(200);
        client.show(2);
        client.show(3);
        QTest::qWait(300);
        QVERIFY(client.isLinked());  // the viewer keeps its link
        for (QLocalSocket* intruder : {&early, &late}) {
            QCOMPARE(intruder->readAll(), QByteArray());  // and gets no topic
        }
        // A connection that said something wrong must be dropped by the client. For the silent row
        // only the absence of topics is required, not a disconnection.
        if (!says.isEmpty()) {
            QTRY_COMPARE(late.state(), QLocalSocket::UnconnectedState);
        }
        closeViewer(client.viewerProcessId());
    }

    void aViewerThatCannotStartIsReported() {
        HelpClient client(QStringLiteral("/nonexistent/orvanta-help"), kHelpFile);
        try {
            client.show(1);
            // Reached only if show() did not throw, so the failure to start has to be reported
            // during the call itself and not later through a signal.
            QFAIL("no failure");
        } catch (const WordedError& error) {
            // Only the beginning is compared, which leaves the rest of the message free. The path
            // is expected with the platform's own separators.
            QVERIFY2(error.text().startsWith(
                         QStringLiteral("Nápovědu nelze zobrazit: prohlížeč nápovědy "
                                        "%1 nelze spustit")
                             .arg(QDir::toNativeSeparators(
                                 QStringLiteral("/nonexistent/orvanta-help")))),
                     qPrintable(error.text()));
        }
    }

    void theViewerHoldsNoMoreThanALineOfWhatTheProgramSends() {
        QLocalServer program;
        // The roles are turned round here: the test listens as the program would, and the window
        // is the viewer that connects. The process id in the name keeps runs at the same time
        // apart.
        QVERIFY(program.listen(QStringLiteral("orvanta-help-test-%1").arg(qApp->applicationPid())));
        HelpWindow window;
        window.load(kHelpFile);
        window.showContext(1);
        window.linkTo(program.fullServerName(), "token");
        QVERIFY(program.waitForNewConnection(5000));
        QLocalSocket* viewer = program.nextPendingConnection();
        // Both ends share this thread, so the bytes move only while the event loop runs;
        // canReadLine() waits for the whole line and not just its first part.
        QTRY_VERIFY(viewer->canReadLine());
        QCOMPARE(viewer->readLine(), QByteArray("token\n"));  // the token first
        viewer->write("21\n");
        QTRY_COMPARE(window.browser()->contextInSight(), 21);
        // 64 << 20 is 67,108,864 bytes. The window has to give up the link instead of collecting
        // them, and the checks below show that it neither closes nor takes the sevens for a topic.
        viewer->write(QByteArray(64 << 20, '7'));  // no line end, ever
        QTRY_VERIFY_WITH_TIMEOUT(!window.isLinked(), 10000);
        QVERIFY(window.isVisible());  // the topic stays open
        QCOMPARE(window.browser()->contextInSight(), 21);
    }

    // --- the window ----------------------------------------------------------------------------

    void backAndForwardRetraceTheTopicsAndHomeShowsTheContents() {
        HelpWindow window;
        window.load(kHelpFile);
        window.showContext(1);
        // Shortcuts such as Alt+Left reach only an active window, so the key clicks below depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAction* back = tool(window, QStringLiteral("Zpět"));
        QAction* forward = tool(window, QStringLiteral("Vpřed"));
        QVERIFY(back != nullptr && forward != nullptr);
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
        window.showContext(21);
        // The topics visited are now 1, 21, 93. Alt+Left goes to 21 and then to 1, where nothing
        // is left to go back to; Alt+Right returns to 21, with 93 still ahead.
        window.showContext(93);
        QVERIFY(back->isEnabled() && !forward->isEnabled());
        HelpViewer* text = window.browser();
        QTest::keyClick(text, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(text->contextInSight(), 21);
        QTest::keyClick(text, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(text->contextInSight(), 1);
        QVERIFY(!back->isEnabled() && forward->isEnabled());
        QTest::keyClick(text, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(text->contextInSight(), 21);
        QCOMPARE(text->contextAtCaret(), 21);  // the keys read on from the topic shown
        QTest::keyClick(text, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(text->contextInSight(), 0);
        // Going home from 21 counts as a new visit, so 93, which was still ahead, is dropped and
        // there is nothing to go forward to.
        QVERIFY(!forward->isEnabled());
    }

    void theKeyboardStartsAtTheTopicAskedFor() {
        HelpWindow window;
        window.load(kHelpFile);
        window.showContext(2);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        HelpViewer* text = window.browser();
        QCOMPARE(window.focusWidget(), text);
        QCOMPARE(text->contextAtCaret(), 2);
        const int topic = text->textCursor().position();
        QTest::keyClick(text, Qt::Key_Tab);  // the topic's first link, not the contents' first
        const QTextCursor link = text->textCursor();
        QVERIFY(link.hasSelection());
        // The contents come before the topics in the document, so a link that starts after the
        // caret's old position cannot be one of theirs.
        QVERIFY2(link.selectionStart() > topic, qPrintable(QString::number(link.selectionStart())));
        QCOMPARE(text->contextInSight(), 2);  // and the topic has not scrolled away
    }

    void findMarksEveryMatchAndStepsThroughThem() {
        HelpWindow window;
        window.load(kHelpFile);
        window.showContext(0);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        HelpViewer* text = window.browser();
        QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.findBar()->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.findEdit());
        // No Enter follows: the search runs while the text is typed, so the first match is already
        // selected on the next line. It is compared in lower case because the match may be written
        // in another case.
        QTest::keyClicks(window.findEdit(), QStringLiteral("dats"));
        QCOMPARE(text->textCursor().selectedText().toLower(), QStringLiteral("dats"));
        const qsizetype marked = text->extraSelections().size();
        QVERIFY2(marked > 3, qPrintable(QString::number(marked)));
        const int first = text->textCursor().selectionStart();
        QTest::keyClick(window.findEdit(), Qt::Key_F3);
        const int second = text->textCursor().selectionStart();
        QVERIFY(second > first);
        // The match found stands out from the others.
        QSet<QRgb> colours;
        QRgb current = 0;
        for (const QTextEdit::ExtraSelection& mark : text->extraSelections()) {
            colours.insert(mark.format.background().color().rgb());
            if (mark.cursor.selectionStart() == second) {
                current = mark.format.background().color().rgb();
            }
        }
        // Exactly two colours: one shared by the ordinary matches and one for the match the cursor
        // is on. As the cursor is on the second match, the first mark serves as the ordinary one
        // to compare with.
        QCOMPARE(colours.size(), 2);
        QVERIFY(current != text->extraSelections().first().format.background().color().rgb());
        QTest::keyClick(window.findEdit(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(text->textCursor().selectionStart(), first);
        QTest::keyClick(window.findEdit(), Qt::Key_Escape);  // closes the bar, not the window
        QVERIFY(!window.findBar()->isVisible());
        QVERIFY(text->extraSelections().isEmpty());
        QVERIFY(window.isVisible());
        QTest::keyClick(text, Qt::Key_F3);  // finds again what was asked last
        QVERIFY(window.findBar()->isVisible());
        // Closing the bar left the cursor on the first match, so F3 searches on from there and
        // lands on the second.
        QCOMPARE(text->textCursor().selectionStart(), second);
        QTest::keyClick(window.findEdit(), Qt::Key_Escape);
        // With the bar already closed, the same key now closes the window, which is why Escape is
        // pressed twice and in this order.
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void theWindowComesBackAtItsSizeAndPlace() {
        QRect left;
        {
            HelpWindow window;
            window.load(kHelpFile);
            window.showContext(0);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(QRect(70, 90, 520, 430));
            // Read back instead of reusing the rectangle asked for, since the platform may have
            // adjusted it.
            left = window.geometry();
            window.close();
        }
        HelpWindow again;
        again.load(kHelpFile);
        again.showContext(0);
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.geometry(), left);
    }

    void aScreenReaderSeesADocumentWithHeadingsAndLinks() {
        HelpWindow window;
        window.load(kHelpFile);
        window.showContext(0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(window.browser());
        QVERIFY(text != nullptr);
        QCOMPARE(text->role(), QAccessible::Document);
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Nápověda"));
        QAccessibleTextInterface* reading = text->textInterface();
        QVERIFY(reading != nullptr);
        const QString all = reading->text(0, reading->characterCount());
        QVERIFY(all.startsWith(QStringLiteral("Obsah\n")));
        // Qt's text documents separate blocks with U+2029, while a screen reader is to get plain
        // line feeds, so none may be left in the text.
        QVERIFY(!all.contains(QChar(0xFDD0)) && !all.contains(QChar::ParagraphSeparator));
        // Read by lines: each without its end, the one after the first is the second.
        int start = 0;
        int end = 0;
        // "Obsah" fills offsets 0 to 4 and its line feed is at 5, so offset 2 lies in the first
        // line and the second begins at 6, the number used in the checks below.
        QCOMPARE(reading->textAtOffset(2, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("Obsah"));
        const QString second = reading->textAfterOffset(2, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, 6);
        QCOMPARE(second, all.mid(6, all.indexOf(QLatin1Char('\n'), 6) - 6));
        // start is passed by value as the offset, still 6, before the call overwrites it through
        // the pointer.
        QCOMPARE(reading->textBeforeOffset(start, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("Obsah"));
        QStringList headings;
        QStringList links;
        for (int i = 0; i < text->childCount(); ++i) {
            QAccessibleInterface* part = text->child(i);
            if (part->role() == QAccessible::Heading) {
                headings << part->text(QAccessible::Name);
            } else if (part->role() == QAccessible::Link) {
                links << part->text(QAccessible::Name);
            }
        }
        QVERIFY(headings.contains(QStringLiteral("Obsah")));
        QVERIFY2(headings.contains(QStringLiteral("Okno Test prvočísla")),
                 qPrintable(headings.join('|')));
        QVERIFY(links.contains(QStringLiteral("Seznam prvočísel")));
        // A link pressed by a screen reader goes where a click goes.
        const qsizetype at = links.indexOf(QStringLiteral("Seznam prvočísel"));
        QAccessibleInterface* link = nullptr;
        // The position in links counts links only, while child() counts headings too, so the
        // children are walked again. seen starts at -1 and rises only on a link: for at == 2 the
        // loop stops at the third link.
        for (int i = 0, seen = -1; i < text->childCount() && link == nullptr; ++i) {
            if (text->child(i)->role() == QAccessible::Link && ++seen == at) {
                link = text->child(i);
            }
        }
        QVERIFY(link != nullptr && link->actionInterface() != nullptr);
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(window.browser()->contextInSight(), 21);
    }
};

ORVANTA_GUI_TEST_MAIN(HelpTest)
#include "tst_help.moc"
