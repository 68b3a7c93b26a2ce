// The settings file "Dats": the database path on line 0 and the left and top edges of the main,
// database and test windows on lines 1 to 6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/line_list.h"

namespace orvanta {

inline constexpr const char* kSettingsFileName = "Dats";

// The first of the two edge lines of each window.
enum class PositionLines : int { Main = 1, Databaze = 3, Test = 5 };

// What a window does with its stored edges; the calls come in the order the lines are read.
class Placeable {
public:
    virtual ~Placeable() = default;
    virtual void setLeft(std::int32_t left) = 0;
    virtual void setTop(std::int32_t top) = 0;
    // Centre on the desktop at the first showing, whatever edge was set.
    virtual void markCentred() = 0;
};

// Loads the settings file into the list when it exists; returns whether it did.
bool readSettings(LineList& settings, const std::string& path = kSettingsFileName);

// Applies a window's left line, then its top line: a stored edge is set, an empty line marks the
// window to be centred. A line that is no number text throws, leaving the steps after it undone.
void applyStoredPosition(const LineList& settings, PositionLines lines, Placeable& window);

// Whether the path can stand on line 0 of the settings file: a line end in it would split it
// there and move every position after it.
bool fitsOnOneLine(std::string_view path);

// Makes `databasePath` line 0 and writes the whole list to the settings file at once. A path that
// does not fit on one line is a caller's fault: it throws std::invalid_argument, writing nothing.
void recordDatabasePath(LineList& settings, const std::string& databasePath,
                        const std::string& path = kSettingsFileName);

// The six edges written at shutdown, in the order of lines 1 to 6.
using ShutdownEdges = std::array<std::int32_t, 6>;

// At shutdown, only if the file exists: reloads it, puts each edge on its line (or appends it when
// that line is empty), or after a confirmed reset leaves the default database name alone, and
// writes the file. Without edges (a windowing system that keeps the windows' places to itself)
// lines 1 to 6 stay as the file holds them.
void writeAtShutdown(LineList& settings, const std::optional<ShutdownEdges>& edges,
                     bool resetRequested, const std::string& path = kSettingsFileName);

}  // namespace orvanta
