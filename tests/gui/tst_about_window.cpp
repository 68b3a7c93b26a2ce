// The About window: its two links, the read-only text and where it comes back when shown again.
#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "forms/Main.h"
#include "forms/UAbout.h"
#include "forms/widgets.h"
#include "gui_support.h"

using namespace orvanta;
using namespace orvanta::testing_support;

// Each test function gets a fresh session from init() and is checked by cleanup() for unscripted
// boxes and modal timeouts. The tests drive the real window and then compare the platform's log,
// where sounds, help requests and opened targets appear in order.
class AboutWindowTest : public QObject {
    Q_OBJECT

private:
    // Set only between init() and cleanup(); platform() and the global About window depend on it.
    std::unique_ptr<Session> session;

    ScriptedPlatform& platform() { return session->platform; }

    // Any name other than "web" means the mail link.
    static QLabel* link(const QString& name) {
        return name == "web" ? About->WWWLbl : About->MailLbl;
    }

    // Shows the window modally, runs `action` in it and closes it; returns its position then.
    QPoint showModalDoing(const std::function<void()>& action = {}) {
        // Shared with the timer's callback, which holds its own reference. If the window never
        // becomes modal, the position stays at (0, 0).
        auto position = std::make_shared<QPoint>();
        // Must come before ShowModal(), which blocks: the callback runs inside its loop, and the
        // close() there lets it return.
        whileModal(About, [action, position] {
            if (action) {
                action();
            }
            *position = About->pos();
            About->close();
        });
        About->ShowModal();
        return *position;
    }

    // The two links: the caption each shows and the target each hands to the shell.
    static void addLinkRows() {
        // Both tests that use these rows fetch only the columns they need: one the caption, the
        // other the target.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("target");
        QTest::newRow("web") << "web" << ORVANTA_WEB_ADDRESS << "http://" ORVANTA_WEB_ADDRESS;
        QTest::newRow("mail") << "mail" << ORVANTA_MAIL_ADDRESS << "mailto:" ORVANTA_MAIL_ADDRESS;
    }

private slots:
    void init() {
        session = std::make_unique<Session>();
        // Drops what creating the windows may have logged, so a test compares only its own
        // entries.
        platform().takeLog();
    }

    void cleanup() {
        // The faults belong to the session's platform and must be read before the reset destroys
        // it. The modal faults are kept outside the session, so they can be taken afterwards.
        QVERIFY2(platform().faults().isEmpty(), qPrintable(platform().faults().join('\n')));
        session.reset();
        QVERIFY(takeModalFaults().isEmpty());
    }

    void underlineGoesOnlyWhileThePointerIsOver_data() { addLinkRows(); }

