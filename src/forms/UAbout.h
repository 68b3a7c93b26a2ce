// The About window: the product over a picture, with links to the author's web and e-mail
// addresses that the desktop shell opens.
#pragma once

#include "forms/form.h"

class QLabel;
class QTextEdit;

namespace orvanta {

class LinkLabel;

class TAbout : public Form {
    Q_OBJECT

public:
    TAbout();

    QLabel* BackgroundImg;
    QTextEdit* InfMemo;
    LinkLabel* WWWLbl;
    LinkLabel* MailLbl;

    void WWWLblMouseEnter();
    void WWWLblMouseLeave();
    void MailLblMouseEnter();
    void MailLblMouseLeave();
    void WWWLblClick();
    void MailLblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* pressedLink_ = nullptr;  // the link the left button went down on
};

extern TAbout* About;

}  // namespace orvanta
