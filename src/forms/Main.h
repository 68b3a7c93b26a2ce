// The main window: the number to factorize, the result, the red warning, the database in use,
// and the settings that the program reads at start and writes at the end.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <string>

#include "arith/factorization.h"
#include "arith/prime_runs.h"
#include "files/settings.h"
#include "forms/form.h"
#include "forms/widgets.h"
#include "text/line_list.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace orvanta {

class TRozklad : public QMainWindow {
    Q_OBJECT

public:
    TRozklad();

    StatusBar* StavStb;
    QMenuBar* MenuMmn;
    QMenu* Npovda1;
    QAction* Oprogramu1;
    QMenu* Program1;
    QAction* Ukonit1;
    QAction* Nast1;
    QAction* N1;
    QAction* Pouit1;
    QAction* N2;
    EntryField* KRozlozeniEdit;
    QPushButton* RozlozitBtn;
    QLineEdit* RozkladEdit;
    Factorization factorization;  // the factor list RozkladMemo and the index Pozice
    LineList PrvocislaMemo;       // the database list
    CaptionLabel* NadpisLbl;
    Settings SaveMemo;  // the settings read at start, with the path of each hand-over
    QAction* Reset1;
    QLabel* StavLbl;

    std::string CestaDatabaze;
    std::int32_t StavSpusteni = 0;
    std::int32_t DatabazeLeft = 0;
    std::int32_t DatabazeTop = 0;
    std::int32_t TestLeft = 0;
    std::int32_t TestTop = 0;
    std::int32_t ResetPozadovan = 0;

    void Ukonit1Click();
    void Nast1Click();
    void RozlozitBtnClick();
    void KRozlozeniEditKeyPress(KeyChar& key);
    void KRozlozeniEditChange();
    void FormCreate();
    void FormDestroy();
    void Reset1Click();
    void FormShow();
    void Pouit1Click();
    void Oprogramu1Click();

    WindowPlacement& placement() { return placement_; }
    // Whether the window has been closed, which ends the program.
    bool isClosed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenu();

    WindowPlacement placement_;
    bool closed_ = false;
    ListReading reading_;  // of PrvocislaMemo, for the factorization
};

extern TRozklad* Rozklad;

}  // namespace orvanta
