// The system's own words for the reasons of the failures the tests provoke.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "text/error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvanta::testing_support {

#ifdef _WIN32
// Gives the system's message for an error code as UTF-8. When the system has no text for the code,
// the length is 0 and an empty string comes back.
inline std::string systemText(DWORD error) {
    wchar_t text[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, text, 512, nullptr);
    // System messages end in CR LF, which would break a comparison with a one-line reason. Testing
    // the length first keeps the index from going below the array.
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n')) {
        --length;
    }
    char utf8[1024];
    // With the length passed explicitly no terminating zero is converted, so the returned size
    // counts the text's bytes alone.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8,
                                           sizeof utf8, nullptr, nullptr);
    return std::string(utf8, static_cast<std::size_t>(size));
}
inline FileReason systemReason(DWORD error) {
    return FileReason{systemText(error), error};
}
inline const FileReason kNoSuchFile = systemReason(ERROR_FILE_NOT_FOUND);
inline const FileReason kNoSuchFolder = systemReason(ERROR_PATH_NOT_FOUND);
inline const FileReason kIsAFolder = systemReason(ERROR_ACCESS_DENIED);  // as Windows opens one
#else
inline FileReason systemReason(int error) {
    return FileReason{std::strerror(error), static_cast<std::uint32_t>(error)};
}
inline const FileReason kNoSuchFile = systemReason(ENOENT);
// POSIX reports a missing folder with the same code as a missing file.
inline const FileReason kNoSuchFolder = systemReason(ENOENT);
inline const FileReason kIsAFolder = systemReason(EISDIR);
#endif

}  // namespace orvanta::testing_support
