// orvanta-prv run as a user runs it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "primes.h"
#include "system_reasons.h"
#include "temp_folder.h"

namespace orvanta {
namespace {

using testing_support::TempFolder;

// What one run of the program leaves behind: its exit code and the text of its two output streams.
// When the caller sends standard output to a device, `output` does not hold what was written
// there.
struct PrvRun {
    int exitCode;
    std::string output;
    std::string errorOutput;
};

// Runs orvanta-prv with its standard output into `output` (a file name, or a device), after the
// shell commands `before`.
PrvRun runPrv(const std::string& arguments, const TempFolder& folder,
              const std::string& output = "", const std::string& before = "") {
    const std::string outputs = output.empty() ? folder / "stdout.txt" : output;
    const std::string errors = folder / "stderr.txt";
    // The Windows shell takes a forward slash as the start of a switch, so the program's path gets
    // the system's own separators.
    const std::string program = std::filesystem::path(ORVANTA_PRV).make_preferred().string();
    // Nothing is quoted here: the shell splits `arguments` at blanks, and a caller that needs one
    // kept whole uses quoted(). `before` is joined on as it stands, so it must end with its own
    // separator, as "ulimit -f 100; " does.
    std::string command = before + program + " " + arguments + " >" + outputs + " 2>" + errors;
    int status = std::system(command.c_str());
#ifdef _WIN32
    const int exitCode = status;  // the shell hands back the program's own exit code
#else
    // system() returns a wait status here, and its exit code means something only after a normal
    // exit. The -1 otherwise matches none of the codes the tests expect.
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    // Both files are read before they are removed, and removed so that a later fileCount() sees
    // only what the program itself left in the folder.
    PrvRun run{exitCode, folder.read("stdout.txt"), folder.read("stderr.txt")};
    std::filesystem::remove(folder / "stdout.txt");
    std::filesystem::remove(errors);
    return run;
}

// One argument as the shell passes it, blanks and "$" included.
std::string quoted(const std::string& argument) {
#ifdef _WIN32
    return "\"" + argument + "\"";
#else
    // Single quotes keep the shell from expanding "$7FFFFFFF" as its parameter $7. The argument
    // itself must hold no single quote.
    return "'" + argument + "'";
#endif
}

// The expected database, made by the test support's own prime list and not by the program under
// test.
std::string primesText(int bound) {
    return std::string(testing_support::primeList(bound).text());
}

TEST(PrvCli, WritesTheDatabaseByteForByte) {
    TempFolder folder;
    for (int bound : {10, 1000, 100000}) {
        // The slash binds tighter than the plus, so the folder and name are joined first and the
        // bound is put in front of the finished path.
        ASSERT_EQ(runPrv(std::to_string(bound) + " " + folder / "db.prv", folder).exitCode, 0);
        EXPECT_EQ(folder.read("db.prv"), primesText(bound)) << bound;
    }
    // Checked against literal bytes as well: four one-digit primes, each with a two-byte line end,
    // fill exactly 12 bytes.
    EXPECT_EQ(folder.read("db.prv").substr(0, 12), "2\r\n3\r\n5\r\n7\r\n");
}

// No prime lies at or below 1 or -7, and that counts as success with no lines. Bound 2 gives a
// single line, which still carries its line end.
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

    // A folder under the target's name stops the file from being created even for root, whom
    // permission bits would not stop.
    std::filesystem::create_directory(folder / "dir.prv");
    PrvRun unwritable = runPrv("100 " + folder / "dir.prv", folder);
    EXPECT_NE(unwritable.exitCode, 0);
    EXPECT_NE(unwritable.errorOutput.find("Cannot create file \"" + folder / "dir.prv" + "\""),
              std::string::npos);

    PrvRun missingFolder = runPrv("100 " + folder / "no/x.prv", folder);
    EXPECT_NE(missingFolder.exitCode, 0);
    // The one entry is dir.prv, made by the test: neither x.prv nor the folder "no" has appeared.
    EXPECT_EQ(folder.fileCount(), 1);
}

// Both arguments are wrong here, so the one message that appears shows which is looked at first.
TEST(PrvCli, AFileThatCannotBeWrittenIsReportedBeforeTheBoundIsRead) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "dir.prv");
    PrvRun run = runPrv("12a " + folder / "dir.prv", folder);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errorOutput.find("Cannot create file \"" + folder / "dir.prv" + "\". " +
                                   testing_support::kIsAFolder.systemText),
              std::string::npos);
    EXPECT_EQ(run.errorOutput.find("not a valid integer"), std::string::npos);
}

TEST(PrvCli, WrongArgumentsShowTheUsage) {
    TempFolder folder;
    // Too few, none, too many, and an unknown option in front of an otherwise complete pair. Exit
    // code 2 sets these apart from the 1 of a run that fails later.
    for (const char* arguments : {"100", "", "1 2 3", "--bogus 100 x.prv"}) {
        PrvRun run = runPrv(arguments, folder);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.errorOutput.find("Usage: orvanta-prv [--] BOUND FILE"), std::string::npos);
        EXPECT_EQ(run.output, "") << arguments;
    }
    EXPECT_NE(runPrv("--bogus 100 x.prv", folder).errorOutput.find("unrecognized option '--bogus'"),
              std::string::npos);
    // A relative name is looked up in the test's working directory, which the program started
    // through the shell shares.
    EXPECT_FALSE(std::filesystem::exists("x.prv"));
}

