// The platform layer's own parts: the message box, the guard every handler runs in, and the
// theme sounds the program's sound names stand for.
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <algorithm>

#include "gui_support.h"
#include "platform/guard.h"
#include "platform/help_client.h"
#include "platform/message_dialog.h"
#include "platform/theme_sounds.h"
#include "text/error.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

QList<QPushButton*> buttonsInOrder(QWidget* box) {
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

QPushButton* button(QWidget* box, const QString& text) {
    for (QPushButton* candidate : box->findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private:
    ScriptedPlatform scripted;

    // Shows the box and lets `inside` act on it while it runs; returns its answer.
    int runBox(MessageDialog& box, const std::function<void()>& inside) {
        whileModal(&box, inside);
        return box.run();
    }

private slots:
    void init() { setPlatform(&scripted); }

    void cleanup() {
        scripted.takeLog();
        setPlatform(nullptr);
        QVERIFY(takeModalFaults().isEmpty());
    }

    void buttonsComeInTheirOrderWithTheirTexts() {
        MessageDialog box(QStringLiteral("Confirm"), MessageDialog::Icon::Question,
                          QStringLiteral("a"), ButtonOk | ButtonCancel | ButtonHelp, 7);
        QStringList texts;
        for (QPushButton* each : buttonsInOrder(&box)) {
            texts << each->text();
        }
        QCOMPARE(texts, (QStringList{"OK", "Cancel", "&Help"}));
        QVERIFY(button(&box, QStringLiteral("OK"))->isDefault());
        QCOMPARE(box.windowTitle(), QStringLiteral("Confirm"));
    }

    void helpAsksForTheContextAndLeavesTheBoxOpen() {
        MessageDialog box(QStringLiteral("Error"), MessageDialog::Icon::Stop,
                          QStringLiteral("Chyba!!!\rNenalezen soubor Dats!"), ButtonOk | ButtonHelp,
                          91);
        bool openAfterHelp = false;
        const int answer = runBox(box, [&] {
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
        for (QLabel* label : box.findChildren<QLabel*>()) {
            shown << label->text();
        }
        QVERIFY(shown.contains(QStringLiteral("Chyba!!!\nProgram bude ukončen.")));
    }

    void answers_data() {
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << unsigned(ButtonOk | ButtonCancel) << "OK" << kAnswerOk;
        QTest::newRow("Cancel") << unsigned(ButtonOk | ButtonCancel) << "Cancel" << kAnswerCancel;
        QTest::newRow("closed") << unsigned(ButtonOk | ButtonCancel) << "close" << kAnswerCancel;
        QTest::newRow("Esc with Cancel")
            << unsigned(ButtonOk | ButtonCancel) << "Esc" << kAnswerCancel;
        QTest::newRow("Esc without Cancel")
            << unsigned(ButtonOk | ButtonHelp) << "Esc" << kAnswerOk;
        QTest::newRow("Enter") << unsigned(ButtonOk | ButtonCancel) << "Enter" << kAnswerOk;
    }

    void answers() {
        QFETCH(unsigned, buttons);
        QFETCH(QString, action);
        QFETCH(int, answer);
        MessageDialog box(QStringLiteral("Confirm"), MessageDialog::Icon::Question,
                          QStringLiteral("?"), buttons, 0);
        const int given = runBox(box, [&] {
            if (action == QLatin1String("close")) {
                box.close();
            } else if (action == QLatin1String("Esc")) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (action == QLatin1String("Enter")) {
                QTest::keyClick(&box, Qt::Key_Return);
            } else {
                QTest::mouseClick(button(&box, action), Qt::LeftButton);
            }
        });
        QCOMPARE(given, answer);
        QCOMPARE(scripted.takeLog(), QStringList());  // F1 aside, a box asks nothing of its own
    }

    void theHelpViewerRunsBesideTheProgramAndEndsWithIt() {
        auto* client = new HelpClient(QStringLiteral(ORVANTA_HELP_VIEWER),
                                      QStringLiteral(ORVANTA_HELP_SOURCE));
        client->show(14);
        auto* viewer = client->findChild<QProcess*>();
        QVERIFY(viewer != nullptr && viewer->waitForStarted(5000));
        const QString process = QStringLiteral("/proc/%1").arg(viewer->processId());
        client->show(2);  // turns the running viewer
        QTest::qWait(300);
        QCOMPARE(viewer->state(), QProcess::Running);
        QCOMPARE(client->findChildren<QProcess*>().size(), 1);
        delete client;  // the program ends: the viewer's input closes
        QTRY_VERIFY(!QFileInfo::exists(process));
    }

    void theGuardShowsFailuresWithTheFullStopRuleAndSwallowsTheSilentAbort() {
        QVERIFY(runGuarded([] {}));
        QVERIFY(!runGuarded([] { throw Error("'12a' is not a valid integer value"); }));
        QVERIFY(!runGuarded([] { throw Error("Zadaná databáze neexistuje!!!"); }));
        QVERIFY(!runGuarded([] { throw SilentAbort(); }));
        QVERIFY(!runGuarded([] { throw std::runtime_error("bad"); }));
        QCOMPARE(scripted.takeLog(),
                 (QStringList{"error '12a' is not a valid integer value.",
                              "error Zadaná databáze neexistuje!!!", "error bad."}));
    }

    void programSoundsStandForThemeEvents() {
        QCOMPARE(ThemeSounds::themeEvent(QStringLiteral("Start")), "complete");
        QCOMPARE(ThemeSounds::themeEvent(QStringLiteral("SystemAsterisk")), "dialog-information");
        QCOMPARE(ThemeSounds::themeEvent(QStringLiteral("Default")), "bell");
        ThemeSounds sounds;
        sounds.play(QStringLiteral("Start"));  // without a sound device: silent, no failure
    }
};

ORVANTA_GUI_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
