// The file system seam on Windows: every system call of the file layer lives here. Names arrive in
// UTF-8 and go to the wide (UTF-16) calls, so any name the system takes works.
#include <windows.h>

#include <shellapi.h>  // needs windows.h first

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <random>
#include <utility>
#include <vector>

#include "files/byte_parts.h"
#include "files/file_system.h"

namespace orvanta::files {

using Step = FileFault::Step;

namespace {

constexpr std::size_t kRandomTail = 6;
constexpr DWORD kChunk = 1 << 16;
// What a replace keeps of the old file's attributes; read-only never gets this far.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                  FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

std::wstring wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), length);
    return result;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

// The system's own description, in the user's language, without its closing line end; empty
// where the system has none.
std::string descriptionOf(DWORD error) {
    wchar_t text[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, error, 0, text, sizeof text / sizeof text[0], nullptr);
    while (length > 0 &&
           (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) {
        --length;
    }
    return narrow(std::wstring_view(text, length));
}

[[noreturn]] void fail(Step step, DWORD error) {
    throw FileFault{step, {descriptionOf(error), error}};
}

// Closes the handle on every way out.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) {
            ::CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD portion = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data(), portion, &put, nullptr) || put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

// Writes what the source makes as it makes it; returns how many bytes were written. Throws
// FileFault (Write) when a write stops short.
std::size_t writeFrom(HANDLE file, const ByteSource& source) {
    std::size_t written = 0;
    source.produce([file, &written](std::string_view bytes) {
        if (!writeAll(file, bytes)) {
            fail(Step::Write, ::GetLastError());
        }
        written += bytes.size();
    });
    return written;
}

std::string randomTail() {
    static constexpr char kLetters[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string tail(kRandomTail, ' ');
    for (char& letter : tail) {
        letter = kLetters[pick(generator)];
    }
    return tail;
}

// A running save holds its temporary file open unshared, so only an abandoned one can go.
void removeLeftovers(const std::wstring& folder, const std::wstring& prefix) {
    WIN32_FIND_DATAW found{};
    HANDLE first = ::FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::wstring> names;
    do {
        if (std::wcslen(found.cFileName) == prefix.size() + kRandomTail &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.emplace_back(found.cFileName);
        }
    } while (::FindNextFileW(first, &found));
    ::FindClose(first);
    for (const std::wstring& name : names) {
        ::DeleteFileW((folder + name).c_str());
    }
}

// Whether `size` bytes fit in the file once it is emptied, as far as the volume tells.
bool fitsInPlace(HANDLE file, const std::wstring& folder, std::size_t size) {
    ULARGE_INTEGER available{};
    LARGE_INTEGER present{};
    if (!::GetDiskFreeSpaceExW(folder.empty() ? nullptr : folder.c_str(), &available, nullptr,
                               nullptr) ||
        !::GetFileSizeEx(file, &present)) {
        return true;
    }
    return size <= available.QuadPart + static_cast<unsigned long long>(present.QuadPart);
}

}  // namespace

// Windows sets no file-size limit on a process.
void failWritesPastTheSizeLimit() {}

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> result;
    for (int k = 0; k < count; ++k) {
        result.push_back(narrow(arguments[k]));
    }
    ::LocalFree(arguments);
    return result;
}

std::string readRegularFile(const std::string& path, std::size_t limit,
                            const ReadProgress& progress) {
    // Others may read the file meanwhile but not write it.
    Handle file(::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        fail(Step::Open, ::GetLastError());
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw FileFault{Step::Open, FileReason::notRegular()};  // a pipe or a device such as CON
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        fail(Step::Open, ::GetLastError());
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        throw FileFault{Step::TooLarge, {}};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::vector<char> chunk(kChunk);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), chunk.data(), kChunk, &got, nullptr)) {
            fail(Step::Open, ::GetLastError());
        }
        if (got == 0) {
            return bytes;
        }
        if (bytes.size() + got > limit) {
            throw FileFault{Step::TooLarge, {}};
        }
        if (progress) {
            progress(std::string_view(chunk.data(), got), bytes.size(),
                     static_cast<std::size_t>(size.QuadPart));
        }
        bytes.append(chunk.data(), got);
    }
}