TEST(PrvCli, HelpAndVersionGoToStandardOutput) {
    TempFolder folder;
    // Help wins wherever it stands: after a lone bound, which would otherwise be a usage error,
    // and before a complete pair, which must then write no x.prv.
    for (const char* option : {"--help", "-h", "100 --help", "--help 100 x.prv"}) {
        PrvRun run = runPrv(option, folder);
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.errorOutput, "") << option;
        for (const char* part : {"Usage: orvanta-prv [--] BOUND FILE", "\"0x\"", "1915193886",
                                 "1073741824", "standard output", "Exit status"}) {
            EXPECT_NE(run.output.find(part), std::string::npos) << option << ": " << part;
        }
    }
    EXPECT_FALSE(std::filesystem::exists("x.prv"));
    PrvRun version = runPrv("--version", folder);
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the name.
    EXPECT_EQ(version.output.rfind("orvanta-prv ", 0), 0u) << version.output;
    EXPECT_EQ(version.output.back(), '\n');
}

TEST(PrvCli, ADashIsStandardOutputAndTwoDashesEndTheOptions) {
    TempFolder folder;
    PrvRun run = runPrv("30 -", folder);
    EXPECT_EQ(run.exitCode, 0);
    // Equality of the whole output also shows that no message is mixed into the database.
    EXPECT_EQ(run.output, primesText(30));
    EXPECT_FALSE(std::filesystem::exists("-"));

    EXPECT_EQ(runPrv("-- 100000 -", folder).output, primesText(100000));
    EXPECT_EQ(runPrv("-- -7 " + folder / "neg.prv", folder).exitCode, 0);
    EXPECT_EQ(folder.read("neg.prv"), "");
    // After "--" the word is an ordinary operand, so it is read as the bound and fails as a number
    // instead of showing the help.
    PrvRun help = runPrv("-- --help " + folder / "x.prv", folder);
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_NE(help.errorOutput.find("'--help' is not a valid integer value"), std::string::npos);
}

#ifndef _WIN32
TEST(PrvCli, AStandardOutputThatCannotTakeTheDatabaseIsAFailure) {
    TempFolder folder;
    // Linux's /dev/full refuses each write as a full disk does. The error must therefore arrive on
    // standard error, which still goes to a file.
    PrvRun run = runPrv("100000 -", folder, "/dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorOutput.find("Stream write error."), std::string::npos);
}

// Under a file-size limit the write that would pass it fails like any short write: the program
// says so and ends, the old file stays whole and nothing is left beside it.
TEST(PrvCli, AFileSizeLimitIsAWriteErrorThatKeepsTheOldFile) {
    TempFolder folder;
    folder.put("kept.prv", "2\r\n");
    for (const std::string& output : {folder / "kept.prv", std::string("-")}) {
        // The primes up to 1,000,000 take about 617,000 bytes, well past 100 blocks whether the
        // shell counts them as 512 or 1,024 bytes. The limit holds only in the shell of this
        // command, and for "-" it strikes the file that standard output is redirected to.
        const PrvRun run = runPrv("1000000 " + output, folder, "", "ulimit -f 100; ");
        EXPECT_EQ(run.exitCode, 1) << output;
        EXPECT_NE(run.errorOutput.find("Stream write error."), std::string::npos)
            << output << ": " << run.errorOutput;
    }
    EXPECT_EQ(folder.read("kept.prv"), "2\r\n");
    EXPECT_EQ(folder.fileCount(), 1);
}
#endif

// A database above the capacity is refused before any sieving, naming the bound that fits;
// the file is left as it was.
TEST(PrvCli, ABoundWhoseDatabaseCannotFitIsRefusedAtOnce) {
    TempFolder folder;
    folder.put("kept.prv", "2\r\n");
    // The largest 32-bit number, the first bound that no longer fits, and two hexadecimal
    // spellings: 0x72278A20 is 1915193888, two above the largest that fits. Its leading blank
    // reaches the program only because of the quotes.
    for (const char* bound : {"2147483647", "1915193887", "$7FFFFFFF", " 0x72278A20"}) {
        const auto start = std::chrono::steady_clock::now();
        PrvRun run = runPrv(quoted(bound) + " " + folder / "kept.prv", folder);
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(run.exitCode, 1) << bound;
        EXPECT_NE(run.errorOutput.find("Text exceeds memo capacity: the largest bound whose "
                                       "database fits is 1915193886."),
                  std::string::npos)
            << bound << ": " << run.errorOutput;
        EXPECT_LT(seconds.count(), 5.0) << bound;  // a build to the bound takes 15 s or more
        EXPECT_EQ(folder.read("kept.prv"), "2\r\n");
        // With standard output as the target, the refusal has to come before the first byte, since
        // what is written there cannot be taken back.
        EXPECT_EQ(runPrv(quoted(bound) + " -", folder).output, "") << bound;
    }
    EXPECT_EQ(folder.fileCount(), 1);
}

}  // namespace
}  // namespace orvanta
