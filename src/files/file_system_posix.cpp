// The file system seam on POSIX systems: every system call of the file layer lives here.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "files/byte_parts.h"
#include "files/file_system.h"
#include "text/line_list.h"

namespace orvanta::files {

using Step = FileFault::Step;

namespace {

constexpr int kWriteOpen = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr std::size_t kRandomTail = 6;

[[noreturn]] void fail(Step step, int error) {
    throw FileFault{step, {std::strerror(error), static_cast<std::uint32_t>(error)}};
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Written a quarter of a mebibyte at a time, each write ending at such a boundary of the file:
// one write of hundreds of mebibytes holds the file's lock and meets the system's limit of
// unwritten pages alone, and a large write lets the page cache take pages as large, which a
// system that must first clear or fetch them gives out several times slower than small ones (a
// save of 550 MB in writes of 4 MiB took 4x what `cat` takes in writes of 128 KiB).
constexpr std::size_t kWriteAtMost = std::size_t{1} << 18;

// `at` is where the bytes go in the file.
bool writeAll(int fd, std::string_view bytes, std::size_t at) {
    while (!bytes.empty()) {
        const std::size_t toBoundary = kWriteAtMost - at % kWriteAtMost;
        ssize_t put = ::write(fd, bytes.data(), std::min(bytes.size(), toBoundary));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
        at += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes what the source makes as it makes it; returns how many bytes were written. Throws
// FileFault (Write) when a write stops short, its reason's number kept in `error`.
std::size_t writeFrom(int fd, const ByteSource& source, int* error = nullptr) {
    std::size_t written = 0;
    source.produce([fd, &written, error](std::string_view bytes) {
        if (!writeAll(fd, bytes, written)) {
            const int reason = errno;
            if (error != nullptr) {
                *error = reason;
            }
            fail(Step::Write, reason);
        }
        written += bytes.size();
    });
    return written;
}

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end the program: the
// signal is held back while writing, and one that the writing raised is taken away.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        wasPending_ = pending();
    }
    ~PipeSignalHeld() {
        if (!wasPending_ && pending()) {
            timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    static bool pending() {
        sigset_t waiting;
        sigpending(&waiting);
        return sigismember(&waiting, SIGPIPE) == 1;
    }
    sigset_t pipe_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

// Checked before opening: opening a pipe or a device can wait, or act on the device.
void requireRegular(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        fail(Step::Open, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileFault{Step::Open, FileReason::notRegular()};
    }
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

// A temporary file is locked for as long as its save runs, so a later save takes only one whose
// saver has died for a leftover, and only one of the saver's own user.
void removeIfAbandoned(int folder, const std::string& name) {
    Descriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    struct stat named {};
    if (file.get() < 0 || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        held.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(held, named)) {
        ::unlinkat(folder, name.c_str(), 0);
    }
}

// Whether the name is one a save gives its temporary files, whichever file it saved.
bool isTemporaryName(std::string_view name) {
    static const std::string prefix = FileSave::temporaryPrefix({});
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    const auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    constexpr std::size_t kLead = 9;  // ".orvanta-", then eight hexadecimal digits and a "-"
    return name.size() == prefix.size() + kRandomTail &&
           name.starts_with(prefix.substr(0, kLead)) &&
           std::all_of(name.begin() + kLead, name.begin() + kLead + 8, isHex) &&
           name[kLead + 8] == '-' && std::all_of(name.end() - kRandomTail, name.end(), isLetter);
}

// What killed saves left in the folder, of any file.
void removeLeftovers(int folder) {
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(entries)) {
        std::string_view name(entry->d_name);
        if (isTemporaryName(name)) {
            found.emplace_back(name);
        }
    }
    ::closedir(entries);
    for (const std::string& name : found) {
        removeIfAbandoned(folder, name);
    }
}

int createTemporary(int folder, const std::string& prefix, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomTail();
        int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                continue;  // another save took it for a leftover and removes it
            }
            // No locks on this file system: no temporary either, so nothing can take it.
            ::unlinkat(folder, name.c_str(), 0);
            errno = error;
            return -1;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            return fd;
        }
        ::close(fd);  // removed as a leftover between its creation and the lock
    }
    errno = EEXIST;
    return -1;
}

bool copyExtendedAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) {
        return errno == ENOTSUP;
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) {
        return false;
    }
    for (const char* name = names.data(); name < names.data() + size;
         name += std::strlen(name) + 1) {
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) {
            return false;
        }
        std::vector<char> value(static_cast<std::size_t>(length));
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length < 0 ||
            ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0) != 0) {
            return false;
        }
    }
    return true;
}

