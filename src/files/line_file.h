// Loading a line list from a text file and saving it to one.
#pragma once

#include <memory>
#include <string>

#include "files/byte_parts.h"
#include "text/line_list.h"

namespace orvanta {

namespace files {
class FileSave;
}

// The most text a loaded list may hold: a list's capacity. The list takes the bytes read over and
// the other window's copy shares them, so whatever loads is held once and can also be copied,
// shown and factorized.
inline constexpr std::size_t kLoadLimit = LineList::kCapacity;

// Replaces the list's content by the file's lines (every line end read as CR LF). Loading the very
// text the list holds changes nothing and notifies nothing. Returns whether the list changed.
// Throws Error(CannotOpen, the full path, the reason) and leaves the list as it was when the file
// cannot be read or is no regular file (a pipe or a device is never read), or
// Error(OverCapacity) when its text, with a final line end, is above kLoadLimit.
// A file that holds the list's text, or the text of `likely` (a list that was loaded from it), is
// compared a block at a time and not read into memory again; the list then shares that text.
bool loadLines(LineList& list, const std::string& path, const LineList* likely = nullptr);

// A save of a list into a file whose target is opened at construction, so that a file that cannot
// be written is reported before a long piece of work makes the list. Dropped unsaved, it leaves
// the target as it was. How each kind of target is written: files::FileSave.
class LineFileSave {
public:
    // Throws Error(CannotCreate, the full path, the reason).
    explicit LineFileSave(const std::string& path);
    ~LineFileSave();
    LineFileSave(const LineFileSave&) = delete;
    LineFileSave& operator=(const LineFileSave&) = delete;

    // Writes the list's text byte for byte. Throws the create error when the file cannot take it
    // and Error(WriteFailed) when writing stops short. Call once.
    void save(const LineList& list);
    // Writes the bytes as the source makes them, so a text need never be held whole. The same
    // faults; a failure of the source passes on and leaves a replaced file as it was.
    void save(const files::ByteSource& source);

private:
    std::string path_;
    std::unique_ptr<files::FileSave> file_;
};

// Writes the list's text byte for byte into the file, replacing its content: LineFileSave at once.
void saveLines(const LineList& list, const std::string& path);

// Whether a file (not a folder) of that name exists.
bool fileExists(const std::string& path);

// The path made absolute against the current folder, as the file messages name it.
std::string fullPath(const std::string& path);

}  // namespace orvanta
