#include "files/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "text/error.h"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWriteErrorMessage = "Stream write error";

[[noreturn]] void failOpen(const std::string& path, int error) {
    throw Error("Cannot open file \"" + fullPath(path) + "\". " + std::strerror(error));
}

[[noreturn]] void failCreate(const std::string& path, int error) {
    throw Error("Cannot create file \"" + fullPath(path) + "\". " + std::strerror(error));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string readAll(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        failOpen(path, errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        failOpen(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        failOpen(path, EISDIR);
    }
    // Refuse an oversized file before reading it, so it cannot exhaust memory.
    if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > LineList::kCapacity) {
        throw Error(LineList::kCapacityMessage);
    }
    std::string bytes;
    if (S_ISREG(info.st_mode)) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char chunk[1 << 16];
    for (;;) {
        ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failOpen(path, errno);
        }
        if (got == 0) {
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > LineList::kCapacity) {
            throw Error(LineList::kCapacityMessage);
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// A new, uniquely named file in the target's folder; the name starts with the target's.
int createBeside(const std::string& target, std::string& tempPath, mode_t mode) {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".~" + std::to_string(seed() % 1000000000u);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Saving through a link replaces the file it points to, not the link.
std::string resolveLink(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (!error) {
            return resolved.string();
        }
    }
    return path;
}

}  // namespace

std::string fullPath(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error) && !fs::is_directory(path, error);
}

bool loadLines(LineList& list, const std::string& path) {
    return list.setText(readAll(path));
}

void saveLines(const LineList& list, const std::string& path) {
    const std::string target = resolveLink(path);
    mode_t mode = 0666;  // before the umask, as for any newly created file
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            failCreate(path, EISDIR);
        }
        if (::access(target.c_str(), W_OK) != 0) {
            failCreate(path, errno);
        }
        mode = info.st_mode & 07777;
    }
    std::string tempPath;
    Descriptor file(createBeside(target, tempPath, mode));
    if (file.get() < 0) {
        failCreate(path, errno);
    }
    bool written = writeAll(file.get(), list.text()) && ::fsync(file.get()) == 0;
    written = ::close(file.release()) == 0 && written;
    if (!written) {
        ::unlink(tempPath.c_str());
        throw Error(kWriteErrorMessage);
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(tempPath.c_str());
        failCreate(path, error);
    }
}

}  // namespace orvanta