// The owner and group first (changing them clears the set-id bits), then the attributes (an
// access list among them), then the mode.
bool takeOverIdentity(int old, const struct stat& info, int made) {
    struct stat fresh {};
    if (::fstat(made, &fresh) != 0) {
        return false;
    }
    if ((fresh.st_uid != info.st_uid || fresh.st_gid != info.st_gid) &&
        ::fchown(made, info.st_uid, info.st_gid) != 0) {
        return false;
    }
    return copyExtendedAttributes(old, made) && ::fchmod(made, info.st_mode & 07777) == 0;
}

// Whether `size` bytes fit in the file once it is emptied, as far as the file system tells.
bool fitsInPlace(int fd, const struct stat& info, std::size_t size) {
    struct statvfs room {};
    if (::fstatvfs(fd, &room) != 0) {
        return true;
    }
    const unsigned long long unit = room.f_frsize != 0 ? room.f_frsize : room.f_bsize;
    const unsigned long long blocks = ::geteuid() == 0 ? room.f_bfree : room.f_bavail;
    const unsigned long long available =
        blocks * unit + static_cast<unsigned long long>(info.st_blocks) * 512;
    const unsigned long long needed = (size + unit - 1) / unit * unit;
    return needed <= available;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

namespace {

// Reads what is there, up to `size` bytes, past interruptions; 0 at the end of the file.
ssize_t readSome(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            fail(Step::Open, errno);
        }
    }
}

// The regular file open for reading, and its size, which is at most `limit`.
Descriptor openRegular(const std::string& path, std::size_t limit, std::size_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        fail(Step::Open, errno);
    }
    requireRegular(info);
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        fail(Step::Open, errno);
    }
    if (::fstat(file.get(), &info) != 0) {
        fail(Step::Open, errno);
    }
    requireRegular(info);  // again: the name may lead elsewhere by now
    if (static_cast<std::size_t>(info.st_size) > limit) {
        throw FileFault{Step::TooLarge, {}};
    }
    size = static_cast<std::size_t>(info.st_size);
    return file;
}

}  // namespace

bool fileHolds(const std::string& path, std::size_t limit, ByteParts parts) {
    std::size_t size = 0;
    const Descriptor file = openRegular(path, limit, size);
    if (size != totalSize(parts)) {
        return false;
    }
    std::vector<char> chunk(std::size_t{1} << 20);
    for (std::string_view part : parts) {
        while (!part.empty()) {
            const ssize_t got =
                readSome(file.get(), chunk.data(), std::min(chunk.size(), part.size()));
            const auto length = static_cast<std::size_t>(got);
            if (got == 0 || part.substr(0, length) != std::string_view(chunk.data(), length)) {
                return false;
            }
            part.remove_prefix(length);
        }
    }
    char more = 0;
    return readSome(file.get(), &more, 1) == 0;
}

std::string readRegularFile(const std::string& path, std::size_t limit,
                            const ReadProgress& progress) {
    // A run small enough to stay in the cache while it is looked at and copied on.
    constexpr std::size_t kRun = std::size_t{1} << 19;
    std::size_t expected = 0;
    const Descriptor file = openRegular(path, limit, expected);
    // The final place is filled only by the copies, on large pages where the system has them:
    // fresh memory is costly enough to be written once.
    std::string bytes = reservedText(expected);
    const std::unique_ptr<char[]> run(new char[kRun]);
    // The file may grow or shrink while it is read.
    while (const ssize_t got = readSome(file.get(), run.get(), kRun)) {
        const auto length = static_cast<std::size_t>(got);
        if (bytes.size() + length > limit) {
            throw FileFault{Step::TooLarge, {}};
        }
        if (progress) {
            progress(std::string_view(run.get(), length), bytes.size(), expected);
        }
        bytes.append(run.get(), length);
    }
    return bytes;
}

