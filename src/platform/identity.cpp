/*
 * Gives the application its name, desktop id and window icon, and builds icons from one fixed set
 * of PNG renderings, either all of them or those that go with a window's own picture.
 */
#include "platform/identity.h"

#include <QApplication>
#include <QGuiApplication>

namespace orvanta {

namespace {

// Adds the application icon's renderings larger than `above` pixels.
void addApplicationSizes(QIcon& icon, int above) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        if (size > above) {
            icon.addFile(QStringLiteral(":/icons/orvanta-%1.png").arg(size), QSize(size, size));
        }
    }
}

}  // namespace

void setApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(applicationIcon());
}

QIcon applicationIcon() {
    QIcon icon;
    addApplicationSizes(icon, 0);
    return icon;
}

QIcon withApplicationIcon(const QIcon& small) {
    QIcon icon;
    icon.addPixmap(small.pixmap(16, 16));
    // Starting above 16 leaves out the application's own 16 pixel rendering, so the window's
    // picture is the one at that size.
    addApplicationSizes(icon, 16);
    return icon;
}

}  // namespace orvanta
