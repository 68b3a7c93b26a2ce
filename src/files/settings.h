// The settings file "Dats": the database path on line 0 and the left and top edges of the main,
// database and test windows on lines 1 to 6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/line_list.h"

namespace orvanta {

inline constexpr const char* kSettingsFileName = "Dats";

// The windows whose places the file keeps.
enum class StoredWindow : int { Main, Databaze, Test };

// What a window does with its stored edges; the calls come in the order the lines are read.
class Placeable {
public:
    virtual ~Placeable() = default;
    virtual void setLeft(std::int32_t left) = 0;
    virtual void setTop(std::int32_t top) = 0;
    // Centre on the desktop at the first showing, whatever edge was set.
    virtual void markCentred() = 0;
};

// Whether the path can stand on line 0 of the settings file: a line end in it would split it
// there and move every edge after it.
bool fitsOnOneLine(std::string_view path);

// The six edges written at shutdown: the main, database and test windows' left and top.
using ShutdownEdges = std::array<std::int32_t, 6>;

// What the settings file holds, kept as its lines, which are its one written form. A line the
// file lacks reads as empty, and an empty line means that nothing is stored there. Every line is
// kept as it stands (an edge that is no number, the lines after the seventh), so writing the
// settings back changes only what was set.
class Settings {
public:
    // No lines, as a missing or empty file gives.
    Settings() = default;
    explicit Settings(LineList lines) : lines_(std::move(lines)) {}
    // What a confirmed reset leaves: the default database's name alone.
    static Settings afterReset();

    // The path of the database in use; empty when none is stored.
    std::string databasePath() const;
    // Makes `path` the database path; settings without lines then hold it alone, with no line end.
    // A path that does not fit on one line is a caller's fault: it throws std::invalid_argument and
    // changes nothing.
    void setDatabasePath(const std::string& path);

    // Applies the window's left edge, then its top edge: a stored edge is set, an empty line marks
    // the window to be centred. An edge that is no number text throws, leaving the steps after it
    // undone.
    void applyPosition(StoredWindow window, Placeable& place) const;
    // Puts each edge on its line, or appends it as a new last line where its line is empty, so a
    // file that ends before line 6 gets every edge on its own line.
    void putEdges(const ShutdownEdges& edges);

    const LineList& lines() const { return lines_; }

private:
    LineList lines_;
};

// The file's one reader and one writer. Reading gives nothing when no file of that name exists;
// writing replaces the file, or creates it, with the settings' lines.
std::optional<Settings> readSettingsFile(const std::string& path = kSettingsFileName);
void writeSettingsFile(const Settings& settings, const std::string& path = kSettingsFileName);

// At a hand-over of a file: makes `databasePath` the settings' path and writes them at once, with
// the edges they were read with. A path that does not fit on one line throws as setDatabasePath
// does, and nothing is written.
void recordDatabasePath(Settings& settings, const std::string& databasePath,
                        const std::string& path = kSettingsFileName);

// At shutdown, only if the file exists: reads it anew into `settings`, puts the edges on their
// lines, or after a confirmed reset leaves the default database's name alone, and writes the
// file. Without edges (a windowing system that keeps the windows' places to itself) the edges stay
// as the file holds them.
void writeAtShutdown(Settings& settings, const std::optional<ShutdownEdges>& edges,
                     bool resetRequested, const std::string& path = kSettingsFileName);

}  // namespace orvanta