#if defined(__linux__)

namespace {

// The mappings of files the program holds a read lease on. Before another program may write to
// such a file or shorten it, the system signals the lease's holder and keeps the other waiting;
// a thread of its own then copies the mapping into memory of the program's, puts that copy in
// the mapping's place in one step (readers meanwhile read the same bytes from either), and lets
// the lease go. The signal's handler only wakes that thread.
class Leases {
public:
    // The one instance, or nullptr where its signal or thread cannot be had.
    static Leases* instance() {
        static Leases* const leases = start();
        return leases;
    }
    static int signal() { return SIGRTMIN; }

    // Every break of the lease is told to the watching thread alone. Told to whichever thread,
    // it could be one waiting in its own open() of the file, where a sanitizer's deferred handler
    // would never run.
    bool tellsTheWatcher(int fd) const {
        const f_owner_ex owner{F_OWNER_TID, watcher_};
        return ::fcntl(fd, F_SETOWN_EX, &owner) == 0;
    }

    void add(int fd, void* address, std::size_t size) {
        const std::lock_guard<std::mutex> hold(mutex_);
        held_.push_back({fd, address, size});
    }
    // Lets go of the mapping at `address` and its lease.
    void remove(void* address) {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto held = std::find_if(held_.begin(), held_.end(),
                                       [&](const Held& h) { return h.address == address; });
        if (held != held_.end()) {
            ::munmap(held->address, held->size);
            closeLease(*held);
            held_.erase(held);
        }
    }

private:
    struct Held {
        int fd;  // carries the lease; -1 once the bytes are the program's own
        void* address;
        std::size_t size;
        std::size_t copied = 0;  // how much of the start is the program's own already
    };

    static inline int wake_ = -1;  // the pipe's end the handler writes to

    static void onBreak(int) {
        const int saved = errno;
        const char byte = 0;
        [[maybe_unused]] const ssize_t put = ::write(wake_, &byte, 1);
        errno = saved;
    }

    static Leases* start() {
        struct sigaction before {};
        if (::sigaction(signal(), nullptr, &before) != 0 || before.sa_handler != SIG_DFL) {
            return nullptr;  // the signal is somebody else's
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return nullptr;
        }
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);  // a full pipe already wakes the thread
        wake_ = ends[1];
        struct sigaction action {};
        action.sa_handler = onBreak;
        // No restart: the watcher's read then ends, also where a sanitizer runs the handler
        // only once the call is over.
        action.sa_flags = 0;
        sigemptyset(&action.sa_mask);
        if (::sigaction(signal(), &action, nullptr) != 0) {
            return nullptr;
        }
        auto* leases = new Leases;  // lives as long as the process, as its thread does
        std::promise<pid_t> started;
        std::future<pid_t> watcher = started.get_future();
        std::thread([leases, read = ends[0], &started] {
            started.set_value(::gettid());
            leases->watch(read);
        }).detach();
        leases->watcher_ = watcher.get();
        return leases;
    }

