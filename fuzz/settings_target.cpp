// The settings file against a plain model of its rules: a hand-over writes the path on line 0 and
// the lines read at start, the shutdown puts each edge on its line or appends it, a reset leaves
// the default name alone, and every other line stays as it was.
//
// Input: one byte of flags, six edges of four bytes each, the database path up to a NUL byte,
// then the bytes of the settings file.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/settings.h"
#include "fuzz_targets.h"
#include "scratch.h"
#include "text/error.h"
#include "text_model.h"

namespace orvanta::fuzz {

namespace {

// The model's lines, taken apart by the rules alone.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text.compare(k, 2, "\r\n") == 0) {
            lines.push_back(current);
            current.clear();
            ++k;
        } else {
            current += text[k];
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

std::string lineOf(const std::string& text, int i) {
    std::vector<std::string> lines = linesOf(text);
    return i >= 0 && i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)]
                                                        : std::string();
}

std::string joined(const std::vector<std::string>& lines, bool finalLineEnd) {
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += (k == 0 ? "" : "\r\n") + lines[k];
    }
    return text + (finalLineEnd && !lines.empty() ? "\r\n" : "");
}

void modelReplace(std::string& text, int i, const std::string& line) {
    std::vector<std::string> lines = linesOf(text);
    const int count = static_cast<int>(lines.size());
    if (i < count) {
        lines[static_cast<std::size_t>(i)] = line;
        text = joined(lines, endsWithLineEnd(text));
    } else if (i == count && (text.empty() || endsWithLineEnd(text))) {
        text += line;
    }
}

void modelAppend(std::string& text, const std::string& line) {
    text += text.empty() || endsWithLineEnd(text) ? line + "\r\n" : "\r\n" + line;
}

class Window : public Placeable {
public:
    void setLeft(std::int32_t value) override { left = value; }
    void setTop(std::int32_t value) override { top = value; }
    void markCentred() override { centred = true; }
    std::int64_t left = -1LL << 40;
    std::int64_t top = -1LL << 40;
    bool centred = false;
};

}  // namespace

int settingsTarget(const std::uint8_t* data, std::size_t size) {
    if (size < 25) {
        return 0;
    }
    const bool reset = (data[0] & 1) != 0;
    ShutdownEdges edges{};
    for (std::size_t k = 0; k < edges.size(); ++k) {
        std::memcpy(&edges[k], data + 1 + 4 * k, 4);
    }
    const std::string rest(reinterpret_cast<const char*>(data) + 25, size - 25);
    const std::size_t nul = rest.find('\0');
    const std::string database = rest.substr(0, nul);
    const std::string file = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
    const std::string path = scratchPath("Dats");
    writeRaw(path, file);

    // Start-up reads the file; a hand-over writes the path with the lines read then.
    std::optional<Settings> read = readSettingsFile(path);
    require(read.has_value());
    Settings settings = *read;
    std::string model = crlfText(file);
    require(settings.lines().text() == model);
    require(settings.databasePath() == lineOf(model, 0));
    if (!fitsOnOneLine(database)) {
        // A path that line 0 cannot keep is refused, and the file stays as it was.
        bool refused = false;
        try {
            recordDatabasePath(settings, database, path);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        require(refused && readRaw(path) == file && settings.lines().text() == model);
        std::remove(path.c_str());
        return 0;
    }
    recordDatabasePath(settings, database, path);
    modelReplace(model, 0, database);
    require(readRaw(path) == model);

    // The shutdown reads the file anew and writes the six edges.
    writeAtShutdown(settings, edges, reset, path);
    const std::string handedOver = model;
    for (int i = 1; i <= 6; ++i) {
        const std::string value = std::to_string(edges[static_cast<std::size_t>(i - 1)]);
        if (!lineOf(model, i).empty()) {
            modelReplace(model, i, value);
        } else {
            modelAppend(model, value);
        }
    }
    const std::string written = readRaw(path);
    require(written == (reset ? std::string("0_100000.prv\r\n") : model));

    // Where lines 1 to 6 were filled or missing, the next start finds every edge on its line,
    // and the lines after them are the ones that were there.
    const std::vector<std::string> before = linesOf(handedOver);
    bool filled = !before.empty();
    for (int i = 1; i <= 6 && i < static_cast<int>(before.size()); ++i) {
        filled = filled && !before[static_cast<std::size_t>(i)].empty();
    }
    if (!reset && filled) {
        const Settings next{LineList(written)};
        for (StoredWindow stored :
             {StoredWindow::Main, StoredWindow::Databaze, StoredWindow::Test}) {
            Window window;
            next.applyPosition(stored, window);
            const auto first = 2 * static_cast<std::size_t>(stored);
            require(!window.centred && window.left == edges[first] &&
                    window.top == edges[first + 1]);
        }
        const std::vector<std::string> after = linesOf(written);
        require(after.size() == std::max<std::size_t>(before.size(), 7));
        for (std::size_t i = 7; i < before.size(); ++i) {
            require(after[i] == before[i]);
        }
        require(after[0] == before[0]);
    }
    std::remove(path.c_str());
    return 0;
}

}  // namespace orvanta::fuzz
