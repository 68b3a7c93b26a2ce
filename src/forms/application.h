// The program's run: the four windows created in their order, the main window shown, the message
// loop, and the windows destroyed in the reverse order so that the settings are written last.
#pragma once

#include <string>

namespace orvanta {

// Set by the launcher when it cannot prepare the data folder: why, in the user's words. Started
// from the menu, the launcher has no terminal to say it on.
inline constexpr const char* kStartFailureVariable = "ORVANTA_START_FAILURE";

// Shows the launcher's reason in the standard error box, if it gave one; the run then ends
// without a window.
bool reportStartFailure();

// Creates the main, database, test and About windows; each creation handler runs within its
// window's creation, and a failure in one skips the rest of that handler only.
void createForms();

// Makes `path` the database in use, as opening it in the database window and closing that window
// would; nothing happens when the settings file was missing, since the run then ends.
void openDatabaseAtStart(const std::string& path);

// Runs the main window's show handler and, unless it closed the window, shows it and handles
// events until it is closed.
void runForms();

// Ends the run the way closing the main window does where the run has got to, from a signal or
// the end of the session: the box or modal window open at that moment is closed, later boxes
// answer at once, and a run still creating its windows is never shown.
void endRun();

// Destroys About, test, database and main window in this order, each hidden first and its
// destroy handler run; the main window's writes the settings file.
void destroyForms();

}  // namespace orvanta