    void watch(int read) {
        char bytes[64];
        bool waiting = false;  // a writer is held back until its file's bytes can be kept
        for (;;) {
            pollfd woken{read, POLLIN, 0};
            if (::poll(&woken, 1, waiting ? kRetryMilliseconds : -1) > 0) {
                const ssize_t got = ::read(read, bytes, sizeof bytes);
                if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                    return;
                }
            }
            const std::lock_guard<std::mutex> hold(mutex_);
            waiting = false;
            for (Held& held : held_) {
                if (held.fd >= 0 && ::fcntl(held.fd, F_GETLEASE) != F_RDLCK) {
                    if (copyAside(held)) {
                        closeLease(held);
                    } else {
                        waiting = true;
                    }
                }
            }
        }
    }

    // How often the bytes of a file whose writer waits are tried again.
    static constexpr int kRetryMilliseconds = 100;

    // Moves the mapping's bytes into memory of the program's own: the whole at once where there
    // is room for a second copy, else a piece at a time (halves, down to a page), each copy put
    // in its piece's place in one step, so no more room is needed than one piece. Readers
    // meanwhile read the same bytes from either. Returns false, keeping the pieces done, where not
    // even a page can be had: the writer then waits, as a cut file would fault the next read of
    // the pages still mapped from it, until memory can be had or the system's lease-break time
    // lets it go. (Pages of a private mapping written over in place would not do: cutting the
    // file drops them too.)
    static bool copyAside(Held& held) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        std::size_t piece = held.size - held.copied;
        while (held.copied < held.size) {
            const std::size_t length = std::min(piece, held.size - held.copied);
            if (copyPiece(static_cast<char*>(held.address) + held.copied, length)) {
                held.copied += length;
            } else if (piece > page) {
                piece = std::max(page, piece / 2 / page * page);
            } else {
                return false;
            }
        }
        return true;
    }

    static bool copyPiece(char* address, std::size_t length) {
        void* copy =
            ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (copy == MAP_FAILED) {
            return false;
        }
        std::memcpy(copy, address, length);
        ::mprotect(copy, length, PROT_READ);
        if (::mremap(copy, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, address) == MAP_FAILED) {
            ::munmap(copy, length);
            return false;
        }
        return true;
    }

    // Let go explicitly: a mapping still made from the descriptor would keep the lease alive.
    static void closeLease(Held& held) {
        if (held.fd >= 0) {
            ::fcntl(held.fd, F_SETLEASE, F_UNLCK);
            ::close(held.fd);
            held.fd = -1;
        }
    }

    pid_t watcher_ = 0;
    std::mutex mutex_;
    std::vector<Held> held_;
};

class LeasedMapping final : public MappedFile {
public:
    LeasedMapping(Leases& leases, const void* address, std::size_t size)
        : leases_(leases), bytes_(static_cast<const char*>(address), size) {}
    ~LeasedMapping() override { leases_.remove(const_cast<char*>(bytes_.data())); }
    LeasedMapping(const LeasedMapping&) = delete;
    LeasedMapping& operator=(const LeasedMapping&) = delete;
    std::string_view bytes() const override { return bytes_; }

private:
    Leases& leases_;
    std::string_view bytes_;
};

}  // namespace

std::shared_ptr<const MappedFile> mapRegularFile(const std::string& path, std::size_t limit,
                                                 std::size_t smallest) {
    std::size_t size = 0;
    Descriptor file = openRegular(path, limit, size);
    Leases* const leases = Leases::instance();
    struct stat info {};
    // A lease is refused while anyone has the file open for writing; its size is taken again
    // once nobody can change it.
    if (size < smallest || leases == nullptr ||
        ::fcntl(file.get(), F_SETSIG, Leases::signal()) != 0 ||
        ::fcntl(file.get(), F_SETLEASE, F_RDLCK) != 0 || !leases->tellsTheWatcher(file.get()) ||
        ::fstat(file.get(), &info) != 0 || static_cast<std::size_t>(info.st_size) != size) {
        return nullptr;
    }
    void* const address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED) {
        return nullptr;
    }
    leases->add(file.release(), address, size);
    return std::make_shared<const LeasedMapping>(*leases, address, size);
}

#else

// Without read leases a mapped file could change under its readers.
std::shared_ptr<const MappedFile> mapRegularFile(const std::string&, std::size_t, std::size_t) {
    return nullptr;
}

#endif

struct FileSave::State {
    std::string path;
    Descriptor folder;  // the target's folder; closed when it cannot be opened
    int at = AT_FDCWD;  // what `name` is relative to
    std::string name;   // the target's name in its folder, or the whole path
    Descriptor target;  // the existing file, open for writing; closed for a new name
    struct stat targetInfo {};
    Descriptor temporary;  // open while the bytes go into a temporary file
    std::string temporaryName;
    bool staging = false;      // the temporary file only holds the bytes until they are copied in
    bool throughLink = false;  // the path is a symbolic link; `name` is the file it leads to
    bool created = false;      // the save made the target itself, in place
    bool createdThroughLink = false;
    bool committed = false;
};

