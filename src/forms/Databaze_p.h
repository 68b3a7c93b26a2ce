// The database window: opens, saves, builds, extends and edits the prime database, and hands its
// result to the main window whenever it is closed.
#pragma once

#include <QIcon>

#include <cstdint>
#include <string>

#include "arith/building.h"
#include "forms/form.h"
#include "forms/line_list_edit.h"
#include "forms/widgets.h"
#include "text/line_list.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace orvanta {

class TDatabaze : public Form, private BuildView {
    Q_OBJECT

public:
    TDatabaze();

    StatusBar* StavStb;
    QMenuBar* MainMenu1;
    CaptionLabel* NadpisLbl;
    LineList PrvocislaMemo;  // the database list, shown by PrvocislaView
    LineListEdit* PrvocislaView;
    EntryField* CisloEdit;
    QPushButton* VypisBtn;
    QMenu* Databze1;
    QAction* Otevtvytvoenou1;
    QAction* Uloitjako1;
    QAction* N1;
    QAction* Zpt1;
    QMenu* Zmnit1;
    QAction* Nov1;
    QAction* Rozit1;
    QAction* Editovat1;
    QLabel* PocatekLbl;
    QAction* estprvosla1;
    QMenu* Npovda1;
    QAction* Npovda2;
    QAction* N2;
    QAction* Oprogramu1;
    QIcon Enlarge1;     // the picture of "Rozšířit" while it is enabled
    QIcon EnlargeDis1;  // and while it is disabled

    std::string Cesta;         // the database file a hand-over passes on
    std::int32_t Zmeneno = 0;  // 0: the hand-over passes the file Cesta, 1: the list itself

    // The build state: Kandidat, Mez, Zacatek, Trvani, the extension list and the test Cyklus.
    DatabaseBuilder& builder() { return builder_; }

    void VypisBtnClick();
    void CisloEditChange();
    void CisloEditKeyPress(KeyChar& key);
    void FormCreate();
    void Otevtvytvoenou1Click();
    void Zpt1Click();
    void Uloitjako1Click();
    void PrvocislaMemoKeyPress(KeyChar& key);
    void Nov1Click();
    void Rozit1Click();
    void PrvocislaMemoChange();
    void Editovat1Click();
    void Npovda2Click();
    void Oprogramu1Click();
    void estprvosla1Click();
    void ZmenaMema();
    void FormDestroy();

    // A database named when the program starts: opened as "Otevřít vytvořenou" opens a chosen
    // file, then handed to the main window as a hide hands it over. A file that cannot be read
    // shows its error and changes nothing else.
    void openAtStart(const std::string& path);
    // The status bar tells how many primes the list holds and its last line.
    void showPrimeCount();

protected:
    void FormHide() override;

private:
    void buildControls();
    void buildMenu();
    void bindHandlers();
    void setStatusText(const QString& text);
    // How many primes the list holds, from 0 to its last line, read from a file.
    QString fileStatus() const;
    QString primeCount() const;
    QString lastPrime() const;  // the list's last line, quoted
    void openFile(const std::string& path);
    void handOver();
    void resetForNextShowing();
    void enableBoundInput();

    // What a build shows, worded.
    void setStatus(const BuildStatus& status) override;
    void setInputEnabled(bool enabled) override;
    void focusBound() override;

    std::string decimalSeparator_;  // the user's, in the seconds a build took
    DatabaseBuilder builder_;
};

extern TDatabaze* Databaze;

}  // namespace orvanta
