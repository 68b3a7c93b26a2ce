/*
 * Keeps the settings as a list of lines and reads or changes single lines by index, so whatever is
 * not set passes from loading to saving as it stands. Reading wraps the loaded lines in a
 * Settings, the setters change them in place, and writing saves that same list. The two functions
 * that update the file hold a files::FileLock on its path while they write.
 */
#include "files/settings.h"

#include <stdexcept>

#include "files/database_file.h"
#include "files/file_system.h"
#include "files/line_file.h"
#include "text/number_text.h"

namespace orvanta {

namespace {

constexpr int kPathLine = 0;

// The left edge's line of each window; its top edge's follows.
int leftLineOf(StoredWindow window) {
    // Main gives 1, Databaze 3 and Test 5, so the top edges fall on 2, 4 and 6. The order of the
    // StoredWindow values is therefore part of the file's format.
    return 1 + 2 * static_cast<int>(window);
}

}  // namespace

Settings Settings::afterReset() {
    Settings settings;
    settings.lines_.append(kDefaultDatabaseName);
    return settings;
}

std::string Settings::databasePath() const {
    return std::string(lines_.line(kPathLine));
}

bool fitsOnOneLine(std::string_view path) {
    return path.find_first_of("\r\n") == std::string_view::npos;
}

void Settings::setDatabasePath(const std::string& path) {
    if (!fitsOnOneLine(path)) {
        throw std::invalid_argument("a database path must be one line");
    }
    lines_.replace(kPathLine, path);
}

void Settings::applyPosition(StoredWindow window, Placeable& place) const {
    const int leftLine = leftLineOf(window);
    if (std::string_view left = lines_.line(leftLine); !left.empty()) {
        place.setLeft(readNumber(left));
    } else {
        place.markCentred();
    }
    if (std::string_view top = lines_.line(leftLine + 1); !top.empty()) {
        place.setTop(readNumber(top));
    } else {
        place.markCentred();
    }
}

void Settings::putEdges(const ShutdownEdges& edges) {
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const int line = leftLineOf(StoredWindow::Main) + static_cast<int>(k);
        NumberChars value(edges[k]);
        if (!lines_.line(line).empty()) {
            lines_.replace(line, value);
        } else {
            lines_.append(value);
        }
    }
}

std::optional<Settings> readSettingsFile(const std::string& path) {
    if (!fileExists(path)) {
        return std::nullopt;
    }
    LineList lines;
    loadLines(lines, path);
    return Settings(std::move(lines));
}

void writeSettingsFile(const Settings& settings, const std::string& path) {
    saveLines(settings.lines(), path);
}

void recordDatabasePath(Settings& settings, const std::string& databasePath,
                        const std::string& path) {
    settings.setDatabasePath(databasePath);
    const files::FileLock otherInstancesWait(path);
    writeSettingsFile(settings, path);
}

void writeAtShutdown(Settings& settings, const std::optional<ShutdownEdges>& edges,
                     bool resetRequested, const std::string& path) {
    if (!fileExists(path)) {
        return;
    }
    // Another instance ending at the same moment changes the file before or after, never between.
    const files::FileLock otherInstancesWait(path);
    // Read under the lock, so a database path that another instance has recorded since this one
    // started is kept and not overwritten from memory.
    std::optional<Settings> now = readSettingsFile(path);
    if (!now) {
        return;  // gone meanwhile
    }
    settings = std::move(*now);
    if (edges) {
        settings.putEdges(*edges);
    }
    if (resetRequested) {
        settings = Settings::afterReset();
    }
    writeSettingsFile(settings, path);
}

}  // namespace orvanta
