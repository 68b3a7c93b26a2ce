// Qt's own dialogs (the file dialogs) speak the user's language; the program's texts are Czech.
#pragma once

#include <QLocale>

namespace orvanta {

// Installs Qt's translations for the locale. Returns whether there were any to install.
bool installQtTranslations(const QLocale& locale);

}  // namespace orvanta
