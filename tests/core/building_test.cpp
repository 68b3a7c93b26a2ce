#include "arith/building.h"

#include <gtest/gtest.h>

#include "primes.h"
#include "text/error.h"

namespace orvanta {
namespace {

class RecordingView : public BuildView {
public:
    void setStatus(std::string_view text) override { status = text; }
    void setInputEnabled(bool enabled) override {
        inputEnabled = enabled;
        events += enabled ? "enable;" : "disable;";
    }
    void focusBound() override { events += "focus;"; }
    std::string status;
    bool inputEnabled = true;
    std::string events;
};

class BuildingTest : public testing::Test {
protected:
    BuildingTest() {
        database.setOnChange([this] { ++changes; });
    }

    // Runs the click; returns "sound" for a normal end, "abort" for the silent one.
    std::string click(const std::string& bound) {
        try {
            builder.VypisBtnClick(bound, view);
        } catch (const SilentAbort&) {
            return "abort";
        }
        return "sound";
    }

    LineList database;
    int changes = 0;
    std::uint32_t now = 1000;
    DatabaseBuilder builder{database, [this] { return now += 250; }, ","};
    RecordingView view;
};

std::string linesUpTo(int bound, int from = 0) {
    std::string text;
    for (int p : testing_support::primesUpTo(bound)) {
        if (p > from) {
            text += std::to_string(p) + "\r\n";
        }
    }
    return text;
}

struct NewCase {
    const char* bound;
    int lines;
    const char* status;
    const char* end;
};

class BuildsANewDatabase : public BuildingTest, public testing::WithParamInterface<NewCase> {};

TEST_P(BuildsANewDatabase, ToTheBoundIncluded) {
    builder.Kandidat = 2;
    EXPECT_EQ(click(GetParam().bound), GetParam().end);
    EXPECT_EQ(database.count(), GetParam().lines);
    EXPECT_EQ(view.status, GetParam().status);
    EXPECT_EQ(database.text(), linesUpTo(readNumber(GetParam().bound)));
    EXPECT_FALSE(view.inputEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, BuildsANewDatabase,
    testing::Values(NewCase{"-5", 0, "0 prvočísel od 0 do -5", "abort"},
                    NewCase{"1", 0, "0 prvočísel od 0 do 1", "abort"},
                    NewCase{"2", 1, "1 prvočísel od 0 do 2", "abort"},
                    NewCase{"3", 2, "2 prvočísel od 0 do 3 za 0,25 sekund", "sound"},
                    NewCase{"7", 4, "4 prvočísel od 0 do 7 za 0,25 sekund", "sound"},
                    NewCase{"10", 4, "4 prvočísel od 0 do 10 za 0,25 sekund", "sound"},
                    NewCase{"100", 25, "25 prvočísel od 0 do 100 za 0,25 sekund", "sound"},
                    NewCase{"1000", 168, "168 prvočísel od 0 do 1000 za 0,25 sekund", "sound"},
                    NewCase{"100000", 9592, "9592 prvočísel od 0 do 100000 za 0,25 sekund",
                            "sound"}));

TEST_F(BuildingTest, ANewDatabaseNotifiesEveryLineAndEndsWithKandidatAtTheBound) {
    database.append("99");
    changes = 0;
    builder.Kandidat = 2;
    EXPECT_EQ(click("30"), "sound");
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(builder.Kandidat, 30);
    EXPECT_EQ(builder.Zacatek, 1250u);
    EXPECT_EQ(builder.Trvani, 250u);
    EXPECT_EQ(view.events, "disable;");
}

TEST_F(BuildingTest, ExtendsFromTheLastLine) {
    database.setText("2\r\n3\r\n5\r\n7\r\n");
    builder.Kandidat = 7;
    EXPECT_EQ(click("20"), "sound");
    EXPECT_EQ(database.text(), linesUpTo(20));
    EXPECT_EQ(builder.RozsireniMemo.text(), "11\r\n13\r\n17\r\n19\r\n");
    EXPECT_EQ(view.status, "4 prvočísel od 7 do 20 za 0,25 sekund");
    EXPECT_EQ(builder.Kandidat, 20);

    builder.Kandidat = 20;
    EXPECT_EQ(click("22"), "sound");
    EXPECT_EQ(builder.RozsireniMemo.text(), "");
    EXPECT_EQ(view.status, "0 prvočísel od 20 do 22 za 0,25 sekund");
}

TEST_F(BuildingTest, AnExtendedLoadedListKeepsItsOpenEnding) {
    database.setText("2\r\n3");
    builder.Kandidat = 3;
    click("7");
    EXPECT_EQ(database.text(), "2\r\n3\r\n5\r\n7");
}

TEST_F(BuildingTest, ExtendingToABoundNotAboveTheLastLineIsRefused) {
    database.setText("2\r\n3\r\n5\r\n7\r\n");
    builder.Kandidat = 7;
    for (const char* bound : {"7", "5"}) {
        view.events.clear();
        EXPECT_EQ(click(bound), "sound");
        EXPECT_EQ(view.status, "Zadané číslo musí být větší než maximální číslo databáze");
        EXPECT_EQ(view.events, "disable;enable;focus;");
        EXPECT_EQ(database.text(), "2\r\n3\r\n5\r\n7\r\n");
        EXPECT_EQ(builder.Kandidat, 7);
    }
}

TEST_F(BuildingTest, KandidatBelowTwoOnlyWaits) {
    database.setText("1\r\n");
    builder.Kandidat = 1;
    EXPECT_EQ(click("50"), "sound");
    EXPECT_EQ(view.status, "Čekejte...");
    EXPECT_FALSE(view.inputEnabled);
    EXPECT_EQ(database.text(), "1\r\n");
}

TEST_F(BuildingTest, ABoundThatIsNoNumberStopsAfterTheWaitingText) {
    builder.Kandidat = 2;
    database.setText("2\r\n3\r\n");
    EXPECT_THROW(click("12a"), Error);
    EXPECT_EQ(view.status, "Čekejte...");
    EXPECT_FALSE(view.inputEnabled);
    EXPECT_EQ(database.text(), "2\r\n3\r\n");
}

TEST(ElapsedSeconds, GeneralFormatWithTheUsersSeparator) {
    EXPECT_EQ(elapsedSeconds(1500, ","), "1,5");
    EXPECT_EQ(elapsedSeconds(2000, ","), "2");
    EXPECT_EQ(elapsedSeconds(16, ","), "0,016");
    EXPECT_EQ(elapsedSeconds(0, ","), "0");
    EXPECT_EQ(elapsedSeconds(1500, "."), "1.5");
    EXPECT_EQ(elapsedSeconds(16, "."), "0.016");
    EXPECT_EQ(elapsedSeconds(123450, "."), "123.45");
    EXPECT_EQ(elapsedSeconds(4294967295u, ","), "4294967,295");
}

TEST_F(BuildingTest, TheTimeSurvivesAWrapOfTheTickCount) {
    now = 0xFFFFFFFFu - 300;
    builder.Kandidat = 2;
    click("3");
    EXPECT_EQ(builder.Trvani, 250u);
    EXPECT_EQ(view.status, "2 prvočísel od 0 do 3 za 0,25 sekund");
}

}  // namespace
}  // namespace orvanta
