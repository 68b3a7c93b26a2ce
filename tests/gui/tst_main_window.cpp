// The main window driven by keys and clicks: factorizing, help, the menu shortcuts and the reset.
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/UAbout.h"
#include "forms/UTest.h"
#include "forms/colours.h"
#include "forms/style.h"
#include "forms/widgets.h"
#include "gui_support.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

// The name is what a screen reader is given. The interface is used without a check, so the widget
// must be one that has it.
QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The primes up to `bound` as a database file's text, line `bad` (if any) written "x".
std::string primesFile(int bound, int bad) {
    std::vector<bool> composite(static_cast<std::size_t>(bound) + 1);
    std::string text;
    int line = 0;
    for (int n = 2; n <= bound; ++n) {
        if (composite[static_cast<std::size_t>(n)]) {
            continue;
        }
        for (long long m = static_cast<long long>(n) * n; m <= bound; m += n) {
            composite[static_cast<std::size_t>(m)] = true;
        }
        text += line++ == bad ? std::string("x") : std::to_string(n);
        text += "\r\n";
    }
    return text;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Session> session;

    // The old session is dropped first: assigning the new one directly would build it while the
    // old one still existed. The log is emptied so that a test sees no entries from the start-up.
    void start(const FolderFiles& files) {
        session.reset();
        session = std::make_unique<Session>(files);
        session->platform.takeLog();
        QVERIFY(showActive(Rozklad));
    }

    // Typed and not set, so that the characters pass the field's own key handling as a user's
    // would.
    void typeEntry(const QString& entry) {
        Rozklad->KRozlozeniEdit->setFocus();
        Rozklad->KRozlozeniEdit->clear();
        typeKeys(Rozklad->KRozlozeniEdit, entry);
    }

    // Usable only while there is a session, which is why cleanup() checks for one before asking.
    ScriptedPlatform& platform() { return session->platform; }

    // After a factorization the next number can be typed at once: the focus is in the entry field
    // and the selected old number is replaced.
    void expectFocusWithAllSelected() {
        QCOMPARE(QApplication::focusWidget(), Rozklad->KRozlozeniEdit);
        QCOMPARE(Rozklad->KRozlozeniEdit->selectedText(), Rozklad->KRozlozeniEdit->text());
    }

private slots:
    void init() { start(defaultFiles()); }

    // The platform belongs to the session, so its faults are read before the session goes. Faults
    // from modal windows are kept elsewhere and are read last.
    void cleanup() {
        if (session) {
            QVERIFY2(platform().faults().isEmpty(), qPrintable(platform().faults().join('\n')));
        }
        session.reset();
        QVERIFY(takeModalFaults().isEmpty());
    }

    // The program draws in the style the system gives, under its own adjustments: a style the
    // desktop's theme or QT_STYLE_OVERRIDE names is kept, and Fusion stands in for Qt's plain
    // fallback where nothing names one (Windows always has its own).
    void theWindowsDrawInTheSystemsStyle_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("the desktop's") << "fusion" << QByteArray() << "fusion";
        QTest::newRow("named by QT_STYLE_OVERRIDE")
            << "windows" << QByteArray("Windows") << "windows";
#ifndef _WIN32
        QTest::newRow("none named") << "windows" << QByteArray() << "fusion";
#endif
    }

    void theWindowsDrawInTheSystemsStyle() {
        QFETCH(QString, picked);
        QFETCH(QByteArray, override);
        QFETCH(QString, drawn);
        const QString before = systemStyle();
        const QByteArray overrideBefore = qgetenv("QT_STYLE_OVERRIDE");
        QApplication::setStyle(QStyleFactory::create(picked));
        qputenv("QT_STYLE_OVERRIDE", override);
        applyProgramStyle();
        QCOMPARE(systemStyle(), drawn);
        QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize), 17);
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(drawn));
        QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                 plain->pixelMetric(QStyle::PM_ScrollBarExtent));
        QCOMPARE(Rozklad->style(), QApplication::style());
        qputenv("QT_STYLE_OVERRIDE", overrideBefore);
        QApplication::setStyle(QStyleFactory::create(before));
        applyProgramStyle();
    }

    // The default database holds the 25 primes up to 97. A number is divided by those, and what
    // remains stands as the last factor. The warning depends on whether that remainder is a prime,
    // not on whether it is in the list.
    void factorizesOnEnter_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("warning");
        QTest::newRow("360") << "360"
                             << "2*2*2*3*3*5"
                             << "";
        QTest::newRow("2") << "2"
                           << "2"
                           << "";
        QTest::newRow("97") << "97"
                            << "97"
                            << "";
        QTest::newRow("1") << "1"
                           << "1"
                           << "1 není prvočíslo!";
        // 101 and 103 are both beyond the list, so their product stays undivided and is reported
        // as no prime.
        QTest::newRow("101 x 103") << "10403"
                                   << "10403"
                                   << "10403 není prvočíslo!";
        QTest::newRow("2 x 101 x 103") << "20806"
                                       << "2*10403"
                                       << "10403 není prvočíslo!";
        // Also beyond the list, but a prime, so there is no warning.
        QTest::newRow("prime beyond") << "999999937"
                                      << "999999937"
                                      << "";
        QTest::newRow("leading zero") << "05"
                                      << "5"
                                      << "";
    }

    // The log is emptied after the typing, so the one sound left in it comes from Enter.
    void factorizesOnEnter() {
        QFETCH(QString, entry);
        QFETCH(QString, result);
        QFETCH(QString, warning);
        typeEntry(entry);
        platform().takeLog();
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
        QCOMPARE(Rozklad->RozkladEdit->text(), result);
        QCOMPARE(Rozklad->StavLbl->text(), warning);
        QCOMPARE(accessibleName(Rozklad->StavLbl), warning);  // a screen reader reads the warning
        QCOMPARE(platform().takeLog(), QStringList{"sound Start"});
        QCOMPARE(Rozklad->KRozlozeniEdit->text(), entry);  // the Enter never reached the field
        expectFocusWithAllSelected();
    }

    // The field joins the factors with "*" while the memo holds one on each line. The test window
    // is left with the last factor, 3.
    void factorizesOnAClickAndChecksWithTheTestWindow() {
        typeEntry(QStringLiteral("36"));
        QTest::mouseClick(Rozklad->RozlozitBtn, Qt::LeftButton);
        QCOMPARE(Rozklad->RozkladEdit->text(), QStringLiteral("2*2*3*3"));
        QCOMPARE(Test->Cislo, 3);
        QCOMPARE(std::string(Rozklad->factorization.RozkladMemo.text()), "2\r\n2\r\n3\r\n3\r\n");
        expectFocusWithAllSelected();
    }

    // The lines before the bad one are still used: 360 gives 2, 2, 2, 3 and 3, and the error comes
    // before the 5 is reached. The memo keeps those five factors while both fields stay empty.
    // Five and not ten after two runs shows that the memo is emptied in between.
    void aBadDatabaseLineShowsTheErrorAndKeepsTheFieldsEmpty() {
        start({{"Dats", "db.prv\r\n"}, {"db.prv", "2\r\n3\r\nERROR!!!\r\n5\r\n"}});
        typeEntry(QStringLiteral("360"));
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);  // a first run fills the fields
        platform().takeLog();
        Rozklad->RozkladEdit->setText(QStringLiteral("old"));
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
        QCOMPARE(platform().takeLog(),
                 QStringList{"error 'ERROR!!!' is not a valid integer value."});
        QCOMPARE(Rozklad->RozkladEdit->text(), QString());
        QCOMPARE(Rozklad->StavLbl->text(), QString());
        QCOMPARE(std::string(Rozklad->factorization.RozkladMemo.text()),
                 "2\r\n2\r\n2\r\n3\r\n3\r\n");
    }

    // The list is read on a thread of its own from the moment it is loaded; an Enter at once
    // waits for the rest of that reading and gives what it would give later, a bad line far down
    // the list included.
    void anEnterRightAfterStartGivesWhatALaterOneGives() {
        for (int bad : {-1, 200000}) {
            start({{"Dats", "db.prv\r\n"}, {"db.prv", primesFile(3000000, bad)}});
            typeEntry(QStringLiteral("999999999"));
            platform().takeLog();
            QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
            const QStringList first = platform().takeLog();
            const QString result = Rozklad->RozkladEdit->text();
            QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
            QCOMPARE(platform().takeLog(), first);
            QCOMPARE(Rozklad->RozkladEdit->text(), result);
            if (bad < 0) {
                QCOMPARE(result, QStringLiteral("3*3*3*3*37*333667"));
            } else {
                QCOMPARE(first, QStringList{"error 'x' is not a valid integer value."});
            }
        }
    }

    void f1AsksForTheContentsWhateverHasTheFocus() {
        Rozklad->KRozlozeniEdit->setFocus();
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_F1);
        Rozklad->RozkladEdit->setFocus();
        QTest::keyClick(Rozklad->RozkladEdit, Qt::Key_F1);
        QCOMPARE(platform().takeLog(), (QStringList{"help 0", "help 0"}));
    }

    // With a menu open the request carries the menu's own context, 14, where the window itself
    // would ask for 0.
    void f1InAnOpenMenuAsksForTheMenuContext() {
        Rozklad->Program1->popup(Rozklad->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(Rozklad->Program1));
        QTest::keyClick(Rozklad->Program1, Qt::Key_Down);
        QTest::keyClick(Rozklad->Program1, Qt::Key_F1);
        Rozklad->Program1->close();
        QCOMPARE(platform().takeLog(), QStringList{"help 14"});
    }

    // The menu is opened through the menu bar, so the bar's active item has to be released too.
    // The 7 typed at the end proves that keys reach the entry field again.
    void helpFromAMenuClosesItAndGivesTheKeysBack() {
        Rozklad->KRozlozeniEdit->setFocus();
        Rozklad->KRozlozeniEdit->clear();
        Rozklad->MenuMmn->setActiveAction(Rozklad->Npovda1->menuAction());
        QVERIFY(QTest::qWaitForWindowExposed(Rozklad->Npovda1));
        QTest::keyClick(Rozklad->Npovda1, Qt::Key_Down);
        QTest::keyClick(Rozklad->Npovda1, Qt::Key_F1);
        QCOMPARE(platform().takeLog(), QStringList{"help 14"});
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(Rozklad->MenuMmn->activeAction(), nullptr);
        QCOMPARE(QApplication::focusWidget(), Rozklad->KRozlozeniEdit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        QCOMPARE(Rozklad->KRozlozeniEdit->text(), QStringLiteral("7"));
    }

    void f10ReachesTheFirstMenuByTheDesktopsRule() {
        Rozklad->KRozlozeniEdit->setFocus();
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_F10);
#ifdef _WIN32
        // Windows selects the bar's first title and opens nothing, as Alt alone does.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(Rozklad->MenuMmn->activeAction(), Rozklad->Program1->menuAction());
        QTest::keyClick(Rozklad->MenuMmn, Qt::Key_Escape);
#else
        // GTK and KDE programs open the first menu at its first item.
        QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(Rozklad->Program1));
        QCOMPARE(Rozklad->Program1->activeAction(), Rozklad->Nast1);
        whileModal(Databaze, [] { Databaze->close(); });
        QTest::keyClick(Rozklad->Program1, Qt::Key_Return);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
