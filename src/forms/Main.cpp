/*
 * Runs the main window, where a typed number is factorized against the database list and shown
 * with a warning about factors that are not prime. The constructor builds the controls and menu,
 * then FormCreate reads the settings and the database and leaves the outcome in StavSpusteni for
 * FormShow to act on. A change of PrvocislaMemo restarts reading_, and a factorization waits for
 * that reading before it uses the list. FormDestroy writes the settings, the window positions and
 * a requested reset, so the other windows' edges must be in their fields by then.
 */
#include "forms/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "files/database_file.h"
#include "files/line_file.h"
#include "files/settings.h"
#include "forms/Databaze_p.h"
#include "forms/UAbout.h"
#include "forms/UTest.h"
#include "forms/colours.h"
#include "forms/numeric_entry.h"
#include "forms/style.h"
#include "platform/guard.h"
#include "platform/identity.h"
#include "platform/platform.h"
#include "platform/push_button.h"

namespace orvanta {

TRozklad* Rozklad = nullptr;

namespace {

// The height is where the status bar ends, 76 + 19 = 95, and the width is that bar's 417, so a
// control placed further out needs a larger size here.
constexpr QSize kClientSize(417, 95);
constexpr int kMenuHelpContext = 14;

// The red label's warning: the factors named, and that they are no primes.
QString notPrimeWarning(const std::vector<std::string>& factors) {
    // An empty list gives an empty string, which leaves the red label blank. The factors 91 and
    // 119 give "91, 119 není prvočíslo!"; they are joined first, so one placeholder serves a list
    // of whatever length.
    if (factors.empty()) {
        return QString();
    }
    QStringList named;
    for (const std::string& factor : factors) {
        named << qtText(factor);
    }
    return TRozklad::tr("%1 není prvočíslo!").arg(named.join(QStringLiteral(", ")));
}

// Sets the control's geometry and its name for a screen reader; a label is read by its text and
// only described.
template <class Widget>
Widget* place(Widget* widget, int left, int top, int width, int height, const QString& name) {
    widget->setGeometry(left, top, width, height);
    if (qobject_cast<QLabel*>(widget) != nullptr) {
        widget->setAccessibleDescription(name);
    } else {
        widget->setAccessibleName(name);
    }
    return widget;
}

}  // namespace

// The order in this body matters. buildMenu has to fill MenuMmn before its height is added to the
// fixed size, and the change handler must be in place before FormCreate loads the database, or
// that load would start no reading. The default placement comes first so that the stored position
// applied in FormCreate wins.
TRozklad::TRozklad()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      placement_(this) {
    Rozklad = this;
    setWindowTitle(kApplicationTitle);
    setWindowIcon(withApplicationIcon(picture(QStringLiteral("rozklad.png"))));
    setFont(dialogFont());
    setHelpContext(this, 1);

    auto* client = new QWidget(this);
    client->setFixedSize(kClientSize);
    setCentralWidget(client);
    buildControls(client);
    buildMenu();
    // The window's size includes the menu bar, so a bar 22 high gives a window of 417 by 117 and
    // the client keeps its full 95.
    setFixedSize(kClientSize.width(), kClientSize.height() + MenuMmn->sizeHint().height());
    placement_.placeAtDefault();
    // The database's lines are read while the person types, so the first factorization finds them
    // read; every change of the list begins the reading again.
    PrvocislaMemo.setOnChange([this] { reading_.start(PrvocislaMemo); });

    runGuarded([this] { FormCreate(); });
}

void TRozklad::buildControls(QWidget* client) {
    // The caption covers rows 0 to 64 while the fields start at row 40, so it must be created
    // first: siblings created later are stacked above it and stay visible and clickable.
    NadpisLbl = place(new CaptionLabel(client), 8, 0, 401, 65, tr("Návod"));
    NadpisLbl->setCaption(
        tr("Do textového pole vlevo vložte číslo, které chcete rozložit, a stiskněte Enter"));
    NadpisLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    NadpisLbl->setWordWrap(true);  // wider fonts than the designed one must not cut the text

    KRozlozeniEdit = place(new EntryField(client), 8, 40, 81, 21, tr("Číslo k rozložení"));
    KRozlozeniEdit->setToolTip(tr("Sem vložte číslo, které chcete rozložit na prvočísla"));
    setHelpContext(KRozlozeniEdit, 11);

    RozlozitBtn = place(new PushButton(tr("Rozložit"), client), 96, 40, 75, 19, tr("Rozložit"));
    RozlozitBtn->setEnabled(false);
    RozlozitBtn->setToolTip(tr("Stiskněte pro rozložení čísla"));
    setHelpContext(RozlozitBtn, 12);

    RozkladEdit = place(new QLineEdit(client), 176, 40, 233, 19, tr("Výsledný rozklad"));
    RozkladEdit->setReadOnly(true);
    RozkladEdit->setFrame(false);
    RozkladEdit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid palette(dark); background: %1; }")
            .arg(readOnlyBackground(QApplication::palette()).name()));
    RozkladEdit->setToolTip(tr("Zde se vypisují výsledná prvočísla"));
    setHelpContext(RozkladEdit, 13);

    StavLbl = place(new QLabel(client), 176, 64, 241, 13, tr("Varování"));
    QPalette warning = StavLbl->palette();
    warning.setColor(QPalette::WindowText, warningColour(QApplication::palette()));
    StavLbl->setPalette(warning);

    StavStb = place(new StatusBar(client), 0, 76, 417, 19, tr("Databáze prvočísel"));
    StavStb->setText(tr("Databáze nenačtena!"));
    StavStb->setToolTip(tr("Zobrazuje cestu k databázi prvočísel"));

    setTabOrder(KRozlozeniEdit, RozlozitBtn);
    setTabOrder(RozlozitBtn, RozkladEdit);
    bindNumericEntry(
        KRozlozeniEdit, [this](KeyChar& key) { KRozlozeniEditKeyPress(key); },
        [this] { KRozlozeniEditChange(); });
    connect(RozlozitBtn, &QPushButton::clicked, this, guarded([this] { RozlozitBtnClick(); }));
}

