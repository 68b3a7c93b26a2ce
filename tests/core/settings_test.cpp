#include "files/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"
#include "text/error.h"

namespace orvanta {
namespace {

using testing_support::InFolder;
using testing_support::TempFolder;

class RecordingWindow : public Placeable {
public:
    void setLeft(std::int32_t left) override { calls += "left " + std::to_string(left) + ";"; }
    void setTop(std::int32_t top) override { calls += "top " + std::to_string(top) + ";"; }
    void markCentred() override { calls += "centre;"; }
    std::string calls;
};

struct PositionCase {
    const char* settings;
    PositionLines lines;
    const char* calls;
    bool fails;
};

class AppliesStoredPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(AppliesStoredPosition, LeftLineThenTopLine) {
    RecordingWindow window;
    LineList settings(GetParam().settings);
    bool failed = false;
    try {
        applyStoredPosition(settings, GetParam().lines, window);
    } catch (const Error& error) {
        failed = true;
    }
    EXPECT_EQ(window.calls, GetParam().calls);
    EXPECT_EQ(failed, GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AppliesStoredPosition,
    testing::Values(
        PositionCase{"a.prv\r\n430\r\n370\r\n", PositionLines::Main, "left 430;top 370;", false},
        PositionCase{"a.prv\r\n430\r\n\r\n", PositionLines::Main, "left 430;centre;", false},
        PositionCase{"a.prv\r\n\r\n370\r\n", PositionLines::Main, "centre;top 370;", false},
        PositionCase{"0_100000.prv\r\n", PositionLines::Test, "centre;centre;", false},
        PositionCase{"p\r\n1\r\n2\r\n-5\r\n-6\r\n7\r\n8", PositionLines::Databaze,
                     "left -5;top -6;", false},
        PositionCase{"p\r\n1\r\n2\r\n3\r\n4\r\n7\r\n8", PositionLines::Test, "left 7;top 8;",
                     false},
        PositionCase{"p\r\nabc\r\n370\r\n", PositionLines::Main, "", true},
        PositionCase{"p\r\n430\r\n 37 0\r\n", PositionLines::Main, "left 430;", true},
        PositionCase{"p\r\n   \r\n370\r\n", PositionLines::Main, "", true}));

TEST(Settings, CentringTakesHalfTheRoomLeftAndNeverGoesNegative) {
    EXPECT_EQ(centredEdge(1024, 425), 299);
    EXPECT_EQ(centredEdge(768, 141), 313);
    EXPECT_EQ(centredEdge(300, 425), 0);
}

TEST(Settings, AMissingFileIsNotRead) {
    TempFolder folder;
    InFolder inside(folder.path());
    LineList settings;
    EXPECT_FALSE(readSettings(settings));
    EXPECT_TRUE(readSettings(settings, folder.put("Dats", "a.prv\r\n1\r\n")));
    EXPECT_EQ(settings.line(0), "a.prv");
}

TEST(Settings, RecordingThePathWritesLineZeroWithThePositionsReadAtStart) {
    TempFolder folder;
    InFolder inside(folder.path());
    LineList settings("old.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    recordDatabasePath(settings, "/data/new.prv");
    EXPECT_EQ(folder.read("Dats"), "/data/new.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");

    LineList empty;
    recordDatabasePath(empty, "a.prv");
    EXPECT_EQ(folder.read("Dats"), "a.prv");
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
    LineList settings;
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
    LineList settings;
    writeAtShutdown(settings, ShutdownEdges{-8, -30, 0, 1, -2147483647 - 1, 2147483647}, false);
    RecordingWindow window;
    applyStoredPosition(settings, PositionLines::Main, window);
    applyStoredPosition(settings, PositionLines::Test, window);
    EXPECT_EQ(window.calls, "left -8;top -30;left -2147483648;top 2147483647;");
}

TEST(Settings, WithoutKnownEdgesTheStoredOnesStay) {
    TempFolder folder;
    InFolder inside(folder.path());
    const std::string stored = "changed.prv\r\n300\r\n200\r\n\r\n150\r\n600\r\n400\r\nextra\r\n";
    folder.put("Dats", stored);
    LineList settings("read.prv\r\n");
    writeAtShutdown(settings, std::nullopt, false);
    EXPECT_EQ(folder.read("Dats"), stored);
    writeAtShutdown(settings, std::nullopt, true);
    EXPECT_EQ(folder.read("Dats"), "0_100000.prv\r\n");
}

TEST(Settings, AResetLeavesOnlyTheDefaultDatabase) {
    TempFolder folder;
    InFolder inside(folder.path());
    folder.put("Dats", "/x/y.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
    LineList settings;
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, true);
    EXPECT_EQ(folder.read("Dats"), "0_100000.prv\r\n");
}

TEST(Settings, NothingIsWrittenWithoutASettingsFile) {
    TempFolder folder;
    InFolder inside(folder.path());
    LineList settings("a.prv\r\n");
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, true);
    EXPECT_FALSE(std::filesystem::exists(folder / "Dats"));
}

TEST(Settings, AFileChangedOutsideSinceTheHandOverKeepsItsPathAtShutdown) {
    TempFolder folder;
    InFolder inside(folder.path());
    LineList settings("read.prv\r\n1\r\n2\r\n");
    folder.put("Dats", "changed.prv\r\n1\r\n2\r\n");
    writeAtShutdown(settings, ShutdownEdges{1, 2, 3, 4, 5, 6}, false);
    EXPECT_EQ(folder.read("Dats"), "changed.prv\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
}

}  // namespace
}  // namespace orvanta