namespace {

using State = FileSave::State;

void dropTemporary(State& s) {
    ::unlinkat(s.at, s.temporaryName.c_str(), 0);
    s.temporary.reset();
    s.temporaryName.clear();
    s.staging = false;
}

// A file made by an abandoned save goes again; through a link only once the link is known to
// lead to that very file.
void removeCreated(State& s) {
    struct stat held {};
    struct stat named {};
    if (::fstat(s.target.get(), &held) != 0) {
        return;
    }
    if (!s.createdThroughLink) {
        if (::fstatat(s.at, s.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(held, named)) {
            ::unlinkat(s.at, s.name.c_str(), 0);
        }
        return;
    }
    char real[PATH_MAX];
    if (::realpath(s.path.c_str(), real) != nullptr && ::lstat(real, &named) == 0 &&
        sameFile(held, named)) {
        ::unlink(real);
    }
}

void abandon(State& s) {
    if (!s.temporaryName.empty()) {
        dropTemporary(s);
    }
    if (s.created && !s.committed) {
        removeCreated(s);
    }
}

// Opens whatever the name leads to, the kernel following links, and makes a file where there is
// none, as any program writing to that name would.
void openInPlace(State& s) {
    int fd = ::openat(s.at, s.name.c_str(), kWriteOpen);
    if (fd < 0 && errno == ENOENT) {
        struct stat link {};
        s.createdThroughLink = ::fstatat(s.at, s.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISLNK(link.st_mode);
        fd = ::openat(s.at, s.name.c_str(),
                      kWriteOpen | O_CREAT | (s.createdThroughLink ? 0 : O_EXCL), 0666);
        s.created = fd >= 0;
    }
    if (fd < 0) {
        fail(Step::Create, errno);
    }
    s.target.reset(fd);
    if (::fstat(fd, &s.targetInfo) != 0) {
        fail(Step::Create, errno);
    }
}

// Starts a temporary file beside a regular file written in place, to hold the whole new content
// before any of it reaches the file: a save that fails or is killed while its bytes are made then
// leaves the file as it was. Without one (a folder that takes no new file) the bytes go in as made.
void startStaging(State& s) {
    if (s.folder.get() < 0 || !S_ISREG(s.targetInfo.st_mode)) {
        return;
    }
    const int fd = createTemporary(s.at, FileSave::temporaryPrefix(s.name), 0600, s.temporaryName);
    if (fd < 0) {
        s.temporaryName.clear();
        return;
    }
    s.temporary.reset(fd);
    s.staging = true;
}

// Starts a temporary file beside the target; false where none can be made or it cannot take over
// the target's identity.
bool startTemporary(State& s) {
    const std::string prefix = FileSave::temporaryPrefix(s.name);
    const bool replacing = s.target.get() >= 0;
    int fd = createTemporary(s.at, prefix, replacing ? 0600 : 0666, s.temporaryName);
    if (fd < 0) {
        s.temporaryName.clear();
        return false;
    }
    s.temporary.reset(fd);
    if (replacing && !takeOverIdentity(s.target.get(), s.targetInfo, fd)) {
        dropTemporary(s);
        return false;
    }
    return true;
}

// The folder part of a path, and the name in it.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens the folder that holds the target by its path; false where it cannot be listed.
bool openFolder(State& s, const std::string& folder) {
    s.folder.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (s.folder.get() < 0) {
        s.at = AT_FDCWD;
        if (errno != EACCES) {
            fail(Step::Create, errno);
        }
        return false;
    }
    s.at = s.folder.get();
    removeLeftovers(s.at);
    return true;
}

// An existing file, opened: replaced where it is a regular file with one link in a folder that
// takes a file beside it, else written in place, staged where it can be.
void prepareExisting(State& s, int fd) {
    s.target.reset(fd);
    if (::fstat(fd, &s.targetInfo) != 0) {
        fail(Step::Create, errno);
    }
    if (!S_ISREG(s.targetInfo.st_mode)) {
        return;
    }
    if (s.targetInfo.st_nlink != 1 || s.folder.get() < 0 || !startTemporary(s)) {
        startStaging(s);
    }
}

// A symbolic link: opened as the kernel follows it, with its protections, then the file it leads
// to is saved in that file's own folder, as if it had been named, and the link stays as it was.
// A link that leads nowhere yet gets its file made through it.
void prepareThroughLink(State& s) {
    const int fd = ::openat(s.at, s.name.c_str(), kWriteOpen);
    if (fd < 0) {
        if (errno == ENOENT) {
            openInPlace(s);
            return;
        }
        fail(Step::Create, errno);
    }
    s.throughLink = true;
    struct stat held {};
    struct stat named {};
    char real[PATH_MAX];
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
        ::realpath(s.path.c_str(), real) == nullptr || ::lstat(real, &named) != 0 ||
        !sameFile(held, named)) {
        prepareExisting(s, fd);  // no name of its own can be had: written in place
        return;
    }
    const auto [folder, name] = splitPath(real);
    s.name = name;
    if (!openFolder(s, folder)) {
        s.name = real;
    }
    prepareExisting(s, fd);
}

void prepare(State& s) {
    const auto [folder, name] = splitPath(s.path);
    s.name = name;
    if (s.name.empty() || s.name == "." || s.name == "..") {
        s.name = s.path;
        openInPlace(s);
        return;
    }
    if (!openFolder(s, folder)) {
        // A folder that cannot be listed may still hold a file the saver may write.
        s.name = s.path;
        openInPlace(s);
        return;
    }
    const int fd = ::openat(s.at, s.name.c_str(), kWriteOpen | O_NOFOLLOW);
    if (fd >= 0) {
        prepareExisting(s, fd);
        return;
    }
    if (errno == ELOOP) {
        prepareThroughLink(s);
        return;
    }
    if (errno != ENOENT) {
        fail(Step::Create, errno);
    }
    if (!startTemporary(s)) {
        openInPlace(s);
    }
}

// Whether the name still leads to what the save was prepared for.
bool unchanged(const State& s) {
    struct stat now {};
    const bool present = ::fstatat(s.at, s.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (s.target.get() < 0) {
        return !present && errno == ENOENT;
    }
    struct stat held {};
    struct stat followed {};
    return present && sameFile(now, s.targetInfo) && ::fstat(s.target.get(), &held) == 0 &&
           held.st_nlink == 1 &&
           (!s.throughLink ||
            (::stat(s.path.c_str(), &followed) == 0 && sameFile(followed, s.targetInfo)));
}

// The bytes go into the temporary file as they are made. Returns false, having dropped it, when
// `recheck` finds that the name leads elsewhere by the time they are all written.
bool commitReplacement(State& s, const ByteSource& source, bool recheck) {
    const int fd = s.temporary.get();
    try {
        writeFrom(fd, source);
    } catch (...) {
        dropTemporary(s);
        throw;
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        dropTemporary(s);
        fail(Step::Write, error);
    }
    if (recheck && !unchanged(s)) {
        dropTemporary(s);
        return false;
    }
    if (::renameat(s.at, s.temporaryName.c_str(), s.at, s.name.c_str()) != 0) {
        const int error = errno;
        dropTemporary(s);
        fail(Step::Create, error);
    }
    s.temporaryName.clear();
    s.temporary.reset();
    // The rename is done; a folder that cannot be flushed cannot take the save back.
    ::fsync(s.at);
    return true;
}

void writeRegularInPlace(State& s, const struct stat& info, const ByteSource& source,
                         std::size_t size) {
    const int fd = s.target.get();
    if (!fitsInPlace(fd, info, size)) {
        fail(Step::Create, ENOSPC);  // refused while the old content is still whole
    }
    // Written over, then shortened: a reader never finds the file empty where the new text fits.
    s.committed = true;
    std::size_t written = 0;
    try {
        written = writeFrom(fd, source);
    } catch (...) {
        // No old text after the new start; where even that fails, the write's error is the one
        // to report.
        const off_t reached = ::lseek(fd, 0, SEEK_CUR);
        [[maybe_unused]] const int cut = ::ftruncate(fd, std::max<off_t>(reached, 0));
        throw;
    }
    if (::ftruncate(fd, static_cast<off_t>(written)) != 0 || ::fsync(fd) != 0) {
        fail(Step::Write, errno);
    }
}

// Copies `size` bytes from the start of one file over the start of another through `chunk`,
// cuts the other to that length and flushes it, then removes the first's name; 0, or the reason
// it stopped. Only system calls: it also runs in a child process.
int copyOver(int from, int to, std::size_t size, std::span<char> chunk, int folder,
             const char* name) {
    off_t in = 0;
    off_t out = 0;
    bool kernelCopies = true;
    while (static_cast<std::size_t>(out) < size) {
        const std::size_t left = size - static_cast<std::size_t>(out);
        ssize_t put = -1;
        if (kernelCopies) {
            put = ::copy_file_range(from, &in, to, &out, left, 0);
            if (put == 0 || (put < 0 && errno != EINTR)) {
                kernelCopies = false;  // not between these files: copied by hand
                continue;
            }
        } else {
            const ssize_t got = ::pread(from, chunk.data(), std::min(chunk.size(), left), in);
            put = got > 0 ? ::pwrite(to, chunk.data(), static_cast<std::size_t>(got), out) : got;
            if (put > 0) {
                in += put;
                out += put;
            }
        }
        if (put == 0 || (put < 0 && errno != EINTR)) {
            const int error = put == 0 ? EIO : errno;
            [[maybe_unused]] const int cut = ::ftruncate(to, out);  // no old text after the new
            return error;
        }
    }
    if (::ftruncate(to, static_cast<off_t>(size)) != 0 || ::fsync(to) != 0) {
        return errno;
    }
    ::unlinkat(folder, name, 0);
    return 0;
}

// The copy over a file written in place runs in a child process of its own, its signals held,
// so that a kill of the saver alone (kill -9, the out-of-memory killer) cannot stop it half-way;
// the saver waits for it. The child inherits the staging file's lock, which a later save takes as
// the sign of a save still running. Where no child can be made, the copy runs here.
int copyOverInChild(int from, int to, std::size_t size, int folder, const char* name) {
    std::vector<char> chunk(std::size_t{1} << 20);  // made before: the child makes no allocation
    const pid_t child = ::fork();
    if (child == 0) {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
        ::_exit(copyOver(from, to, size, chunk, folder, name));
    }
    if (child < 0) {
        return copyOver(from, to, size, chunk, folder, name);
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended < 0) {
        // Reaped by another hand: the copy is known to be done only by its result.
        struct stat info {};
        return ::fstat(to, &info) == 0 && static_cast<std::size_t>(info.st_size) == size &&
                       ::faccessat(folder, name, F_OK, AT_SYMLINK_NOFOLLOW) != 0
                   ? 0
                   : EIO;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
}

// The whole content goes into the staging file first and is copied over the target's only once
// it is complete and known to fit. Returns false, having dropped the staging file, where the disk
// cannot hold both at once: the caller then writes in place as the bytes come.
bool commitStaged(State& s, const struct stat& info, const ByteSource& source) {
    if (source.size && !fitsInPlace(s.target.get(), info, *source.size)) {
        fail(Step::Create, ENOSPC);  // refused before the bytes are made
    }
    const int staged = s.temporary.get();
    std::size_t size = 0;
    int error = 0;
    try {
        size = writeFrom(staged, source, &error);
    } catch (...) {
        dropTemporary(s);
        if (error == ENOSPC || error == EDQUOT) {
            return false;
        }
        throw;
    }
    if (!fitsInPlace(s.target.get(), info, size)) {
        dropTemporary(s);
        return false;
    }
    s.committed = true;
    error = copyOverInChild(staged, s.target.get(), size, s.at, s.temporaryName.c_str());
    if (error != 0) {
        dropTemporary(s);
        fail(Step::Write, error);
    }
    s.temporary.reset();  // its name went with the copy
    s.temporaryName.clear();
    s.staging = false;
    return true;
}

void commitInPlace(State& s, const ByteSource& source) {
    const int fd = s.target.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        fail(Step::Create, errno);
    }
    if (S_ISREG(info.st_mode)) {
        if (s.staging && commitStaged(s, info, source)) {
            return;
        }
        if (source.size) {
            writeRegularInPlace(s, info, source, *source.size);
            return;
        }
        // The room is checked before the old content is touched, so the bytes are made first.
        const std::string bytes = gather(source);
        const std::string_view whole = bytes;
        writeRegularInPlace(s, info, sourceOf(ByteParts(&whole, 1)), bytes.size());
        return;
    }
    // Pipes and devices take the bytes as they come; only the opening must not wait.
    s.committed = true;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    PipeSignalHeld held;
    writeFrom(fd, source);
}

// Waits for an exclusive flock on `fd`; whether it got it.
bool lockExclusively(int fd) {
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

// The name's lock: the folder that holds the name, locked itself. A save replaces the file but
// never the folder, so everyone who comes by this name waits for the same lock in turn. A folder
// that anyone may write to (such as /tmp) is not locked: anyone could hold it for ever.
int lockFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (opened.get() < 0 || ::fstat(opened.get(), &info) != 0 || (info.st_mode & S_IWOTH) != 0) {
        return -1;
    }
    return lockExclusively(opened.get()) ? opened.release() : -1;
}

void restart(std::unique_ptr<State>& state) {
    abandon(*state);
    auto fresh = std::make_unique<State>();
    fresh->path = state->path;
    state = std::move(fresh);
    prepare(*state);
}

}  // namespace

// SIGXFSZ would end the program with a save half done; ignored, the write fails with EFBIG. A
// handler the program set itself is left alone.
void failWritesPastTheSizeLimit() {
    static const bool ignored = [] {
        struct sigaction before {};
        if (::sigaction(SIGXFSZ, nullptr, &before) != 0 || before.sa_handler != SIG_DFL ||
            (before.sa_flags & SA_SIGINFO) != 0) {
            return false;
        }
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }();
    (void)ignored;
}

FileLock::FileLock(const std::string& path) {
    // The name first: a locker that only chased the file could be left behind for good by another
    // that replaces the file again and again. The file's lock then keeps out those who reach the
    // same file by another name (a link), and instances that lock only the file.
    if (const int folder = lockFolderOf(path); folder >= 0) {
        name_ = folder;
    }
    // A file replaced by a rename while this waited is another file: lock the one there now. A
    // cap on the attempts would let a busy other instance push this one past the lock.
    for (;;) {
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
            return;  // opening a pipe or a device could wait, or act on it
        }
        Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        if (file.get() < 0 || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode)) {
            return;
        }
        if (!lockExclusively(file.get())) {
            return;
        }
        if (::stat(path.c_str(), &named) == 0 && sameFile(held, named)) {
            held_ = file.release();
            return;
        }
    }
}

FileLock::~FileLock() {
    if (held()) {
        ::close(static_cast<int>(held_));  // closing lets the lock go
    }
    if (name_ != kNone) {
        ::close(static_cast<int>(name_));
    }
}

FileSave::FileSave(const std::string& path) : state_(std::make_unique<State>()) {
    failWritesPastTheSizeLimit();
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
    return state_->temporary.get() >= 0 && !state_->staging;
}

void FileSave::commit(const ByteSource& source) {
    // The name is checked before the bytes are made and again before the rename: where something
    // else took it meanwhile, the save decides afresh for what is there now, once.
    for (bool first = true;; first = false) {
        if (replaces() && !unchanged(*state_)) {
            restart(state_);
        }
        if (!replaces()) {
            commitInPlace(*state_, source);
            return;
        }
        if (commitReplacement(*state_, source, first)) {
            state_->committed = true;
            return;
        }
        restart(state_);
    }
}

}  // namespace orvanta::files
