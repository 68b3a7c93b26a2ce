#include "files/line_file.h"

#include <filesystem>

#include "files/file_system.h"
#include "text/error.h"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// A file this large is mapped rather than read where the system can keep it unchanged for the
// list: its pages are then the page cache's, and nothing is copied.
constexpr std::size_t kMapAtLeast = std::size_t{1} << 20;

// A copy of a list puts CR LF after its last line.
constexpr std::size_t kCopyRoom = 2;

[[noreturn]] void rethrow(const files::FileFault& fault, const std::string& path) {
    switch (fault.step) {
        case files::FileFault::Step::Open:
            throw Error(ErrorKind::CannotOpen, fullPath(path), fault.reason);
        case files::FileFault::Step::Create:
            throw Error(ErrorKind::CannotCreate, fullPath(path), fault.reason);
        case files::FileFault::Step::Write:
            throw Error(ErrorKind::WriteFailed);
        case files::FileFault::Step::TooLarge:
            break;
    }
    throw Error(ErrorKind::OverCapacity);
}

// The room a loaded text keeps below the limit: a copy of it may need a final line end.
std::size_t copyRoom(std::string_view bytes) {
    // The room is one CR LF: "2\r\n3" needs 2 bytes more, while "2\r\n3\r\n" and an empty text
    // need none.
    const bool ends = !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
    return bytes.empty() || ends ? 0 : kCopyRoom;
}

// Names are UTF-8 text, whatever the system's narrow encoding is.
fs::path pathOf(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string nameOf(const fs::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

std::string fullPath(const std::string& path) {
    std::error_code error;
    // Normalising is purely lexical: "a/../b" ends in "b" without a look at the disk. When no
    // absolute path can be formed, the name is returned as it was given.
    fs::path absolute = fs::absolute(pathOf(path), error);
    return error ? path : nameOf(absolute.lexically_normal());
}

bool fileExists(const std::string& path) {
    std::error_code error;
    const fs::path name = pathOf(path);
    return !path.empty() && fs::exists(name, error) && !fs::is_directory(name, error);
}

namespace {

// Whether the file is exactly the text of `list`, which loading it would give unchanged.
bool fileIsTextOf(const std::string& path, const LineList& list) {
    const bool fits =
        list.size() + (list.empty() || list.endsWithLineEnd() ? 0 : kCopyRoom) <= kLoadLimit;
    // The size is tested before the file is touched. Equal bytes alone are not enough: loading
    // makes every line end CR LF, so a list with other line ends would differ from what its own
    // file loads as.
    return !list.empty() && fits && files::fileHolds(path, kLoadLimit, list.parts()) &&
           list.lineEndsNormal();
}

}  // namespace

bool loadLines(LineList& list, const std::string& path, const LineList* likely) {
    std::string bytes;
    // The lines are found as the bytes arrive, so the text is walked once, while in the cache.
    LineStartsFinder found;
    try {
        if (fileIsTextOf(path, list)) {
            return false;
        }
        if (likely != nullptr && fileIsTextOf(path, *likely)) {
            list.takeText(*likely);  // the file is not the list's text, so the text changes
            return true;
        }
        if (std::shared_ptr<const files::MappedFile> mapped =
                files::mapRegularFile(path, kLoadLimit, kMapAtLeast)) {
            const std::string_view text = mapped->bytes();
            return list.setText(std::move(mapped), text, copyRoom(text));
        }
        bytes = files::readRegularFile(
            path, kLoadLimit, [&found](std::string_view run, std::size_t at, std::size_t size) {
                found.take(run, at, size);
            });
    } catch (const files::FileFault& fault) {
        rethrow(fault, path);
    }
    static_assert(kLoadLimit == LineList::kCapacity, "the list checks the load limit");
    const std::size_t room = copyRoom(bytes);
    return list.setText(std::move(bytes), std::move(found), room);
}

LineFileSave::LineFileSave(const std::string& path) : path_(path) {
    try {
        file_ = std::make_unique<files::FileSave>(path);
    } catch (const files::FileFault& fault) {
        rethrow(fault, path);
    }
}

LineFileSave::~LineFileSave() = default;

void LineFileSave::save(const LineList& list) {
    const std::vector<std::string_view> parts = list.parts();
    save(files::sourceOf(parts));
}

void LineFileSave::save(const files::ByteSource& source) {
    try {
        file_->commit(source);
    } catch (const files::FileFault& fault) {
        rethrow(fault, path_);
    }
}

void saveLines(const LineList& list, const std::string& path) {
    LineFileSave(path).save(list);
}

}  // namespace orvanta
