// orvanta-prv run as a user runs it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>

#include "primes.h"
#include "system_reasons.h"
#include "temp_folder.h"

namespace orvanta {
namespace {

using testing_support::TempFolder;

struct PrvRun {
    int exitCode;
    std::string errorOutput;
};

PrvRun runPrv(const std::string& arguments, const TempFolder& folder) {
    std::string errors = folder / "stderr.txt";
    const std::string program = std::filesystem::path(ORVANTA_PRV).make_preferred().string();
    std::string command = program + " " + arguments + " 2>" + errors;
    int status = std::system(command.c_str());
#ifdef _WIN32
    const int exitCode = status;  // the shell hands back the program's own exit code
#else
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    PrvRun run{exitCode, folder.read("stderr.txt")};
    std::filesystem::remove(errors);
    return run;
}

std::string primesText(int bound) {
    return std::string(testing_support::primeList(bound).text());
}

TEST(PrvCli, WritesTheDatabaseByteForByte) {
    TempFolder folder;
    for (int bound : {10, 1000, 100000}) {
        ASSERT_EQ(runPrv(std::to_string(bound) + " " + folder / "db.prv", folder).exitCode, 0);
        EXPECT_EQ(folder.read("db.prv"), primesText(bound)) << bound;
    }
    EXPECT_EQ(folder.read("db.prv").substr(0, 12), "2\r\n3\r\n5\r\n7\r\n");
}

TEST(PrvCli, SmallBoundsGiveAnEmptyFileOrTheLineTwo) {
    TempFolder folder;
    EXPECT_EQ(runPrv("1 " + folder / "one", folder).exitCode, 0);
    EXPECT_EQ(folder.read("one"), "");
    EXPECT_EQ(runPrv("-7 " + folder / "neg", folder).exitCode, 0);
    EXPECT_EQ(folder.read("neg"), "");
    EXPECT_EQ(runPrv("2 " + folder / "two", folder).exitCode, 0);
    EXPECT_EQ(folder.read("two"), "2\r\n");
}

TEST(PrvCli, FailuresReportTheMessageAndLeaveNoFile) {
    TempFolder folder;
    PrvRun bad = runPrv("12a " + folder / "x.prv", folder);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.errorOutput.find("'12a' is not a valid integer value"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.prv"));

    std::filesystem::create_directory(folder / "dir.prv");
    PrvRun unwritable = runPrv("100 " + folder / "dir.prv", folder);
    EXPECT_NE(unwritable.exitCode, 0);
    EXPECT_NE(unwritable.errorOutput.find("Cannot create file \"" + folder / "dir.prv" + "\""),
              std::string::npos);

    PrvRun missingFolder = runPrv("100 " + folder / "no/x.prv", folder);
    EXPECT_NE(missingFolder.exitCode, 0);
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(PrvCli, AFileThatCannotBeWrittenIsReportedBeforeTheBoundIsRead) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "dir.prv");
    PrvRun run = runPrv("12a " + folder / "dir.prv", folder);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errorOutput.find("Cannot create file \"" + folder / "dir.prv" + "\". " +
                                   testing_support::kIsAFolder),
              std::string::npos);
    EXPECT_EQ(run.errorOutput.find("not a valid integer"), std::string::npos);
}

TEST(PrvCli, WrongArgumentsShowTheUsage) {
    TempFolder folder;
    PrvRun run = runPrv("100", folder);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errorOutput.find("usage"), std::string::npos);
}

}  // namespace
}  // namespace orvanta
