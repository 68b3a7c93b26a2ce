// The numeric entry rules, driven through the test window's field and button, and the test
// window's own results.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <memory>

#include <QAccessible>

#include "forms/Main.h"
#include "forms/UTest.h"
#include "gui_support.h"

using namespace orvanta;
using namespace orvanta::testing_support;

// Drives a real test window by key, paste, input-method and mouse events, then checks the field
// text, the button state, the status text and the log of a scripted platform. Qt Test calls init
// and cleanup around each test function and each data row, so a test starts with a new session, a
// focused field and an emptied log. takeLog hands over the entries since the last call and clears
// them, which is why tests call it mid-way to discard the effects of their own setup. Functions
// ending in _data supply the rows for the test of the same name.
class TestWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Session> session;

    // Valid only between init and cleanup, because the platform is a member of the session.
    ScriptedPlatform& platform() { return session->platform; }
    EntryField* field() { return Test->TestEdit; }

    // Puts text into the field the way the context menu's paste does: no key passes the filter.
    void paste(const QString& text) {
        // Pasting replaces the selection, so callers select everything first when the clipboard
        // text is to be the whole entry.
        QApplication::clipboard()->setText(text);
        field()->paste();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field(), key, modifiers);
    }

private slots:
    void init() {
        session = std::make_unique<Session>();
        QVERIFY(showActive(Test));
        field()->setFocus();
        // Drops whatever starting up and showing the window logged, so that tests can compare the
        // log exactly.
        session->platform.takeLog();
    }

    void cleanup() {
        // Must come before the reset, which destroys the platform that holds the faults.
        QVERIFY2(platform().faults().isEmpty(), qPrintable(platform().faults().join('\n')));
        session.reset();
    }

    void keyAndChangeRulesFollowTheTypedText() {
        field()->clear();
        QVERIFY(!Test->TestBtn->isEnabled());
        typeKeys(field(), QStringLiteral("0"));
        QVERIFY(!Test->TestBtn->isEnabled());
        typeKeys(field(), QStringLiteral("7"));
        QVERIFY(Test->TestBtn->isEnabled());
        press(Qt::Key_Return);  // tests 7 and never reaches the field
        QCOMPARE(Test->StavStb->text(), QStringLiteral("Číslo 7 je prvočíslo"));
        QCOMPARE(field()->text(), QStringLiteral("07"));
        // A run leaves the entry selected, so without this Backspace would erase "07" as a whole
        // instead of just the 7.
        field()->end(false);
        press(Qt::Key_Backspace);
        QCOMPARE(field()->text(), QStringLiteral("0"));
        QVERIFY(!Test->TestBtn->isEnabled());
        // Discards the entries of the run on 7; the last check then covers just Return on 0 and
        // the rejected x.
        platform().takeLog();
        press(Qt::Key_Return);  // on 0 nothing is pressed
        typeKeys(field(), QStringLiteral("x"));
        QCOMPARE(field()->text(), QStringLiteral("0"));
        QCOMPARE(platform().takeLog(), QStringList());
    }

    void charactersOutsideTheFilterAreDroppedSilently() {
        field()->clear();
        typeKeys(field(), QStringLiteral("a-+ ,.5éZ"));
        press(Qt::Key_Escape);
        press(Qt::Key_Tab);  // the window takes Tab to move the focus
        field()->setFocus();
        QCOMPARE(field()->text(), QStringLiteral("5"));
        // Digits are used on purpose: they would pass the filter as text, so an unchanged "5"
        // shows that the Ctrl+V key itself is stopped.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field()->text(), QStringLiteral("5"));
        QVERIFY(Test->isVisible());  // Esc does not close the window
        QCOMPARE(platform().takeLog(), QStringList());
    }

    // Nine zeros have the value 0, so the button is disabled. A tenth character, 1, would make the
    // value 1 and enable it, so both the text and the button reveal whether it was dropped.
    void theLengthLimitIsNineCharacters() {
        field()->clear();
        typeKeys(field(), QStringLiteral("000000000"));
        QVERIFY(!Test->TestBtn->isEnabled());
        typeKeys(field(), QStringLiteral("1"));
        QCOMPARE(field()->text(), QStringLiteral("000000000"));
        QVERIFY(!Test->TestBtn->isEnabled());
    }

    void pastedTextThatIsNoNumberShowsTheErrorAndBlocksTyping() {
        field()->clear();
        // The 5 enables the button, giving the later check a state that the failed reading can be
        // seen to keep.
        typeKeys(field(), QStringLiteral("5"));
        field()->selectAll();
        paste(QStringLiteral("12a"));
        QCOMPARE(platform().takeLog(), QStringList{"error '12a' is not a valid integer value."});
        QVERIFY(Test->TestBtn->isEnabled());  // kept from before the change
        field()->end(false);
        // A digit passes the filter, so the existing text is read, fails as a number, and the
        // digit is dropped with a second error.
        typeKeys(field(), QStringLiteral("3"));
        QCOMPARE(field()->text(), QStringLiteral("12a"));
        QCOMPARE(platform().takeLog(), QStringList{"error '12a' is not a valid integer value."});
        // A letter is rejected before the text is read, hence no error this time.
        typeKeys(field(), QStringLiteral("q"));
        QCOMPARE(platform().takeLog(), QStringList());
    }

    // A typed minus is filtered out, so pasting is the way to get one in. The value -5 is not 0,
    // which enables the button, and the result is worded as for 1, not as composite.
    void aPastedNegativeNumberIsTestedLikeTypedText() {
        field()->selectAll();
        paste(QStringLiteral("-5"));
        QVERIFY(Test->TestBtn->isEnabled());
        press(Qt::Key_Return);
        QCOMPARE(Test->StavStb->text(), QStringLiteral("Číslo -5 není prvočíslo"));
    }

    // X11 attaches the text DEL to the Delete key; the key still produces no character.
    void deleteKeysKeepTheirEffect_data() {
        // Stored as a plain int and cast back to Qt::KeyboardModifiers in the test.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("left");
        QTest::newRow("Delete") << int(Qt::NoModifier) << "12";
        QTest::newRow("Shift+Delete") << int(Qt::ShiftModifier) << "12";
        QTest::newRow("Ctrl+Delete") << int(Qt::ControlModifier) << "12";
    }

    void deleteKeysKeepTheirEffect() {
        QFETCH(int, modifiers);
        QFETCH(QString, left);
        field()->selectAll();
        paste(QStringLiteral("12a"));
        platform().takeLog();
        // Position 2, length 1 selects the "a" of "12a", so each of the three key combinations
        // should leave "12".
        field()->setSelection(2, 1);  // Shift+Delete cuts the selection
        const auto held = Qt::KeyboardModifiers(modifiers);
        // sendKeyEvent takes the event's text as an argument, which lets the key carry the DEL
        // character.
        QTest::sendKeyEvent(QTest::Press, field(), Qt::Key_Delete, QString(QChar(0x7f)), held);
        QTest::sendKeyEvent(QTest::Release, field(), Qt::Key_Delete, QString(QChar(0x7f)), held);
        QCOMPARE(field()->text(), left);
        QVERIFY(Test->TestBtn->isEnabled());
        QCOMPARE(platform().takeLog(), QStringList());
    }

    // Dead keys, Compose and input methods commit their text instead of pressing keys.
    void composedCharactersPassTheSameFilter() {
        auto commit = [this](const QString& text) {
            // sendEvent delivers synchronously, so an event on the stack lives long enough.
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(field(), &event);
        };
        field()->setText(QStringLiteral("12"));
        field()->end(false);
        commit(QStringLiteral("é"));
        // The filter works per character, not per commit: the 5 is kept from the middle, turning
        // "12" into "125".
        commit(QStringLiteral("ě5š"));
        QCOMPARE(field()->text(), QStringLiteral("125"));
        QCOMPARE(platform().takeLog(), QStringList());
        field()->selectAll();
        paste(QStringLiteral("12a"));
        field()->end(false);
        commit(QStringLiteral("7"));  // an accepted character meets the text that is no number
        QCOMPARE(field()->text(), QStringLiteral("12a"));
        // The first error comes from the paste, the second from committing the 7.
        QCOMPARE(platform().takeLog(), (QStringList{"error '12a' is not a valid integer value.",
                                                    "error '12a' is not a valid integer value."}));
    }

    void enterRunsTheTestEvenWhileTheButtonIsDisabled() {
        field()->setText(QStringLiteral("9"));
        // Has to follow setText, since the change to 9 enables the button again. Return then
        // depends on the number in the field, not on the button's state.
        Test->TestBtn->setEnabled(false);
        press(Qt::Key_Return);
        QCOMPARE(Test->StavStb->text(), QStringLiteral("Číslo 9 je složené číslo"));
    }

    void enterOnTheFocusedButtonPressesIt() {
        field()->setText(QStringLiteral("3"));
        Test->TestBtn->setFocus();
        QTest::keyClick(Test->TestBtn, Qt::Key_Return);
        QCOMPARE(Test->StavStb->text(), QStringLiteral("Číslo 3 je prvočíslo"));
        QVERIFY(Test->isVisible());
    }

    void statusTexts_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("status");
        QTest::newRow("2") << "2"
                           << "Číslo 2 je prvočíslo";
        // 1 is neither prime nor composite, so it has a wording of its own.
        QTest::newRow("1") << "1"
                           << "Číslo 1 není prvočíslo";
        QTest::newRow("3") << "3"
                           << "Číslo 3 je prvočíslo";
        QTest::newRow("4") << "4"
                           << "Číslo 4 je složené číslo";
        // 25 is the square of a prime: its one divisor between 1 and itself is the root, 5, which
        // a search stopping just short of the root would miss.
        QTest::newRow("25") << "25"
                            << "Číslo 25 je složené číslo";
        // The status shows the value read, 7, without the leading zero.
        QTest::newRow("07") << "07"
                            << "Číslo 7 je prvočíslo";
        QTest::newRow("largest nine-digit prime") << "999999937"
                                                  << "Číslo 999999937 je prvočíslo";
        // The largest entry the nine-character limit allows; its digits add up to 81, so it
        // divides by 9.
        QTest::newRow("999999999") << "999999999"
                                   << "Číslo 999999999 je složené číslo";
    }

    void statusTexts() {
        QFETCH(QString, entry);
        QFETCH(QString, status);
        field()->setText(entry);
        QTest::mouseClick(Test->TestBtn, Qt::LeftButton);
        QCOMPARE(Test->StavStb->text(), status);
        QCOMPARE(platform().takeLog(), QStringList{"sound Start"});
        QVERIFY(Test->TestBtn->isEnabled() && field()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), field());
        // The whole entry is selected as it was written, "07" included, so the next number typed
        // replaces it.
        QCOMPARE(field()->selectedText(), entry);
    }

    void theResultIsReadAsAStatusBarNamedByItsText() {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(Test->StavStb);
        QCOMPARE(reader->role(), QAccessible::StatusBar);
        // Holds only before the first run, while the status still shows the prompt.
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Zadejte číslo ke kontrole"));
        field()->setText(QStringLiteral("4"));
        QTest::mouseClick(Test->TestBtn, Qt::LeftButton);
        // The same interface object reports the new text, so the name follows the label rather
        // than being fixed when first queried.
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Číslo 4 je složené číslo"));
        QCOMPARE(reader->childCount(), 0);  // read once, not again as a label inside
    }

    void aFailedReadingLeavesTheStatusAndEnablesBoth() {
        // A valid number first enables the button, which stays enabled through the bad paste; a
        // disabled one would ignore the click.
        field()->setText(QStringLiteral("12"));
        const QString before = Test->StavStb->text();
        field()->selectAll();
        paste(QStringLiteral("1x"));
        platform().takeLog();
        QTest::mouseClick(Test->TestBtn, Qt::LeftButton);
        // The paste's own error is already discarded, so this one comes from the click, and no
        // start sound is logged with it.
        QCOMPARE(platform().takeLog(), QStringList{"error '1x' is not a valid integer value."});
        QCOMPARE(Test->StavStb->text(), before);
        QVERIFY(Test->TestBtn->isEnabled() && field()->isEnabled());
    }

    // Asked once from the field and once from the button, both giving context 3.
    void f1AsksForTheWindowsContext() {
        press(Qt::Key_F1);
        Test->TestBtn->setFocus();
        QTest::keyClick(Test->TestBtn, Qt::Key_F1);
        QCOMPARE(platform().takeLog(), (QStringList{"help 3", "help 3"}));
    }

    void closingKeepsTheNumberAndTheResult() {
        field()->setText(QStringLiteral("97"));
        QTest::mouseClick(Test->TestBtn, Qt::LeftButton);
        Test->close();
        QVERIFY(showActive(Test));
        QCOMPARE(field()->text(), QStringLiteral("97"));
        QCOMPARE(Test->StavStb->text(), QStringLiteral("Číslo 97 je prvočíslo"));
    }

    void aFactorizationLeavesTheWindowAsItWas() {
        field()->setText(QStringLiteral("4"));
        QTest::mouseClick(Test->TestBtn, Qt::LeftButton);
        Rozklad->KRozlozeniEdit->setText(QStringLiteral("10403"));
        Rozklad->RozlozitBtnClick();
        // The factorization stores its number, 10403 = 101 * 103, in this window's Cislo, while
        // the visible entry and result stay at 4.
        QCOMPARE(Test->Cislo, 10403);
        QCOMPARE(field()->text(), QStringLiteral("4"));
        QCOMPARE(Test->StavStb->text(), QStringLiteral("Číslo 4 je složené číslo"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
ORVANTA_GUI_TEST_MAIN(TestWindowTest)
#include "tst_test_window.moc"
