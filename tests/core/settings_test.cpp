#include "files/settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "temp_folder.h"
#include "text/error.h"

namespace orvanta {
namespace {

using testing_support::InFolder;
using testing_support::TempFolder;

// Writes each call into one string, so a single comparison covers the values, the order and the
// absence of further calls.
class RecordingWindow : public Placeable {
public:
    void setLeft(std::int32_t left) override { calls += "left " + std::to_string(left) + ";"; }
    void setTop(std::int32_t top) override { calls += "top " + std::to_string(top) + ";"; }
    void markCentred() override { calls += "centre;"; }
    std::string calls;
};

struct PositionCase {
    const char* settings;
    StoredWindow window;
    const char* calls;
    bool fails;
};

class AppliesStoredPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(AppliesStoredPosition, LeftLineThenTopLine) {
    RecordingWindow window;
    const Settings settings{LineList(GetParam().settings)};
    bool failed = false;
    try {
        settings.applyPosition(GetParam().window, window);
    } catch (const Error& error) {
        failed = true;
    }
    EXPECT_EQ(window.calls, GetParam().calls);
    EXPECT_EQ(failed, GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AppliesStoredPosition,
    testing::Values(
        PositionCase{"a.prv\r\n430\r\n370\r\n", StoredWindow::Main, "left 430;top 370;", false},
        PositionCase{"a.prv\r\n430\r\n\r\n", StoredWindow::Main, "left 430;centre;", false},
        PositionCase{"a.prv\r\n\r\n370\r\n", StoredWindow::Main, "centre;top 370;", false},
        PositionCase{"0_100000.prv\r\n", StoredWindow::Test, "centre;centre;", false},
        PositionCase{"p\r\n1\r\n2\r\n-5\r\n-6\r\n7\r\n8", StoredWindow::Databaze, "left -5;top -6;",
                     false},
        PositionCase{"p\r\n1\r\n2\r\n3\r\n4\r\n7\r\n8", StoredWindow::Test, "left 7;top 8;", false},
        PositionCase{"p\r\nabc\r\n370\r\n", StoredWindow::Main, "", true},
        PositionCase{"p\r\n430\r\n 37 0\r\n", StoredWindow::Main, "left 430;", true},
        PositionCase{"p\r\n   \r\n370\r\n", StoredWindow::Main, "", true}));

TEST(Settings, AMissingFileIsNotRead) {
    TempFolder folder;
    InFolder inside(folder.path());
    EXPECT_FALSE(readSettingsFile());
    const std::optional<Settings> read = readSettingsFile(folder.put("Dats", "a.prv\r\n1\r\n"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->databasePath(), "a.prv");
}

TEST(Settings, RecordingThePathWritesLineZeroWithThePositionsReadAtStart) {
    TempFolder folder;
    InFolder inside(folder.path());
    Settings settings(LineList("old.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
    recordDatabasePath(settings, "/data/new.prv");
    EXPECT_EQ(folder.read("Dats"), "/data/new.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");

    Settings empty;
    recordDatabasePath(empty, "a.prv");
    EXPECT_EQ(folder.read("Dats"), "a.prv");
}

// Line 0 cannot keep a path with a line end: it would push the positions down a line.
TEST(Settings, APathWithALineEndIsNeverWritten) {
    TempFolder folder;
    InFolder inside(folder.path());
    const std::string kept = "old.prv\r\n1\r\n2\r\n";
    folder.put("Dats", kept);
    for (const char* path : {"/a\nb.prv", "/a\rb.prv", "/a\r\n", "\n"}) {
        EXPECT_FALSE(fitsOnOneLine(path));
        Settings settings{LineList(kept)};
        EXPECT_THROW(recordDatabasePath(settings, path), std::invalid_argument);
        EXPECT_EQ(settings.lines().text(), kept);
        EXPECT_EQ(folder.read("Dats"), kept);
    }
    EXPECT_TRUE(fitsOnOneLine("/data/a b\t.prv"));
}

struct ShutdownCase {
    const char* before;
    const char* after;
};

class WritesAtShutdown : public testing::TestWithParam<ShutdownCase> {};

TEST_P(WritesAtShutdown, EachEdgeOnItsLineOrAppended) {
    TempFolder folder;
    InFolder inside(folder.path());
    folder.put("Dats", GetParam().before);
    Settings settings;
    writeAtShutdown(settings, ShutdownEdges{430, 370, 442, 210, 534, 400}, false);
    EXPECT_EQ(folder.read("Dats"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WritesAtShutdown,
    testing::Values(ShutdownCase{"0_100000.prv\r\n",
                                 "0_100000.prv\r\n430\r\n370\r\n442\r\n210\r\n534\r\n400\r\n"},
                    ShutdownCase{"a.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6",
                                 "a.prv\r\n430\r\n370\r\n442\r\n210\r\n534\r\n400"},
                    ShutdownCase{"a.prv\r\n1\r\n\r\n3\r\n4\r\n5\r\n6\r\n",
                                 "a.prv\r\n430\r\n\r\n442\r\n210\r\n534\r\n400\r\n370\r\n"},
                    ShutdownCase{"", "430\r\n370\r\n442\r\n210\r\n534\r\n400\r\n"},
                    ShutdownCase{"a.prv\r\nbad\r\n2\r\n3\r\n4\r\n5\r\n6\r\nextra\r\n",
                                 "a.prv\r\n430\r\n370\r\n442\r\n210\r\n534\r\n400\r\nextra\r\n"}));

TEST(Settings, NegativeEdgesRoundTrip) {
    TempFolder folder;
    InFolder inside(folder.path());
    folder.put("Dats", "a.prv\r\n");
    Settings settings;
    writeAtShutdown(settings, ShutdownEdges{-8, -30, 0, 1, -2147483647 - 1, 2147483647}, false);
    RecordingWindow window;
    settings.applyPosition(StoredWindow::Main, window);
    settings.applyPosition(StoredWindow::Test, window);
    EXPECT_EQ(window.calls, "left -8;top -30;left -2147483648;top 2147483647;");
}

TEST(Settings, WithoutKnownEdgesTheStoredOnesStay) {
    TempFolder folder;
    InFolder inside(folder.path());
    const std::string stored = "changed.prv\r\n300\r\n200\r\n\r\n150\r\n600\r\n400\r\nextra\r\n";
    folder.put("Dats", stored);
    Settings settings(LineList("read.prv\r\n"));
    writeAtShutdown(settings, std::nullopt, false);
    EXPECT_EQ(folder.read("Dats"), stored);
    writeAtShutdown(settings, std::nullopt, true);
    EXPECT_EQ(folder.read("Dats"), "0_100000.prv\r\n");
}

TEST(Settings, AResetLeavesOnlyTheDefaultDatabase) {
    TempFolder folder;
    InFolder inside(folder.path());
    folder.put("Dats", "/x/y.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
    Settings settings;
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, true);
    EXPECT_EQ(folder.read("Dats"), "0_100000.prv\r\n");
}

#ifndef _WIN32
// A settings file that is a link, as a program started by hand may find it: the link stays, and
// the file it leads to is replaced whole in its own folder, never written over in place.
TEST(Settings, ALinkedSettingsFileStaysALinkAndItsFileIsReplaced) {
    TempFolder folder;
    InFolder inside(folder.path());
    std::filesystem::create_directory(folder / "kept");
    folder.put("kept/Dats", "a.prv\r\n");
    std::filesystem::create_symlink("kept/Dats", folder / "Dats");
    const auto before = std::filesystem::hard_link_count(folder / "kept/Dats");
    std::ifstream held(folder / "kept/Dats", std::ios::binary);  // the file as it was
    Settings settings;
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, false);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "Dats"));
    EXPECT_EQ(folder.read("kept/Dats"), "a.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "a.prv\r\n");
    EXPECT_EQ(std::filesystem::hard_link_count(folder / "kept/Dats"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "kept"),
                            std::filesystem::directory_iterator()),
              1);
}
#endif

TEST(Settings, NothingIsWrittenWithoutASettingsFile) {
    TempFolder folder;
    InFolder inside(folder.path());
    Settings settings(LineList("a.prv\r\n"));
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, true);
    EXPECT_FALSE(std::filesystem::exists(folder / "Dats"));
}

TEST(Settings, AFileChangedOutsideSinceTheHandOverKeepsItsPathAtShutdown) {
    TempFolder folder;
    InFolder inside(folder.path());
    Settings settings(LineList("read.prv\r\n1\r\n2\r\n"));
    folder.put("Dats", "changed.prv\r\n1\r\n2\r\n");
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, false);
    EXPECT_EQ(folder.read("Dats"), "changed.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
}

// Rounds of the races below; fewer under Wine, where each save costs much more.
#ifdef _WIN32
constexpr int kEndings = 100;
constexpr int kHandOvers = 20;
#else
constexpr int kEndings = 300;
constexpr int kHandOvers = 100;
#endif

// "Dats" as a plain file (replaced at each save) or a link to the real file (written in place),
// ended by two instances of the program at the same moment, many times over.
class EndingTogether : public testing::TestWithParam<std::string_view> {
protected:
    std::string makeDats(const std::string& content) {
        if (GetParam() == "file") {
            return folder.put("Dats", content);
        }
        const std::string real = folder.put("real", content);
        std::string dats = folder / "Dats";
        if (GetParam() == "symbolic link") {
            std::filesystem::create_symlink(real, dats);
        } else {
            std::filesystem::create_hard_link(real, dats);
        }
        return dats;
    }

    TempFolder folder;
};

// While a third instance starts and reads it: line 0 is never lost, nor seen gone.
TEST_P(EndingTogether, NeitherInstanceLosesLineZeroNorDoesAReaderSeeItGone) {
    const std::string dats = makeDats("db.prv\r\n");
    std::atomic<bool> ending{true};
    std::atomic<int> written{0};
    std::atomic<int> seenWithoutPath{0};
    const auto instance = [&](std::int32_t edge) {
        for (int round = 0; round < kEndings; ++round) {
            Settings settings;
            try {
                writeAtShutdown(settings, ShutdownEdges{edge, edge, edge, edge, edge, edge}, false,
                                dats);
                ++written;
            } catch (const Error&) {
                // Refused while another program holds the file (Windows): nothing is lost.
            }
        }
    };
    std::thread reader([&] {
        while (ending) {
            try {
                const std::optional<Settings> settings = readSettingsFile(dats);
                if (settings && settings->databasePath() != "db.prv") {
                    ++seenWithoutPath;
                }
            } catch (const Error&) {
            }
            // Instances start now and then, not back to back: on Windows a reader keeps every
            // save out while it holds the file, and one that never let go would refuse them all.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread first(instance, 1);
    std::thread second(instance, -2);
    first.join();
    second.join();
    ending = false;
    reader.join();

    EXPECT_GT(written, 0);
    EXPECT_EQ(seenWithoutPath, 0);
    const std::optional<Settings> settings = readSettingsFile(dats);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->databasePath(), "db.prv");
    EXPECT_EQ(settings->lines().count(), 7);
}

// Whether the settings could be read; on Windows a save holds the file for itself alone.
std::optional<Settings> readsSettings(const std::string& dats) {
    try {
        return readSettingsFile(dats);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// One instance hands a database over while the other ends, again and again: the other's reload,
// change and write never comes between, so it never writes back the path it read before.
TEST_P(EndingTogether, AHandOverIsNeverUndoneByAnotherInstanceEnding) {
    const std::string dats = makeDats("start.prv\r\n");
    std::atomic<bool> ending{true};
    std::atomic<int> rounds{0};
    std::thread other([&] {
        while (ending) {
            Settings settings;
            try {
                writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, false, dats);
            } catch (const Error&) {
                // Refused while another program holds the file (Windows): nothing is lost.
            }
            ++rounds;
        }
    });
    int undone = 0;
    for (int handOver = 0; handOver < kHandOvers; ++handOver) {
        const std::string path = "hand-over-" + std::to_string(handOver) + ".prv";
        Settings settings(LineList("start.prv\r\n"));
        try {
            recordDatabasePath(settings, path, dats);
        } catch (const Error&) {
            continue;  // refused while the test's own read holds the file (Windows)
        }
        // Two whole rounds of the other: the second reloads only after this hand-over.
        const int after = rounds;
        while (rounds < after + 2) {
            std::this_thread::yield();
        }
        std::optional<Settings> now;
        while (!(now = readsSettings(dats))) {
        }
        undone += now->databasePath() != path ? 1 : 0;
    }
    ending = false;
    other.join();
    EXPECT_EQ(undone, 0);
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Dats, EndingTogether, testing::Values("file", "hard link"));
#else
INSTANTIATE_TEST_SUITE_P(Dats, EndingTogether,
                         testing::Values("file", "symbolic link", "hard link"));
#endif

}  // namespace
}  // namespace orvanta