    void underlineGoesOnlyWhileThePointerIsOver() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QVERIFY(showActive(About));
        QLabel* label = link(name);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(label->font().underline());
        QTest::mouseMove(label);
        // The effect of a simulated pointer move may arrive late, so the check is retried until it
        // holds or times out.
        QTRY_VERIFY(!label->font().underline());
        QTest::mouseMove(About->client(), QPoint(10, 10));
        QTRY_VERIFY(label->font().underline());
        // Enter and leave events sent directly are handled before sendEvent returns, so these
        // checks need no retry.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(label, &enter);
        QVERIFY(!label->font().underline());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        QVERIFY(label->font().underline());
        QVERIFY(link(name == "web" ? "mail" : "web")->font().underline());
        QCOMPARE(platform().takeLog(), QStringList());
    }

    void aClickOpensTheTargetAndPlaysTheSound_data() { addLinkRows(); }

    void aClickOpensTheTargetAndPlaysTheSound() {
        QFETCH(QString, name);
        QFETCH(QString, target);
        showModalDoing([&] {
            QTest::mouseClick(link(name), Qt::LeftButton);
            // A second click must repeat both effects: the log then holds four entries, each sound
            // before its target.
            QTest::mouseClick(link(name), Qt::LeftButton);
            QVERIFY(About->isVisible());  // the window stays open
        });
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound Start", "shell " + target, "sound Start", "shell " + target}));
    }

    void onlyAPressAndAReleaseOverTheLinkAreAClick_data() {
        QTest::addColumn<QString>("press");   // where the left button goes down: "link", "picture"
        QTest::addColumn<QPoint>("release");  // where it comes up, from the link's top left
        QTest::addColumn<bool>("opens");
        QTest::newRow("on the link") << "link" << QPoint(3, 3) << true;
        // The release point counts from the label's top left, so x = -40 lies to the left of it.
        QTest::newRow("pressed on the link, released beside it")
            << "link" << QPoint(-40, 3) << false;
        QTest::newRow("pressed on the link, released below it") << "link" << QPoint(3, 40) << false;
        QTest::newRow("pressed elsewhere, released on the link")
            << "picture" << QPoint(3, 3) << false;
    }

    void onlyAPressAndAReleaseOverTheLinkAreAClick() {
        QFETCH(QString, press);
        QFETCH(QPoint, release);
        QFETCH(bool, opens);
        QVERIFY(showActive(About));
        QLabel* label = link(QStringLiteral("web"));
        if (press == QLatin1String("link")) {
            QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            // The label sees only the release here, without a press of its own, and must not open
            // anything.
            QTest::mousePress(About->BackgroundImg, Qt::LeftButton, {}, QPoint(3, 3));
        }
        // The label holds the pointer from the press on, so it gets the release wherever it is.
        QTest::mouseRelease(label, Qt::LeftButton, {}, release);
        QCOMPARE(platform().takeLog().contains(QStringLiteral("sound Start")), opens);
    }

    void theLinksAreReachedByTabPressedByKeysAndReadAsLinks() {
        QStringList focused;
        showModalDoing([&] {
            // Modal comes before active: under load the keys would otherwise find no focus.
            QVERIFY(QTest::qWaitForWindowActive(About));
            const auto focusedLink = [] {
                auto* link = qobject_cast<QLabel*>(QApplication::focusWidget());
                return link != nullptr ? link->text() : QString();
            };
            // Return without a chosen link must do nothing; an opened target would show as an
            // extra entry in the log compared below.
            QTest::keyClick(About, Qt::Key_Return);  // no link is chosen at first
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                QTest::keyClick(About, Qt::Key_Tab);
                focused << focusedLink();
                // Falls back to the window when nothing has focus, so a broken tab order fails in
                // the comparison instead of sending a key to a null widget.
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus != nullptr ? focus : About, key);
            }
            // The third Tab must come back to the web link, which shows that the chain holds just
            // the two links.
            QTest::keyClick(About, Qt::Key_Tab);
            focused << focusedLink();
        });
        QCOMPARE(focused,
                 (QStringList{ORVANTA_WEB_ADDRESS, ORVANTA_MAIL_ADDRESS, ORVANTA_WEB_ADDRESS}));
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound Start", "shell http://" ORVANTA_WEB_ADDRESS, "sound Start",
                              "shell mailto:" ORVANTA_MAIL_ADDRESS}));
        for (QLabel* label : {link("web"), link("mail")}) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(reader->role(), QAccessible::Link);
            QCOMPARE(reader->text(QAccessible::Name), label->text());
            QVERIFY(reader->state().focusable);
            // Presses the link as a screen reader would. The log was emptied by takeLog() above,
            // so the two shell entries counted below come from these presses alone.
            reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(platform().entries("shell").size(), 2);
    }

    void theTextIsReadOnlyAndOutOfTheTabChain() {
        QTextEdit* memo = About->InfMemo;
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("Orvanta"));
        QCOMPARE(lines[3], QString());
        // Each paragraph is checked by itself; the mask leaves out the vertical alignment bits.
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }

        QVERIFY(showActive(About));
        QTest::keyClick(About, Qt::Key_Tab);
        QTest::keyClick(About, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != memo);

        // A click may focus the text although Tab passes it by. It goes to the viewport, the child
        // widget that receives a text edit's mouse events.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QApplication::focusWidget(), memo);
        const QString before = memo->toPlainText();
        // Letters, a digit, a space, Delete and Return must all leave the text as it was.
        typeKeys(memo, QStringLiteral("x1 "));
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), before);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), before);  // it can be selected and copied
        QCOMPARE(platform().takeLog(), QStringList());
    }

    // A help request would be logged as a "help" entry, so an empty log proves there was none,
    // whether F1 reaches the window or the text.
    void f1AsksForNoHelp() {
        QVERIFY(showActive(About));
        QTest::keyClick(About, Qt::Key_F1);
        About->InfMemo->setFocus();
        QTest::keyClick(About->InfMemo, Qt::Key_F1);
        QCOMPARE(platform().takeLog(), QStringList());
    }

    void aMovedWindowComesBackWhereItWasLeft() {
        const QPoint first = showModalDoing([] { About->move(123, 77); });
        QCOMPARE(first, QPoint(123, 77));
        // The second showing moves nothing, so the position it reports is the one the window took
        // by itself.
        QCOMPARE(showModalDoing(), QPoint(123, 77));
        QCOMPARE(platform().takeLog(), QStringList());
    }

    void atTheFirstShowingItStandsInTheMiddleOfTheDesktop() {
        QRect frame;
        // Measured while the window is still open, with the title bar and borders the system adds.
        showModalDoing([&frame] { frame = About->frameGeometry(); });
        // 1024 and 768 are the scripted platform's desktop, not the real screen. A frame of just
        // the client's 566 by 300 would stand at (229, 234).
        QCOMPARE(frame.topLeft(), QPoint((1024 - frame.width()) / 2, (768 - frame.height()) / 2));
        QCOMPARE(About->windowTitle(), QStringLiteral("O programu"));
        QCOMPARE(About->client()->size(), QSize(566, 300));
    }
};

ORVANTA_GUI_TEST_MAIN(AboutWindowTest)
#include "tst_about_window.moc"
