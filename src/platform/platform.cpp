/*
 * Keeps the pointer to the platform in use and gives the defaults that a subclass of Platform can
 * inherit, with the caption and line-break helpers for boxes. setPlatform has to run before the
 * first call of platform(), which asserts a non-null pointer. The pointer is only stored, so the
 * object must outlive its use.
 */
#include "platform/platform.h"

#include <QGuiApplication>

#include <algorithm>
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

void Platform::readClipboardText(QClipboard::Mode mode,
                                 const std::function<void(std::string_view)>& take) {
    // A mebibyte of characters at a time, never between the two halves of a surrogate pair.
    constexpr qsizetype kRun = qsizetype{1} << 20;
    const QString text = QGuiApplication::clipboard()->text(mode);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(kRun, text.size() - at);
        // A run whose last unit is a high surrogate takes one unit more, 1048577 instead of
        // 1048576: converted apart, neither half would give its character.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate()) {
            ++length;
        }
        const QByteArray run = QStringView(text).mid(at, length).toUtf8();
        take(std::string_view(run.constData(), static_cast<std::size_t>(run.size())));
        at += length;
    }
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
    // Pairs go first: with lone CRs replaced first, one CR LF would become two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

}  // namespace orvanta
