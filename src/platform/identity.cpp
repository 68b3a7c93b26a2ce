#include "platform/identity.h"

#include <QApplication>
#include <QGuiApplication>

namespace orvanta {

namespace {
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
}

void setApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(applicationIcon());
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/orvanta-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QIcon withApplicationIcon(const QIcon& small) {
    QIcon icon;
    icon.addPixmap(small.pixmap(16, 16));
    for (int size : kIconSizes) {
        if (size > 16) {
            icon.addFile(QStringLiteral(":/icons/orvanta-%1.png").arg(size), QSize(size, size));
        }
    }
    return icon;
}

}  // namespace orvanta