void TRozklad::buildMenu() {
    MenuMmn = menuBar();
    setHelpContext(MenuMmn, kMenuHelpContext);

    Program1 = addMenu(MenuMmn, tr("Program"));
    Nast1 = addMenuItem(Program1, tr("Databáze"), QKeySequence(Qt::CTRL | Qt::Key_D),
                        QStringLiteral("menu-databaze.png"),
                        tr("Otevřít okno pro otevírání a úpravu databáze prvočísel"));
    N1 = addSeparator(Program1);
    Reset1 = addMenuItem(Program1, tr("Reset"), QKeySequence(Qt::CTRL | Qt::Key_R),
                         QStringLiteral("menu-reset.png"),
                         tr("Nastavit původní polohy oken a databázi prvočísel"));
    Ukonit1 = addMenuItem(Program1, tr("Ukončit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                          QStringLiteral("menu-ukoncit.png"), tr("Ukončit program"));

    const HelpMenu help = finishMenuBar(MenuMmn);
    Npovda1 = help.menu;
    Pouit1 = help.help;
    N2 = help.separator;
    Oprogramu1 = help.about;

    connect(Nast1, &QAction::triggered, this, guarded([this] { Nast1Click(); }));
    connect(Reset1, &QAction::triggered, this, guarded([this] { Reset1Click(); }));
    connect(Ukonit1, &QAction::triggered, this, guarded([this] { Ukonit1Click(); }));
    connect(Pouit1, &QAction::triggered, this, guarded([this] { Pouit1Click(); }));
    connect(Oprogramu1, &QAction::triggered, this, guarded([this] { Oprogramu1Click(); }));
}

void TRozklad::FormCreate() {
    ResetPozadovan = 0;
    std::optional<Settings> read = readSettingsFile();
    if (!read) {
        // Without settings there is no database path and no stored position, so the method stops
        // here: the default placement and the short caption stay, and FormShow closes the window.
        StavSpusteni = 1;
        platform().playSound(QStringLiteral("SystemAsterisk"));
        platform().messageDlg(tr("Chyba!!!\rNenalezen soubor Dats!\rProgram bude ukončen."),
                              BoxKind::Error, ButtonOk | ButtonHelp, 91);
        return;
    }
    SaveMemo = std::move(*read);
    StavSpusteni = 0;
    CestaDatabaze = SaveMemo.databasePath();
    // The path is kept even when no file is there. The status bar then still says that the
    // database is not loaded, as buildControls set it, and state 2 makes FormShow open the
    // database window.
    if (fileExists(CestaDatabaze)) {
        loadLines(PrvocislaMemo, CestaDatabaze);
        StavStb->setText(shownPath(CestaDatabaze));
    } else {
        StavSpusteni = 2;
        platform().playSound(QStringLiteral("SystemAsterisk"));
        platform().messageDlg(tr("Chyba v souboru Dats!\rJe třeba načíst databázi prvočísel."),
                              BoxKind::Error, ButtonOk | ButtonHelp, 92);
    }
    NadpisLbl->setCaption(
        tr("Do textového pole vlevo vložte číslo, které chcete rozložit, a stiskněte Enter\r"
           "nebo tlačítko Rozložit. Výsledek se zobrazí v needitovatelném textovém poli vpravo."));
    SaveMemo.applyPosition(StoredWindow::Main, placement_);
}

// Acts on the failures that FormCreate has already reported; state 0 needs nothing. State 2 uses
// Databaze, so that window must exist before this is called.
void TRozklad::FormShow() {
    if (StavSpusteni == 1) {
        close();
    } else if (StavSpusteni == 2) {
        Databaze->ShowModal();
    }
}

void TRozklad::FormDestroy() {
    // Empty edges tell writeAtShutdown that no positions are at hand. Otherwise this window's
    // position is read live, while those of the other two come from fields here, not from their
    // windows.
    std::optional<ShutdownEdges> edges;
    if (platform().windowPositionsKnown()) {  // else the stored positions are the best known
        edges = ShutdownEdges{x(), y(), DatabazeLeft, DatabazeTop, TestLeft, TestTop};
    }
    writeAtShutdown(SaveMemo, edges, ResetPozadovan == 1);
}

void TRozklad::Reset1Click() {
    if (!askOk(QStringLiteral("SystemAsterisk"), BoxKind::Confirmation,
               tr("Chcete nastavit původní\rdatabázi a pozici oken?"))) {
        return;
    }
    // Only a flag is set, so nothing changes until FormDestroy passes it on. Declining the
    // question leaves an earlier confirmed request standing.
    ResetPozadovan = 1;
    platform().playSound(QStringLiteral("Default"));
    platform().showMessage(tr("Změny se projeví po ukončení programu."));
}

void TRozklad::Ukonit1Click() {
    close();
}

void TRozklad::Nast1Click() {
    Databaze->ShowModal();
    Databaze->showPrimeCount();
}

void TRozklad::Pouit1Click() {
    platform().showHelp(0);
}

void TRozklad::Oprogramu1Click() {
    About->ShowModal();
}

void TRozklad::RozlozitBtnClick() {
    RozkladEdit->clear();
    StavLbl->clear();
    // The reading begun by the last change of the list may still be running, so the click blocks
    // until it is finished and the factorization does not meet a half-read list.
    reading_.wait();
    factorization.run(KRozlozeniEdit->text().toStdString(), PrvocislaMemo, [](Candidate factor) {
        // Otestuj takes no argument, so the factor has to be stored in Cislo before the call; the
        // answer goes straight back to run.
        Test->Cislo = factor;
        return Test->Otestuj();
    });
    RozkladEdit->setText(qtText(factorization.result));
    RozkladEdit->setCursorPosition(0);  // a long result is read from its start
    StavLbl->setText(notPrimeWarning(factorization.notPrime));
    platform().playSound(QStringLiteral("Start"));
    RozlozitBtn->setFocus();
    KRozlozeniEdit->setFocus();
}

void TRozklad::KRozlozeniEditKeyPress(KeyChar& key) {
    numericKeyRule(KRozlozeniEdit, RozlozitBtn, key, [this] { RozlozitBtnClick(); });
}

void TRozklad::KRozlozeniEditChange() {
    numericChangeRule(KRozlozeniEdit, RozlozitBtn);
}

void TRozklad::closeEvent(QCloseEvent* event) {
    // Set before quit, so isClosed already tells the truth when the event loop ends.
    closed_ = true;
    event->accept();
    QCoreApplication::quit();
}

void TRozklad::showEvent(QShowEvent* event) {
    placement_.beforeShow();
    QMainWindow::showEvent(event);
}

}  // namespace orvanta
