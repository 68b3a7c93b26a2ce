// What ties the program's windows to its desktop entry and to the icon theme.
#pragma once

#include <QIcon>
#include <QString>

namespace orvanta {

// The desktop entry's id: docks and task switchers match windows to the menu entry by it.
inline constexpr const char* kDesktopId = "org.orvanta.Orvanta";

// Names the running program "orvanta", which X11 takes as its windows' class, ties its windows to
// the desktop entry and gives every window that sets no icon of its own the application icon. The
// program and its help viewer both call it, so both are matched to the one menu entry.
void setApplicationIdentity();

// The application icon at every size it is drawn in.
QIcon applicationIcon();

// A window's own small picture, which the title bar shows, with the application icon at the larger
// sizes that task switchers and docks ask for.
QIcon withApplicationIcon(const QIcon& small);

}  // namespace orvanta
