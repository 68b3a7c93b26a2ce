/*
 * Runs the window that shows the list of primes and lets the user open, save, rebuild, extend or
 * edit it. It works on its own copy, PrvocislaMemo, taken from the main form Rozklad at creation,
 * so Rozklad must exist first with its list and settings loaded. Zmeneno records whether that copy
 * differs from the file Cesta: opening and saving set it to 0, starting a change sets it to 1.
 * Hiding the window calls handOver, which uses the flag to choose what Rozklad receives. Builds
 * run in builder_, which reports back through setStatus, setInputEnabled and focusBound.
 */
#include "forms/Databaze_p.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "files/database_file.h"
#include "files/line_file.h"
#include "files/settings.h"
#include "forms/Main.h"
#include "forms/UTest.h"
#include "forms/numeric_entry.h"
#include "platform/guard.h"
#include "platform/platform.h"
#include "platform/push_button.h"
#include "text/error.h"
#include "text/number_text.h"
#include "text/scope_exit.h"

namespace orvanta {

TDatabaze* Databaze = nullptr;

namespace {

constexpr int kMenuHelpContext = 24;
// The name the file dialogs give the files they show.
QString filterName() {
    return TDatabaze::tr("Databáze prvočísel");
}

// An icon whose disabled look is the given picture itself, not a greyed copy of it.
QIcon fixedIcon(const QString& name) {
    QIcon icon = picture(name);
    QIcon fixed;
    for (const QSize& size : icon.availableSizes()) {
        QPixmap pixmap = icon.pixmap(size);
        fixed.addPixmap(pixmap, QIcon::Normal);
        fixed.addPixmap(pixmap, QIcon::Disabled);
    }
    return fixed;
}

// A database's name stands alone on line 0 of "Dats", so one that holds a line end is refused
// before it becomes the database's path, and never written there. The box names the file on one
// line of its own, each line end shown as a sign.
void requireOneLineName(const std::string& path) {
    if (fitsOnOneLine(path)) {
        return;
    }
    const std::string full = fullPath(path);
    std::string shown;
    // For "a\r\nb" the sign is added at k = 1, the pair check moves k to 2 and the loop goes on
    // with "b", so one sign appears. A "\n\r" is no such pair and gives two.
    for (std::size_t k = 0; k < full.size(); ++k) {
        if (full[k] != '\r' && full[k] != '\n') {
            shown += full[k];
            continue;
        }
        shown += "\u23CE";
        k += full.compare(k, 2, "\r\n") == 0 ? 1u : 0u;  // a pair is one line end
    }
    throw WordedError(TDatabaze::tr("Soubor\r%1\rmá v názvu konec řádku. Program jej nemůže "
                                    "použít jako databázi.")
                          .arg(QString::fromStdString(shown)));
}

}  // namespace

TDatabaze::TDatabaze()
    : Form(Rozklad, tr("Databáze prvočísel"), QSize(394, 452), QStringLiteral("databaze.png"), 2),
      decimalSeparator_(platform().decimalSeparator().toStdString()),
      builder_(PrvocislaMemo, [] { return platform().tickCount(); }) {
    Databaze = this;
    // The order matters: bindHandlers connects the controls and menu items made by the two calls
    // before it, and FormCreate comes last so that a change the list reports while it is being
    // filled finds its handlers in place.
    buildControls();
    buildMenu();
    bindHandlers();
    runGuarded([this] { FormCreate(); });
}

void TDatabaze::buildControls() {
    QWidget* area = client();
    NadpisLbl = new CaptionLabel(tr("Databáze prvočísel"), area);
    NadpisLbl->move(3, 3);
    NadpisLbl->setAccessibleDescription(tr("Popis"));  // read by its text

    PrvocislaView = new LineListEdit(PrvocislaMemo, area);
    PrvocislaView->setGeometry(3, 72, 289, 358);
    PrvocislaView->setAccessibleName(tr("Databáze prvočísel"));
    setHint(PrvocislaView, tr("Zobrazuje aktuální databázi prvočísel"));
    setHelpContext(PrvocislaView, 21);

    PocatekLbl = new QLabel(area);
    PocatekLbl->setGeometry(304, 72, 89, 25);
    PocatekLbl->setAccessibleDescription(tr("Počátek"));

    CisloEdit = new EntryField(area);
    CisloEdit->setGeometry(304, 104, 73, 21);
    // Set before bindHandlers runs, so this first text does not reach CisloEditChange.
    CisloEdit->setText(QStringLiteral("0"));
    CisloEdit->setEnabled(false);
    CisloEdit->setAccessibleName(tr("Horní mez"));
    setHint(CisloEdit, tr("Sem zadejte číslo, po které má být databáze vytvořena"));
    setHelpContext(CisloEdit, 22);

    VypisBtn = new PushButton(tr("Vypiš"), area);
    VypisBtn->setGeometry(304, 132, 73, 25);
    VypisBtn->setEnabled(false);
    VypisBtn->setAccessibleName(tr("Vypiš"));
    setHint(VypisBtn, tr("Stiskněte pro vypsání prvočísel odpovídajících podmínkám"));
    setHelpContext(VypisBtn, 23);

    StavStb = new StatusBar(area);
    StavStb->setGeometry(0, 433, 394, 19);
    StavStb->setToolTip(tr("Zobrazuje doplňkové informace o databázi prvočísel"));
    StavStb->setAccessibleName(tr("Stav"));

    setTabOrder(CisloEdit, VypisBtn);
}

void TDatabaze::buildMenu() {
    MainMenu1 = new QMenuBar;
    setHelpContext(MainMenu1, kMenuHelpContext);
    Databze1 = addMenu(MainMenu1, tr("Databáze"));
    Otevtvytvoenou1 = addMenuItem(
        Databze1, tr("Otevřít vytvořenou"), QKeySequence(Qt::CTRL | Qt::Key_O),
        QStringLiteral("menu-otevrit.png"), tr("Otevřít existující databázi prvočísel"));
    Uloitjako1 =
        addMenuItem(Databze1, tr("Uložit jako"), QKeySequence(Qt::CTRL | Qt::Key_S),
                    QStringLiteral("menu-ulozit.png"), tr("Uložit aktuální databázi prvočísel"));
    Zmnit1 = addSubmenu(Databze1, QStringLiteral("menu-zmenit.png"), tr("Změnit"));
    Nov1 = addMenuItem(Zmnit1, tr("Nová"), QKeySequence(Qt::CTRL | Qt::Key_N),
                       QStringLiteral("menu-nova.png"),
                       tr("Vytvořit novou databázi od 0 do vybraného čísla"));
    Rozit1 = addMenuItem(Zmnit1, tr("Rozšířit"), QKeySequence(Qt::CTRL | Qt::Key_R),
                         QStringLiteral("menu-rozsirit-dis.png"),
                         tr("Rozšířit aktuální databázi do čísla"));
    Editovat1 =
        addMenuItem(Zmnit1, tr("Editovat"), QKeySequence(Qt::CTRL | Qt::Key_E),
                    QStringLiteral("menu-editovat.png"), tr("Upravit ručně aktuální databázi"));
    estprvosla1 =
        addMenuItem(Databze1, tr("Test prvočísla"), QKeySequence(Qt::CTRL | Qt::Key_T),
                    QStringLiteral("menu-test.png"), tr("Otestovat číslo, zda-li je prvočíslem"));
    N1 = addSeparator(Databze1);
    Zpt1 = addMenuItem(Databze1, tr("Zavřít"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                       QStringLiteral("menu-zavrit.png"), tr("Vrátit se k rozkladu"));

    const HelpMenu help = finishMenuBar(MainMenu1);
    Npovda1 = help.menu;
    Npovda2 = help.help;
    N2 = help.separator;
    Oprogramu1 = help.about;

    // The two pictures of "Rozšířit"; the item starts disabled, with the disabled one.
    Enlarge1 = fixedIcon(QStringLiteral("menu-rozsirit.png"));
    EnlargeDis1 = fixedIcon(QStringLiteral("menu-rozsirit-dis.png"));
    Rozit1->setIcon(EnlargeDis1);
    Rozit1->setEnabled(false);

    attachMenuBar(MainMenu1);
}

void TDatabaze::bindHandlers() {
    connect(Otevtvytvoenou1, &QAction::triggered, this,
            guarded([this] { Otevtvytvoenou1Click(); }));
    connect(Uloitjako1, &QAction::triggered, this, guarded([this] { Uloitjako1Click(); }));
    connect(Nov1, &QAction::triggered, this, guarded([this] { Nov1Click(); }));
    connect(Rozit1, &QAction::triggered, this, guarded([this] { Rozit1Click(); }));
    connect(Editovat1, &QAction::triggered, this, guarded([this] { Editovat1Click(); }));
    connect(estprvosla1, &QAction::triggered, this, guarded([this] { estprvosla1Click(); }));
    connect(Zpt1, &QAction::triggered, this, guarded([this] { Zpt1Click(); }));
    connect(Npovda2, &QAction::triggered, this, guarded([this] { Npovda2Click(); }));
    connect(Oprogramu1, &QAction::triggered, this, guarded([this] { Oprogramu1Click(); }));
    connect(VypisBtn, &QPushButton::clicked, this, guarded([this] { VypisBtnClick(); }));
    bindNumericEntry(
        CisloEdit, [this](KeyChar& key) { CisloEditKeyPress(key); }, [this] { CisloEditChange(); });
    PrvocislaView->setKeyPressHandler([this](KeyChar& key) { PrvocislaMemoKeyPress(key); });
    // The view is told first, outside the inner guard, so a fault in the handler cannot leave it
    // showing the old list.
    PrvocislaMemo.setOnChange([this] {
        PrvocislaView->listChanged();
        runGuarded([this] { PrvocislaMemoChange(); });
    });
}

void TDatabaze::setStatusText(const QString& text) {
    StavStb->setText(text);
}

// The count is the number of lines and the upper bound is the last line's text, not parsed as a
// number, so a list edited by hand is reported with whatever it ends in.
QString TDatabaze::fileStatus() const {
    return tr("%1 prvočísel od 0 do %2 ze souboru").arg(primeCount(), lastPrime());
}

QString TDatabaze::primeCount() const {
    return QString::number(PrvocislaMemo.count());
}

QString TDatabaze::lastPrime() const {
    return qtText(quoted(PrvocislaMemo.lastLine()));
}

void TDatabaze::showPrimeCount() {
    setStatusText(tr("%1 prvočísel od 0 do %2").arg(primeCount(), lastPrime()));
}

void TDatabaze::FormCreate() {
    builder_.Kandidat = 1;
    Zmeneno = 0;
    PrvocislaMemo.assign(Rozklad->PrvocislaMemo);
    setStatusText(fileStatus());
    Cesta = Rozklad->SaveMemo.databasePath();
    NadpisLbl->setCaption(
        tr("DATABÁZE PRVOČÍSEL\r"
           "má za úkol generovat prvočísla v rozmezí, které si vyberete.\r"
           "Zadejte prosím číslo, kam až se mají prvočísla zjišťovat, poté stiskněte\r"
           "tlačítko Vypiš. Berte však na vědomí, že čím méně čísel požadujete,\r"
           "tím méně času to zabere."));
    NadpisLbl->adjustSize();
    // Comes last because a stored edge that is no number throws; by then the list, the path and
    // the texts are already in place.
    Rozklad->SaveMemo.applyPosition(StoredWindow::Databaze, placement());
}

void TDatabaze::Otevtvytvoenou1Click() {
    std::optional<QString> chosen =
        platform().chooseFileToOpen(this, filterName(), QStringLiteral("*.prv"));
    if (!chosen) {
        return;
    }
    openFile(systemPath(*chosen));
}

// The name is checked before anything changes. Cesta is set before the load, so when loading
// throws, Cesta already names the new file while the list, Zmeneno and the status text are still
// the old ones.
void TDatabaze::openFile(const std::string& path) {
    requireOneLineName(path);
    Cesta = path;
    loadLines(PrvocislaMemo, Cesta);
    Zmeneno = 0;
    setStatusText(fileStatus());
}

// Opens a file and passes it to the main form at once, without waiting for this window to be
// hidden. Restoring Cesta matters because a later handOver with Zmeneno at 0 closes the main form
// when the file Cesta names does not exist. handOver stands outside the try block, so a failure
// there keeps the new path.
void TDatabaze::openAtStart(const std::string& path) {
    const std::string previous = Cesta;
    try {
        openFile(path);
    } catch (...) {
        Cesta = previous;  // unlike a chosen file, a name given at start must not end the run later
        throw;
    }
    handOver();
}

void TDatabaze::Uloitjako1Click() {
    // The pattern names no wildcard suffix: a system dialog given "*.prv" adds ".prv" to a typed
    // name itself, and the name written is the chosen one followed by ".prv", whatever it ends
    // with ("abc" gives abc.prv, "abc.prv" abc.prv.prv).
    std::optional<QString> chosen =
        platform().chooseFileToSave(this, filterName(), QStringLiteral(".prv"));
    if (!chosen) {
        return;
    }
    const std::string path = savingName(systemPath(*chosen));
    requireOneLineName(path);
    saveLines(PrvocislaMemo, path);
    // Reached only once the file is written: if saveLines throws, the list still counts as unsaved
    // and Cesta keeps naming the earlier file.
    Cesta = path;
    Zmeneno = 0;
}

void TDatabaze::Nov1Click() {
    if (!askOk(QStringLiteral("Default"), BoxKind::Confirmation,
               tr("Vytvořit novou databázi???"))) {
        return;
    }
    setStatusText(tr("Tvorba nové databáze..."));
    enableBoundInput();
    PrvocislaMemo.clear();
    PrvocislaView->listChanged();  // clearing raises no change event, but the view shows it
    setFittedText(PocatekLbl, tr("Od 0 do..."));
    // From here on the list counts as unsaved, so hiding the window before a build hands the empty
    // list to the main form.
    Zmeneno = 1;
    builder_.Kandidat = 2;
    // Called directly because the clearing above raises no change event; it disables the item for
    // extending, as there is no last line to go on from.
    ZmenaMema();
    CisloEdit->setFocus();
}

// The bound field is enabled, and the button with it while the field holds a number other than 0.
void TDatabaze::enableBoundInput() {
    CisloEdit->setEnabled(true);
    // A 0 leaves the button as it was; this method never disables it. After a reset the field
    // holds "0", so the button waits for a number to be typed.
    if (readNumber(CisloEdit->text().toStdString()) != 0) {
        VypisBtn->setEnabled(true);
    }
}

void TDatabaze::Rozit1Click() {
    // Taken before the question, so a last line that is no number throws before anything is asked
    // or enabled. A list ending in 97 gives 97 here, and the label below then starts from 97.
    // Declining leaves Kandidat at this value.
    builder_.Kandidat = readNumber(PrvocislaMemo.lastLine());
    if (!askOk(QStringLiteral("Default"), BoxKind::Confirmation, tr("Rozšířit tuto databázi???"))) {
        return;
    }
    setStatusText(tr("Rozšiřování aktuální databáze..."));
    enableBoundInput();
    setFittedText(PocatekLbl, tr("Od %1 do...").arg(builder_.Kandidat));
    Zmeneno = 1;
    CisloEdit->setFocus();
}

void TDatabaze::Editovat1Click() {
    if (!askOk(QStringLiteral("SystemAsterisk"), BoxKind::Warning,
               tr("Volnou editací databáze může být zanesena\r"
                  "chyba, například číslo, které není prvočíslem.\r"
                  "Opravdu chcete pokračovat?"))) {
        return;
    }
    setStatusText(tr("Přímá editace databáze..."));
    // The list stays editable until resetForNextShowing makes it read-only again when the window
    // is hidden. Zmeneno is set on the next line even if nothing is typed afterwards.
    PrvocislaView->setReadOnly(false);
    Zmeneno = 1;
    PrvocislaView->setFocus();
}

void TDatabaze::PrvocislaMemoChange() {
    ZmenaMema();
}

// Keeps the item for extending enabled exactly while the list has lines, with the matching
// picture. It runs from the list's change event and, after a silent clearing, straight from
// Nov1Click.
void TDatabaze::ZmenaMema() {
    const bool hasLines = PrvocislaMemo.count() > 0;
    if (Rozit1->isEnabled() != hasLines) {  // a build changes the list a million times over
        Rozit1->setEnabled(hasLines);
        Rozit1->setIcon(hasLines ? Enlarge1 : EnlargeDis1);
    }
}

void TDatabaze::estprvosla1Click() {
    Test->ShowModal();
}

void TDatabaze::Zpt1Click() {
    close();
}

void TDatabaze::Npovda2Click() {
    platform().showHelp(2);
}

void TDatabaze::Oprogramu1Click() {
    // Triggers the main form's own menu item, so both windows open the same box through one
    // handler.
    Rozklad->Oprogramu1->trigger();
}

void TDatabaze::VypisBtnClick() {
    // A build may clear the list without a change event, and may leave both controls disabled:
    // whatever the end, the view follows and the keyboard stays in the window.
    const ScopeExit atEnd([this] {
        PrvocislaView->listChanged();
        keepKeyboard();
    });
    builder_.VypisBtnClick(CisloEdit->text().toStdString(), *this);
    // Reached only when the builder returns normally: an exception skips the sound, while atEnd
    // still runs.
    platform().playSound(QStringLiteral("Start"));
}

void TDatabaze::CisloEditChange() {
    numericChangeRule(CisloEdit, VypisBtn);
}

void TDatabaze::CisloEditKeyPress(KeyChar& key) {
    // The rule is handed the same method the button calls, so a build started from the field gets
    // the same refresh and keyboard handling at its end.
    numericKeyRule(CisloEdit, VypisBtn, key, [this] { VypisBtnClick(); });
}

void TDatabaze::PrvocislaMemoKeyPress(KeyChar& key) {
    numericKeyFilter(key);
}

void TDatabaze::setStatus(const BuildStatus& status) {
    switch (status.kind) {
        case BuildStatus::Kind::Working:
            StavStb->setText(tr("Čekejte..."));
            break;
        case BuildStatus::Kind::BoundNotAbove:
            StavStb->setText(tr("Zadané číslo musí být větší než maximální číslo databáze"));
            break;
        case BuildStatus::Kind::Built: {
            const QString count = QString::number(status.count);
            const QString from = QString::number(status.from);
            const QString to = QString::number(status.to);
            StavStb->setText(
                status.milliseconds
                    ? tr("%1 prvočísel od %2 do %3 za %4 sekund")
                          .arg(count, from, to,
                               qtText(elapsedSeconds(*status.milliseconds, decimalSeparator_)))
                    : tr("%1 prvočísel od %2 do %3").arg(count, from, to));
            break;
        }
    }
    StavStb->repaint();  // the build that follows lets nothing else paint until it ends
}

// Switches both controls together for the builder. Unlike enableBoundInput it does not look at the
// field, so the button is enabled here even over a 0.
void TDatabaze::setInputEnabled(bool enabled) {
    VypisBtn->setEnabled(enabled);
    CisloEdit->setEnabled(enabled);
}

void TDatabaze::focusBound() {
    CisloEdit->setFocus();
}

void TDatabaze::FormHide() {
    // The window is set back for its next showing in every case, also after a failed hand-over.
    const ScopeExit resetAtEnd([this] { resetForNextShowing(); });
    handOver();
}

// Resets the controls only. The list, Cesta and Zmeneno stay, so an unsaved list is still unsaved
// at the next showing and is handed over again at the next hiding.
void TDatabaze::resetForNextShowing() {
    setStatusText(QString());
    CisloEdit->setText(QStringLiteral("0"));
    PocatekLbl->clear();
    PrvocislaView->setReadOnly(true);
}

// Ends in one of three ways: an unsaved list is copied to the main form, a missing file closes the
// main form, and an existing file is recorded in the settings and loaded there.
void TDatabaze::handOver() {
    if (Zmeneno == 1) {
        Rozklad->StavStb->setText(tr("Neuložená databáze"));
        // The settings are not touched here, so the settings file goes on naming the database
        // recorded before.
        Rozklad->PrvocislaMemo.assign(PrvocislaMemo);
        return;
    }
    // An empty Cesta, as when the settings hold no path, also counts as missing. Returning here
    // keeps the missing name out of the settings file.
    if (!fileExists(Cesta)) {
        platform().playSound(QStringLiteral("SystemAsterisk"));
        platform().messageDlg(tr("Zadaná databáze neexistuje!!!\rProgram bude nyní ukončen."),
                              BoxKind::Error, ButtonOk | ButtonHelp, 93);
        Rozklad->close();
        return;
    }
    // Comes before the main form's status and list are changed, so if the path is refused or the
    // settings cannot be written, both stay as they were.
    recordDatabasePath(Rozklad->SaveMemo, Cesta);
    Rozklad->StavStb->setText(shownPath(Cesta));
    // The file is loaded again because it may have changed since this window read or saved it.
    // With PrvocislaMemo given as the likely text, an unchanged file is only compared and the main
    // form's list shares that text, or keeps its own if it already matches.
    loadLines(Rozklad->PrvocislaMemo, Cesta, &PrvocislaMemo);
    // Not reached when the load throws, so StavSpusteni then keeps its value.
    Rozklad->StavSpusteni = 0;
}

// Leaves the window's last position in fields of the main form, which must therefore still exist
// when this runs.
void TDatabaze::FormDestroy() {
    Rozklad->DatabazeLeft = x();
    Rozklad->DatabazeTop = y();
}

}  // namespace orvanta
