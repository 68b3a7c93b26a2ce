/*
 * Keeps the one current platform as a pointer it does not own, which must be set before platform()
 * is called, and holds small helpers for captions and line breaks.
 */
#include "platform/platform.h"

#include <QGuiApplication>

#include <cassert>

namespace orvanta {

namespace {
Platform* current = nullptr;
}

Platform& platform() {
    assert(current != nullptr);
    return *current;
}

void setPlatform(Platform* platform) {
    current = platform;
}

bool Platform::windowPositionsKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString boxCaption(BoxKind kind) {
    switch (kind) {
        case BoxKind::Error:
            return QStringLiteral("Error");
        case BoxKind::Warning:
            return QStringLiteral("Warning");
        case BoxKind::Confirmation:
            break;
    }
    return QStringLiteral("Confirm");
}

QString displayLines(const QString& text) {
    QString shown = text;
    // The pairs go first: were lone CRs replaced before them, "a\r\nb" would end up with two line
    // breaks instead of one.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace orvanta
