// The primality test window; it also owns the test instance that checks the main window's factors.
#pragma once

#include <cstdint>

#include "arith/remainder_scan.h"
#include "forms/form.h"
#include "forms/widgets.h"
#include "text/numbers.h"

class QPushButton;

namespace orvanta {

class TTest : public Form {
    Q_OBJECT

public:
    TTest();

    EntryField* TestEdit;
    QPushButton* TestBtn;
    StatusBar* StavStb;

    Candidate Cislo = 0;  // the number under test

    void FormCreate();
    void TestEditChange();
    void TestEditKeyPress(KeyChar& key);
    void TestBtnClick();
    void FormDestroy();

    Outcome Otestuj() { return scan_.run(); }
    Candidate POdmocnina() const { return scan_.POdmocnina(); }
    const LineList& VypisMemo() const { return scan_.VypisMemo(); }

private:
    RemainderScan scan_{Cislo};
};

extern TTest* Test;

}  // namespace orvanta
