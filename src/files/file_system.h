// The one seam between the file layer and the operating system: reading a whole file and saving
// one so that what the name is stays what it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/byte_parts.h"
#include "text/error.h"

namespace orvanta::files {

// The program's arguments in UTF-8, the encoding of every name the file layer takes.
std::vector<std::string> programArguments(int argc, char** argv);

// Makes a write past the file-size limit the system sets a process fail with its own error, as a
// full disk does, instead of ending the program. Every FileSave calls it; so does a program that
// writes a file by other means (its standard output).
void failWritesPastTheSizeLimit();

// What went wrong, and why.
struct FileFault {
    enum class Step { Open, Create, Write, TooLarge };
    Step step;
    FileReason reason;
};

// Told of each run of bytes as it arrives, while it is still in the processor's cache: the run,
// where it begins in the file, and the size the file had when it was opened.
using ReadProgress = std::function<void(std::string_view run, std::size_t at, std::size_t size)>;

// The bytes of a regular file of at most `limit` bytes, read a run at a time through one reused
// buffer into their final place. Never blocks on a pipe or a device: what is not a regular file is
// refused before it is read. Throws FileFault (Open or TooLarge).
std::string readRegularFile(const std::string& path, std::size_t limit,
                            const ReadProgress& progress = {});

// A regular file's bytes mapped into memory for reading. They stay what they were when mapped,
// whatever other programs then do to the file: before one may write to it or shorten it, the
// system tells this program (a read lease), which first moves the bytes into memory of its own.
class MappedFile {
public:
    virtual ~MappedFile() = default;
    virtual std::string_view bytes() const = 0;
};

// The regular file of at least `smallest` and at most `limit` bytes mapped, or nullptr where the
// system cannot keep a mapping of it unchanged (no leases, as on Windows or a network file
// system; a file another program has open for writing; a file of another user's) or it is
// smaller: read it then. Throws FileFault (Open or TooLarge) as readRegularFile.
std::shared_ptr<const MappedFile> mapRegularFile(const std::string& path, std::size_t limit,
                                                 std::size_t smallest);

// Whether the regular file holds exactly the parts one after the other, read a block at a time.
// Faults as readRegularFile.
bool fileHolds(const std::string& path, std::size_t limit, ByteParts parts);

// A save of one file, opened before its bytes are known so that a target that cannot be written
// is reported before the work that makes them. Per target:
// - a regular file with one link in a folder that takes a file beside it is replaced: the bytes go
//   into a temporary file beside it that takes over its mode, owner, group and extended
//   attributes, is flushed and renamed over it, and the folder is flushed. A failure or a kill at
//   any moment leaves the old file or the new one, never a mix;
// - a new name is made the same way;
// - a symbolic link (or a chain of them) is opened as the kernel follows it, with its
//   protections, and the regular file it leads to is then saved in its own folder as if it had
//   been named; the link stays as it was. A link that leads nowhere gets its file made through it;
// - any other regular file (one with several hard links, one in a folder that takes no new file,
//   one whose identity the saver cannot give a new file) is written in place, so every name of it
//   sees the new text: the whole text first goes into a temporary file beside it (where the folder
//   takes one and the disk holds both), which a child process then copies over the file's start,
//   cutting the file to its length, so that a kill of the saver alone cannot stop the copy. A
//   failure or a kill while the text is made leaves the old content; only a kill of the child too
//   during the copy (a whole process group ended at once), or, without the temporary file or a
//   child, a kill during the writing, leaves the new text's start before the old text's rest;
// - a pipe or a device is opened without waiting and takes the bytes as they are made.
// Where a file written in place cannot take the whole text, as far as the file system tells, the
// save is refused before the old content is touched.
// Throws FileFault (Create or Write). Dropped without commit(), it leaves the target as it was and
// removes whatever it created.
class FileSave {
public:
    explicit FileSave(const std::string& path);
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    // Writes the bytes as the source makes them; once it returns, the file holds them. A failure
    // of the source or of a write leaves a replaced target as it was. Call once.
    void commit(const ByteSource& source);
    void commit(ByteParts parts) { commit(sourceOf(parts)); }
    void commit(std::string_view bytes) { commit(ByteParts(&bytes, 1)); }

    // Whether the bytes go into a temporary file that replaces the target (else in place).
    bool replaces() const;

    // What the temporary files of a save of a file of this name begin with.
    static std::string temporaryPrefix(std::string_view name);

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Keeps every other process that takes a FileLock on the same file waiting while it lives, so a
// read, change and write of that file is one step. The lock belongs to the file the name leads to
// (links followed), not to the name; a file replaced meanwhile is locked afresh. Where the name
// leads to no regular file, or the system cannot lock it, the file is not locked. The name is
// locked too, first (on POSIX systems the folder that holds it), so that a file replaced again and
// again cannot keep a waiter out.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t held_ = kNone;  // what carries the file's lock: a descriptor or a handle
    std::intptr_t name_ = kNone;  // the name's lock
};

}  // namespace orvanta::files
