// Centring a top-level window by its outer size, frame included, as the desktop shows it.
#pragma once

#include <QRect>

class QWidget;

namespace orvanta {

// Where a centred window stands on one axis: half the room left over, never negative.
int centredEdge(int desktopExtent, int windowExtent);

// The window's size with its frame. Before the window manager has framed it, the frame of another
// framed window of the program stands in, or none where there is none yet.
QSize outerSize(const QWidget* window);

// Moves the window so that its outer frame is centred on the area. Should the frame the window
// manager gives it differ from the one assumed, the window is centred once more when it comes.
void centreWindow(QWidget* window, const QRect& area);

// The window has been placed elsewhere since it was centred: a frame that comes later leaves it.
void forgetCentring(QWidget* window);

}  // namespace orvanta
