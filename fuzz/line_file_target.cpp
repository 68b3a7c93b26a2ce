// The file loader: whatever the bytes, the list it gives splits like the normalized text, reloads
// without change and is saved back byte for byte.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/line_file.h"
#include "fuzz_targets.h"
#include "scratch.h"
#include "text/error.h"

namespace orvanta::fuzz {

namespace {

// Splits at CR LF pairs only, so a lone CR or LF stays inside its line. A final CR LF opens no
// further line: "7\r\n\r\na\r\n" gives "7", "" and "a", and an empty text gives no lines.
std::vector<std::string> referenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

int lineFileTarget(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string source = scratchPath("in");
    const std::string copy = scratchPath("out");
    writeRaw(source, bytes);

    LineList list;
    int notifications = 0;
    list.setOnChange([&] { ++notifications; });
    const bool changed = loadLines(list, source);
    // The list starts empty, so only an empty file leaves it unchanged; any other load must raise
    // exactly one event, however many lines it brings.
    require(changed == !bytes.empty());
    require(notifications == (changed ? 1 : 0));

    const std::string text(list.text());
    require(text == normalizeLineEnds(bytes));
    const std::vector<std::string> lines = referenceLines(text);
    require(list.count() == static_cast<int>(lines.size()));
    for (int i = 0; i < list.count(); ++i) {
        require(list.line(i) == lines[static_cast<std::size_t>(i)]);
    }
    // An index just outside either end reads as an empty line.
    require(list.line(list.count()).empty() && list.line(-1).empty());

    require(!loadLines(list, source));
    // The count still stands at the first load's value, as loading equal content must raise no
    // event.
    require(notifications == (changed ? 1 : 0));

    saveLines(list, copy);
    // Compared with the normalized text, not with the input bytes.
    require(readRaw(copy) == text);

    LineList copied;
    copied.assign(list);
    require(copied.count() == list.count());
    // Only lines are compared, since assign ends each line with CR LF: a source text "7" becomes
    // "7\r\n".
    for (int i = 0; i < list.count(); ++i) {
        require(copied.line(i) == list.line(i));
    }
    // A failed check aborts before this point and leaves both scratch files on disk.
    std::remove(source.c_str());
    std::remove(copy.c_str());
    return 0;
}

}  // namespace orvanta::fuzz
