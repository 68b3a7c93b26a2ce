// The primality test window; it also owns the test instance that checks the main window's factors.
#pragma once

#include <cstdint>

#include "arith/remainder_scan.h"
#include "forms/form.h"
#include "forms/widgets.h"

class QPushButton;

namespace orvanta {

class TTest : public Form {
    Q_OBJECT

public:
    TTest();

    EntryField* TestEdit;
    QPushButton* TestBtn;
    StatusBar* StavStb;

    std::int32_t Cislo = 0;  // the number under test

    void FormCreate();
    void TestEditChange();
    void TestEditKeyPress(KeyChar& key);
    void TestBtnClick();
    void FormDestroy();

    Outcome Otestuj() { return scan_.run(); }
    std::int32_t POdmocnina() const { return scan_.POdmocnina(); }
    const LineList& VypisMemo() const { return scan_.VypisMemo(); }

private:
    RemainderScan scan_{Cislo};
};

extern TTest* Test;

}  // namespace orvanta