// Windows has no read lease: a mapped file could change under the list, so it is always read.
std::shared_ptr<const MappedFile> mapRegularFile(const std::string&, std::size_t, std::size_t) {
    return nullptr;
}

bool fileHolds(const std::string& path, std::size_t limit, ByteParts parts) {
    const std::string bytes = readRegularFile(path, limit);
    std::string_view rest = bytes;
    for (std::string_view part : parts) {
        if (rest.substr(0, part.size()) != part) {
            return false;
        }
        rest.remove_prefix(part.size());
    }
    return rest.empty();
}

struct FileSave::State {
    std::string path;
    std::wstring target;
    std::wstring folder;  // the target's folder with its closing separator, or empty
    Handle held;          // the target, open for writing and shared with nobody
    bool existing = false;
    DWORD attributes = 0;  // the existing target's
    Handle temporary;      // open while the bytes go into a temporary file
    std::wstring temporaryPath;
    bool created = false;  // the save made the target itself, in place
    bool committed = false;
};

namespace {

using State = FileSave::State;

void dropTemporary(State& s) {
    s.temporary.reset();
    ::DeleteFileW(s.temporaryPath.c_str());
    s.temporaryPath.clear();
}

void abandon(State& s) {
    if (!s.temporaryPath.empty()) {
        dropTemporary(s);
    }
    if (s.created && !s.committed) {
        s.held.reset();
        ::DeleteFileW(s.target.c_str());
    }
}

// Opens or makes the target itself, as any program writing to that name would.
void openInPlace(State& s) {
    s.held.reset(::CreateFileW(s.target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!s.held.valid()) {
        fail(Step::Create, ::GetLastError());
    }
    s.created = ::GetLastError() != ERROR_ALREADY_EXISTS;
}

// Starts a hidden temporary file beside the target; false where the folder takes none.
bool startTemporary(State& s) {
    const std::wstring prefix =
        wide(FileSave::temporaryPrefix(narrow(s.target.substr(s.folder.size()))));
    for (int attempt = 0; attempt < 100; ++attempt) {
        s.temporaryPath = s.folder + prefix + wide(randomTail());
        s.temporary.reset(::CreateFileW(s.temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (s.temporary.valid()) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    s.temporaryPath.clear();
    return false;
}

// The whole name: a replace of a relative one can fail, and the save then holds to where it began.
std::wstring fullName(const std::string& path) {
    const std::wstring name = wide(path);
    const DWORD size = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (size == 0 || length == 0 || length >= size) {
        return name;
    }
    full.resize(length);
    return full;
}

void prepare(State& s) {
    s.target = fullName(s.path);
    const std::size_t separator = s.target.find_last_of(L"\\/:");
    s.folder = separator == std::wstring::npos ? L"" : s.target.substr(0, separator + 1);
    const std::wstring name = s.target.substr(s.folder.size());
    if (name.empty() || name == L"." || name == L"..") {
        openInPlace(s);
        return;
    }
    removeLeftovers(s.folder, wide(FileSave::temporaryPrefix(narrow(name))));
    s.held.reset(::CreateFileW(s.target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (s.held.valid()) {
        s.existing = true;
        if (::GetFileType(s.held.get()) != FILE_TYPE_DISK) {
            return;  // a pipe or a device is written in place
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(s.held.get(), &info)) {
            fail(Step::Create, ::GetLastError());
        }
        s.attributes = info.dwFileAttributes;
        // So are a hard link and a symbolic link or junction.
        const DWORD named = ::GetFileAttributesW(s.target.c_str());
        if (info.nNumberOfLinks == 1 && named != INVALID_FILE_ATTRIBUTES &&
            !(named & FILE_ATTRIBUTE_REPARSE_POINT)) {
            startTemporary(s);
        }
        return;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
        fail(Step::Create, error);
    }
    if (!startTemporary(s)) {
        openInPlace(s);
    }
}

// Puts the written temporary file in the target's place; false where a new name was taken
// meanwhile.
bool replaceTarget(State& s) {
    if (!s.existing) {
        // The temporary's own hiding must not pass to the file it becomes.
        const DWORD own = ::GetFileAttributesW(s.temporaryPath.c_str());
        ::SetFileAttributesW(s.temporaryPath.c_str(), own & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
        if (::MoveFileExW(s.temporaryPath.c_str(), s.target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        dropTemporary(s);
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            return false;
        }
        fail(Step::Create, error);
    }
    s.held.reset();  // the replace opens the target itself
    if (!::ReplaceFileW(s.target.c_str(), s.temporaryPath.c_str(), nullptr, 0, nullptr, nullptr)) {
        const DWORD error = ::GetLastError();
        // Without a backup name this error means the old file is gone: the new one takes its place.
        if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            !::MoveFileExW(s.temporaryPath.c_str(), s.target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            dropTemporary(s);
            fail(Step::Create, error);
        }
    }
    s.temporaryPath.clear();
    // Not every file system merges the attributes: the old file's, marked changed for backups.
    const DWORD wanted = (s.attributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    const DWORD now = ::GetFileAttributesW(s.target.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kKeptAttributes) != wanted) {
        ::SetFileAttributesW(s.target.c_str(), wanted);
    }
    Handle replaced(::CreateFileW(s.target.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (replaced.valid()) {
        ::FlushFileBuffers(replaced.get());  // the replace is done; this only hastens it to disk
    }
    return true;
}

bool commitReplacement(State& s, const ByteSource& source) {
    try {
        writeFrom(s.temporary.get(), source);
    } catch (...) {
        dropTemporary(s);
        throw;
    }
    if (!::FlushFileBuffers(s.temporary.get())) {
        const DWORD error = ::GetLastError();
        dropTemporary(s);
        fail(Step::Write, error);
    }
    s.temporary.reset();
    return replaceTarget(s);
}

void writeDiskFileInPlace(State& s, const ByteSource& source, std::size_t size) {
    const HANDLE file = s.held.get();
    if (!fitsInPlace(file, s.folder, size)) {
        fail(Step::Create, ERROR_DISK_FULL);  // refused while the old content is still whole
    }
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        fail(Step::Create, ::GetLastError());
    }
    // Written over, then shortened: a reader never finds the file empty where the new text fits.
    s.committed = true;
    try {
        writeFrom(file, source);
    } catch (...) {
        ::SetEndOfFile(file);  // no old text after the new start
        throw;
    }
    if (!::SetEndOfFile(file) || !::FlushFileBuffers(file)) {
        fail(Step::Write, ::GetLastError());
    }
}

void commitInPlace(State& s, const ByteSource& source) {
    const HANDLE file = s.held.get();
    if (::GetFileType(file) == FILE_TYPE_DISK) {
        if (source.size) {
            writeDiskFileInPlace(s, source, *source.size);
            return;
        }
        // The room is checked before the old content is touched, so the bytes are made first.
        const std::string bytes = gather(source);
        const std::string_view whole = bytes;
        writeDiskFileInPlace(s, sourceOf(ByteParts(&whole, 1)), bytes.size());
        return;
    }
    // Pipes and devices take the bytes as they come.
    s.committed = true;
    writeFrom(file, source);
}

// Which file a handle leads to, as a name for the lock of that file; empty when unknown.
std::wstring lockName(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return {};
    }
    wchar_t name[64];
    std::swprintf(name, sizeof name / sizeof name[0], L"Local\\orvanta-file-%08lx-%08lx%08lx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    return name;
}

// The name of the lock of the file `path` leads to; the file is open only for this look.
// A save that holds the file for itself alone only delays the look.
std::wstring lockNameOf(const std::string& path) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Handle file(::CreateFileW(wide(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            return ::GetFileType(file.get()) == FILE_TYPE_DISK ? lockName(file.get())
                                                               : std::wstring();
        }
        if (::GetLastError() != ERROR_SHARING_VIOLATION) {
            return {};
        }
        ::Sleep(1);
    }
    return {};
}

// The name of the lock of the name `path` itself: its folder's identity and a hash of its last
// part as the file system compares names (without regard to case). Unlike the file's own identity
// this stays while a save replaces the file, and also in the moment of the replace when the name
// leads nowhere; empty where the folder cannot be looked at.
std::wstring nameLockNameOf(const std::string& path) {
    const std::wstring full = fullName(path);
    const std::size_t separator = full.find_last_of(L"\\/:");
    if (separator == std::wstring::npos) {
        return {};
    }
    // A drive's root keeps its separator; any other folder is named without it.
    const bool root = separator == 0 || full[separator - 1] == L':' || full[separator] == L':';
    const std::wstring folder = full.substr(0, root ? separator + 1 : separator);
    Handle opened(::CreateFileW(folder.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!opened.valid() || !::GetFileInformationByHandle(opened.get(), &info)) {
        return {};
    }
    std::wstring last = full.substr(separator + 1);
    ::CharUpperBuffW(last.data(), static_cast<DWORD>(last.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
    for (const wchar_t unit : last) {
        hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ull;
    }
    wchar_t name[80];
    std::swprintf(
        name, sizeof name / sizeof name[0], L"Local\\orvanta-name-%08lx-%08lx%08lx-%016llx",
        static_cast<unsigned long>(info.dwVolumeSerialNumber),
        static_cast<unsigned long>(info.nFileIndexHigh),
        static_cast<unsigned long>(info.nFileIndexLow), static_cast<unsigned long long>(hash));
    return name;
}

// The named mutex, owned by this thread; null where it cannot be had.
HANDLE takeMutex(const std::wstring& name) {
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return nullptr;
    }
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

void giveBack(HANDLE mutex) {
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

}  // namespace

// A save opens its file for itself alone, so the locks are named mutexes rather than locks on a
// handle of the file. The name's lock comes first: every instance that writes "Dats" by the same
// name waits there in turn, however often a save replaces the file. A locker that chased the
// file's identity alone could be left behind for good by another that replaces the file again
// and again. The file's lock then keeps out those who reach the same file by another name (a
// link); a linked file is written in place, so its identity stays.
FileLock::FileLock(const std::string& path) {
    if (const std::wstring name = nameLockNameOf(path); !name.empty()) {
        if (HANDLE mutex = takeMutex(name)) {
            name_ = reinterpret_cast<std::intptr_t>(mutex);
        }
    }
    for (;;) {  // until the file it waited for is still the one the name leads to
        const std::wstring name = lockNameOf(path);
        if (name.empty()) {
            return;
        }
        HANDLE mutex = takeMutex(name);
        if (mutex == nullptr) {
            return;
        }
        if (lockNameOf(path) == name) {
            held_ = reinterpret_cast<std::intptr_t>(mutex);
            return;
        }
        giveBack(mutex);  // replaced meanwhile: lock the file there now
    }
}

FileLock::~FileLock() {
    if (held()) {
        giveBack(reinterpret_cast<HANDLE>(held_));
    }
    if (name_ != kNone) {
        giveBack(reinterpret_cast<HANDLE>(name_));
    }
}

FileSave::FileSave(const std::string& path) : state_(std::make_unique<State>()) {
    state_->path = path;
    try {
        prepare(*state_);
    } catch (...) {
        abandon(*state_);
        throw;
    }
}

FileSave::~FileSave() {
    abandon(*state_);
}

bool FileSave::replaces() const {
    return state_->temporary.valid();
}

void FileSave::commit(const ByteSource& source) {
    if (replaces()) {
        if (commitReplacement(*state_, source)) {
            state_->committed = true;
            return;
        }
        // Something else took the new name meanwhile: decide afresh for what is there now.
        auto fresh = std::make_unique<State>();
        fresh->path = state_->path;
        state_ = std::move(fresh);
        prepare(*state_);
        if (replaces()) {
            if (!commitReplacement(*state_, source)) {
                fail(Step::Create, ERROR_ALREADY_EXISTS);
            }
            state_->committed = true;
            return;
        }
    }
    commitInPlace(*state_, source);
}

}  // namespace orvanta::files
