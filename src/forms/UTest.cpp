/*
 * Lets the user type a number and shows in the status bar whether it is prime. The constructor
 * builds the controls and links them to the handlers; a click reads the text into Cislo, and
 * statusFor words the verdict. The main and database windows must exist first, since the stored
 * position passes through Rozklad and Databaze is the owner.
 */
#include "forms/UTest.h"

#include <QPushButton>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/numeric_entry.h"
#include "platform/guard.h"
#include "platform/platform.h"
#include "platform/push_button.h"
#include "text/number_text.h"

namespace orvanta {

TTest* Test = nullptr;

namespace {

// Numbers up to 2 are answered without calling the test: 1 gives "není prvočíslo", 2 "je
// prvočíslo". From 3 on the outcome decides, and Prime leaves the switch for the last line.
QString statusFor(Candidate number, const std::function<Outcome()>& test) {
    const QString n = QString::number(number);
    if (number == 2) {
        return TTest::tr("Číslo 2 je prvočíslo");
    }
    if (number < 2) {
        return TTest::tr("Číslo %1 není prvočíslo").arg(n);
    }
    switch (test()) {
        case Outcome::Composite:
            return TTest::tr("Číslo %1 je složené číslo").arg(n);
        case Outcome::Undetermined:
            return TTest::tr("Chyba: Hodnota nezjištěna!");
        case Outcome::Prime:
            break;
    }
    return TTest::tr("Číslo %1 je prvočíslo").arg(n);
}

}  // namespace

TTest::TTest()
    : Form(Databaze, tr("Test prvočísla"), QSize(201, 55), QStringLiteral("test.png"), 3) {
    Test = this;
    TestEdit = new EntryField(client());
    TestEdit->setGeometry(8, 8, 105, 21);
    TestEdit->setText(QStringLiteral("0"));
    TestEdit->setToolTip(tr("Sem vložte číslo, které chcete otestovat"));
    TestEdit->setAccessibleName(tr("Číslo k otestování"));

    TestBtn = new PushButton(tr("Test"), client());
    TestBtn->setGeometry(120, 8, 75, 21);
    TestBtn->setEnabled(false);
    TestBtn->setToolTip(tr("Stiskněte pro otestování čísla"));
    TestBtn->setAccessibleName(tr("Test"));

    StavStb = new StatusBar(client());
    StavStb->setGeometry(0, 36, 201, 19);
    StavStb->setText(tr("Zadejte číslo ke kontrole"));
    StavStb->setToolTip(tr("Zobrazuje výsledek testu"));
    StavStb->setAccessibleName(tr("Výsledek testu"));

    setTabOrder(TestEdit, TestBtn);
    // Bound after the starting "0" is set, so that text does not run the change handler.
    bindNumericEntry(
        TestEdit, [this](KeyChar& key) { TestEditKeyPress(key); }, [this] { TestEditChange(); });
    connect(TestBtn, &QPushButton::clicked, this, guarded([this] { TestBtnClick(); }));

    runGuarded([this] { FormCreate(); });
}

void TTest::FormCreate() {
    Rozklad->SaveMemo.applyPosition(StoredWindow::Test, placement());
}

void TTest::TestEditChange() {
    numericChangeRule(TestEdit, TestBtn);
}

void TTest::TestEditKeyPress(KeyChar& key) {
    numericKeyRule(TestEdit, TestBtn, key, [this] { TestBtnClick(); });
}

void TTest::TestBtnClick() {
    // Read before the controls are disabled: a text that is no number leaves them enabled.
    const Candidate number = readNumber(TestEdit->text().toStdString());
    TestBtn->setEnabled(false);
    TestEdit->setEnabled(false);
    Cislo = number;
    // Cislo is already stored here, because the callback runs the scan built over it.
    StavStb->setText(statusFor(Cislo, [this] { return Otestuj(); }));
    TestBtn->setEnabled(true);
    TestEdit->setEnabled(true);
    platform().playSound(QStringLiteral("Start"));
    // Disabling the field took the keyboard from it, and a disabled field cannot take it back, so
    // this follows the enabling.
    TestEdit->setFocus();
}

// Must run while Rozklad still exists, as it receives the position.
void TTest::FormDestroy() {
    Rozklad->TestLeft = x();
    Rozklad->TestTop = y();
}

}  // namespace orvanta
