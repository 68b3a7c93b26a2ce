// orvanta-start.exe [--] [FILE]: prepares the user's data folder %LOCALAPPDATA%\Orvanta with the
// settings file "Dats" and the default database "0_100000.prv" where they are missing, and starts
// orvanta.exe there; with a FILE, the program opens that database. A failure is shown by the
// program itself, which the starter runs with the reason instead.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"

#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION "unknown"
#endif

namespace {

constexpr const wchar_t* kDefaultDatabase = L"0_100000.prv";
constexpr const char kDefaultSettings[] = "0_100000.prv\r\n";

// The folder of this program, where orvanta.exe and orvanta-prv.exe lie.
std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The system's own text for an error number, in the user's language.
std::wstring systemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text, length);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) {
        reason.pop_back();
    }
    return reason;
}

struct StartFailure {
    std::wstring message;
};

[[noreturn]] void fail(const std::wstring& what, DWORD error = ::GetLastError()) {
    throw StartFailure{what + L"\n" + systemReason(error)};
}

std::wstring quoted(const std::wstring& argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote, and the quote itself, are escaped for the C runtime.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

// Runs a program of this folder; with `wait`, waits for it and returns its exit code.
DWORD run(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder,
          bool wait) {
    const std::wstring path = programFolder() + L"\\" + program;
    std::wstring commandLine = quoted(path) + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW, nullptr, folder.empty() ? nullptr : folder.c_str(),
                          &startup, &process)) {
        fail(L"Nelze spustit program\n" + path);
    }
    DWORD code = 0;
    if (wait) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &code);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring dataFolder() {
    wchar_t* local = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local) != S_OK) {
        ::CoTaskMemFree(local);
        throw StartFailure{
            L"Nelze najít složku s místními daty aplikací.\n"
            L"Pracovní složku programu nelze připravit."};
    }
    std::wstring folder = std::wstring(local) + L"\\Orvanta";
    ::CoTaskMemFree(local);
    return folder;
}

// Makes what is missing of the data folder and returns its path.
std::wstring prepare() {
    const std::wstring folder = dataFolder();
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        fail(L"Nelze vytvořit pracovní složku programu\n" + folder);
    }
    const std::wstring database = folder + L"\\" + kDefaultDatabase;
    if (!exists(database) &&
        run(L"orvanta-prv.exe", L"100000 " + std::wstring(kDefaultDatabase), folder, true) != 0) {
        throw StartFailure{L"Nelze vytvořit výchozí databázi prvočísel\n" + database};
    }
    const std::wstring settings = folder + L"\\Dats";
    const HANDLE file = ::CreateFileW(settings.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        const bool whole =
            ::WriteFile(file, kDefaultSettings, sizeof kDefaultSettings - 1, &written, nullptr) &&
            written == sizeof kDefaultSettings - 1;
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (!whole) {
            ::DeleteFileW(settings.c_str());
            fail(L"Nelze vytvořit soubor\n" + settings, error);
        }
    } else if (::GetLastError() != ERROR_FILE_EXISTS) {
        fail(L"Nelze vytvořit soubor\n" + settings);
    }
    return folder;
}

// A database named relative to the folder the starter was started in, before the program moves.
std::wstring fullPath(const wchar_t* name) {
    const DWORD length = ::GetFullPathNameW(name, 0, nullptr, nullptr);
    std::wstring path(length, L'\0');
    path.resize(::GetFullPathNameW(name, length, path.data(), nullptr));
    return path;
}

std::string utf8(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
    return bytes;
}

std::wstring wide(const std::string& bytes) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                          size);
    return text;
}

void printHelp() {
    std::printf(
        "Usage: orvanta-start [--] [FILE]\n"
        "Prepare the working folder of Orvanta, %%LOCALAPPDATA%%\\Orvanta, with the settings file\n"
        "\"Dats\" and the default database \"0_100000.prv\" where they are missing, and start\n"
        "orvanta.exe there. FILE, a prime database, becomes the database in use.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "  --             end the options: a FILE may begin with \"-\"\n"
        "\n"
        "Exit status: 0 when the program is started; 1 when the folder cannot be prepared;\n"
        "2 wrong arguments.\n");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(utf8(arguments[i]));
    }
    ::LocalFree(arguments);
    const orvanta::CommandLine line = orvanta::readCommandLine(words, 0, 1);
    if (const std::optional<int> status = orvanta::answerWithoutRunning(
            line, "orvanta-start", ORVANTA_VERSION, "[--] [FILE]", printHelp)) {
        return *status;
    }
    // After "--", so that the program takes a name beginning with "-" for the file it is.
    const std::wstring file = line.operands.empty()
                                  ? std::wstring()
                                  : L"-- " + quoted(fullPath(wide(line.operands[0]).c_str()));
    try {
        run(L"orvanta.exe", file, prepare(), false);
        return 0;
    } catch (const StartFailure& failure) {
        // Started from the Start menu there is no console: the program shows why in its box.
        ::SetEnvironmentVariableW(L"ORVANTA_START_FAILURE", failure.message.c_str());
        try {
            run(L"orvanta.exe", L"", L"", false);
        } catch (const StartFailure&) {
            ::MessageBoxW(nullptr, failure.message.c_str(), L"Orvanta", MB_OK | MB_ICONSTOP);
        }
        return 1;
    }
}
