#include "files/settings.h"

#include <stdexcept>

#include "files/database_file.h"
#include "files/file_system.h"
#include "files/line_file.h"
#include "text/number_text.h"

namespace orvanta {

bool readSettings(LineList& settings, const std::string& path) {
    if (!fileExists(path)) {
        return false;
    }
    loadLines(settings, path);
    return true;
}

void applyStoredPosition(const LineList& settings, PositionLines lines, Placeable& window) {
    const int leftLine = static_cast<int>(lines);
    if (std::string_view left = settings.line(leftLine); !left.empty()) {
        window.setLeft(readNumber(left));
    } else {
        window.markCentred();
    }
    if (std::string_view top = settings.line(leftLine + 1); !top.empty()) {
        window.setTop(readNumber(top));
    } else {
        window.markCentred();
    }
}

bool fitsOnOneLine(std::string_view path) {
    return path.find_first_of("\r\n") == std::string_view::npos;
}

void recordDatabasePath(LineList& settings, const std::string& databasePath,
                        const std::string& path) {
    if (!fitsOnOneLine(databasePath)) {
        throw std::invalid_argument("a database path must be one line");
    }
    settings.replace(0, databasePath);
    const files::FileLock otherInstancesWait(path);
    saveLines(settings, path);
}

void writeAtShutdown(LineList& settings, const std::optional<ShutdownEdges>& edges,
                     bool resetRequested, const std::string& path) {
    if (!fileExists(path)) {
        return;
    }
    // Another instance ending at the same moment changes the file before or after, never between.
    const files::FileLock otherInstancesWait(path);
    loadLines(settings, path);
    for (int i = 1; i <= 6 && edges; ++i) {
        NumberChars value((*edges)[i - 1]);
        if (!settings.line(i).empty()) {
            settings.replace(i, value);
        } else {
            settings.append(value);
        }
    }
    if (resetRequested) {
        settings.clear();
        settings.append(kDefaultDatabaseName);
    }
    saveLines(settings, path);
}

}  // namespace orvanta