#endif
        QCOMPARE(Rozklad->Program1->title(), QStringLiteral("Program"));  // no mnemonic added
    }

    void menuShortcutsWinOverTheEntryField() {
        Rozklad->KRozlozeniEdit->setFocus();
        platform().answerBox(kAnswerCancel);
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(platform().takeLog().value(1),
                 QStringLiteral("box Confirm 0 Chcete nastavit původní\rdatabázi a pozici oken?"));

        whileModal(About, [] { About->close(); });
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_F2);
        whileModal(Databaze, [] { Databaze->close(); });
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!Rozklad->isClosed());
        QVERIFY(showActive(Rozklad));  // the offscreen platform does not hand activation back
#ifdef _WIN32
        QSKIP(
            "Under Wine's offscreen platform Ctrl+Q after a modal window does not reach the "
            "menu; the installed program's Ctrl+Q is checked under Xvfb instead");
#endif
        Rozklad->KRozlozeniEdit->setFocus();
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(Rozklad->isClosed());
    }

    void afterTheDatabaseWindowItsStatusCountsTheList() {
        whileModal(Databaze, [] { Databaze->close(); });
        Rozklad->Nast1->trigger();
        QCOMPARE(Databaze->StavStb->text(), QStringLiteral("25 prvočísel od 0 do 97"));
        QCOMPARE(Rozklad->StavStb->text(), QStringLiteral("db.prv"));
    }

    // Confirming only notes the wish: the settings still name db.prv right after it. The default
    // name is written when the session ends.
    void aConfirmedResetLeavesOnlyTheDefaultDatabaseAtTheEnd() {
        platform().answerBox(kAnswerOk);
        Rozklad->Reset1->trigger();
        QCOMPARE(platform().takeLog(),
                 (QStringList{"sound SystemAsterisk",
                              "box Confirm 0 Chcete nastavit původní\rdatabázi a pozici oken?",
                              "sound Default", "info Změny se projeví po ukončení programu."}));
        QCOMPARE(session->read("Dats"), std::string("db.prv\r\n"));
        session->destroy();
        QCOMPARE(session->read("Dats"), std::string("0_100000.prv\r\n"));
    }

    // Seven lines are the database's name and six numbers, so the window positions were saved as
    // at a normal end.
    void aCancelledResetChangesNothing() {
        platform().answerBox(kAnswerCancel);
        Rozklad->Reset1->trigger();
        QCOMPARE(Rozklad->ResetPozadovan, 0);
        session->destroy();
        QVERIFY(session->read("Dats").starts_with("db.prv\r\n"));
        QCOMPARE(QString::fromStdString(session->read("Dats")).count(QStringLiteral("\r\n")), 7);
    }

    void theInstructionShowsAsItsTwoLinesInTheDesignedWidth() {
        const QStringList lines = Rozklad->NadpisLbl->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        for (const QString& line : lines) {
            QVERIFY2(Rozklad->NadpisLbl->fontMetrics().horizontalAdvance(line) <=
                         Rozklad->NadpisLbl->width(),
                     qPrintable(line));
        }
        QCOMPARE(accessibleName(Rozklad->NadpisLbl), Rozklad->NadpisLbl->text());
    }

    void aPasteFromTheContextMenuGoesToTheCaretAndFocusThatArrivesSelectsAll() {
        QLineEdit* field = Rozklad->KRozlozeniEdit;
        typeEntry(QStringLiteral("1234"));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Right);
        QTest::keyClick(field, Qt::Key_Right);
        QApplication::clipboard()->setText(QStringLiteral("77"));
        QString menuShown;
        QTimer::singleShot(0, [&menuShown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            menuShown = menu->title();
            for (QAction* item : menu->actions()) {
                if (item->text().startsWith(QStringLiteral("&Paste"))) {
                    menu->setActiveAction(item);
                }
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // What the Menu key gives the focused widget (xdotool presses the key itself under X11).
        const QPoint inside = field->rect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, inside, field->mapToGlobal(inside));
        QApplication::sendEvent(field, &menuKey);
        QTRY_COMPARE(field->text(), QStringLiteral("127734"));
        QCOMPARE(field->cursorPosition(), 4);
        QVERIFY(showActive(Rozklad));  // the offscreen platform does not hand activation back
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);  // to the button, enabled by the number
        QCOMPARE(QApplication::focusWidget(), Rozklad->RozlozitBtn);
        QTest::keyClick(Rozklad->RozlozitBtn, Qt::Key_Backtab);
        expectFocusWithAllSelected();
    }

    void aLongResultIsShownFromItsStart_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("start");
        QTest::newRow("2^29") << "536870912"
                              << "2*2*2*2*2*2*2*2*2*2";
        QTest::newRow("3 x 2^28") << "805306368"
                                  << "2*2*2*2*2*2*2*2*2*2";
    }

    void aLongResultIsShownFromItsStart() {
        QFETCH(QString, entry);
        QFETCH(QString, start);
        typeEntry(entry);
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
        QLineEdit* result = Rozklad->RozkladEdit;
        QVERIFY(result->text().startsWith(start));
        QVERIFY(result->fontMetrics().horizontalAdvance(result->text()) > result->width());
        QCOMPARE(result->cursorPosition(), 0);
    }

    void aLongPathInTheStatusBarKeepsItsFileNameAndShowsWholeInTheTooltip() {
        StatusBar* bar = Rozklad->StavStb;
        auto* panel = bar->findChild<QLabel*>();
        const QString path = QStringLiteral("/home/someone/") + QString(60, QLatin1Char('d')) +
                             QStringLiteral("/primes/0_1000000.prv");
        bar->setText(path);
        QCOMPARE(bar->text(), path);
        QCOMPARE(accessibleName(bar), path);
        const QString shown = panel->text();
        QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith(QStringLiteral("/home/")) &&
                     shown.endsWith(QStringLiteral("0_1000000.prv")),
                 qPrintable(shown));
        QVERIFY(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width());
        QCOMPARE(panel->toolTip(), path);
        bar->setText(QStringLiteral("db.prv"));  // a text that fits has the bar's own tooltip
        QCOMPARE(panel->text(), QStringLiteral("db.prv"));
        QCOMPARE(panel->toolTip(), QString());
    }

    void theWarningAndTheResultAreReadableInEveryTheme_data() {
        QTest::addColumn<QPalette>("theme");
        QTest::newRow("light") << QApplication::palette();
        QPalette dark;
        for (auto [role, grey] : {std::pair{QPalette::Window, 53},
                                  {QPalette::Base, 36},
                                  {QPalette::Button, 53},
                                  {QPalette::Midlight, 42}}) {
            dark.setColor(role, QColor(grey, grey, grey));
        }
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::WindowText, Qt::white);
        QTest::newRow("dark") << dark;
    }

    void theWarningAndTheResultAreReadableInEveryTheme() {
        QFETCH(QPalette, theme);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(theme);
        start(defaultFiles());
        typeEntry(QStringLiteral("10403"));
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
        const QImage warning = Rozklad->StavLbl->grab().toImage();
        const QImage result = Rozklad->RozkladEdit->grab().toImage();
        QApplication::setPalette(before);
        const QColor red = Rozklad->StavLbl->palette().color(QPalette::WindowText);
        QCOMPARE(warning.pixelColor(warning.width() - 1, 0).rgb(),
                 theme.color(QPalette::Window).rgb());
        QVERIFY2(contrastRatio(red, theme.color(QPalette::Window)) >= kReadableContrast,
                 qPrintable(red.name()));
        QVERIFY2(red.hue() <= 5 || red.hue() >= 355, qPrintable(red.name()));  // still red
        QVERIFY(red.red() > 2 * std::max(red.green(), red.blue()));
        // The result field looks read-only, not disabled: the button face, its text readable.
        const QColor field = result.pixelColor(result.width() - 3, result.height() / 2);
        QCOMPARE(field.rgb(), readOnlyBackground(theme).rgb());
        QVERIFY(field.rgb() != theme.color(QPalette::Midlight).rgb());
        QVERIFY(contrastRatio(theme.color(QPalette::Text), field) >= kReadableContrast);
    }

    void theWindowHasItsDesignedSize() {
        QCOMPARE(Rozklad->centralWidget()->size(), QSize(417, 95));
        // Equal limits make the size fixed.
        QCOMPARE(Rozklad->minimumSize(), Rozklad->maximumSize());
        QVERIFY(Rozklad->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(Rozklad->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
};

ORVANTA_GUI_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
