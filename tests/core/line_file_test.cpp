#include "files/line_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "files/database_file.h"
#include "system_reasons.h"
#include "temp_folder.h"
#include "text/error.h"

namespace orvanta {
namespace {

using testing_support::cannotCreate;
using testing_support::cannotOpen;
using testing_support::failed;
using testing_support::failureOf;
using testing_support::kIsAFolder;
using testing_support::kNoSuchFile;
using testing_support::kNoSuchFolder;
using testing_support::TempFolder;

struct FileCase {
    const char* bytes;
    int lines;
    const char* savedBack;  // what saving the loaded list writes
};

class LoadsAFile : public testing::TestWithParam<FileCase> {};

TEST_P(LoadsAFile, AndSavesItBackWithCrLf) {
    TempFolder folder;
    LineList list;
    loadLines(list, folder.put("in.prv", GetParam().bytes));
    EXPECT_EQ(list.count(), GetParam().lines);
    saveLines(list, folder / "out.prv");
    EXPECT_EQ(folder.read("out.prv"), GetParam().savedBack);
}

// In "2\n\r3" the LF and the CR are two separate endings, since only CR followed by LF counts as
// one, so an empty line lies between 2 and 3. A last line without an ending is counted and saved
// without one. The byte \xe9, not valid UTF-8 on its own, passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Endings, LoadsAFile,
    testing::Values(FileCase{"2\r\n3\r\n", 2, "2\r\n3\r\n"}, FileCase{"2\r\n3", 2, "2\r\n3"},
                    FileCase{"2\n3\n", 2, "2\r\n3\r\n"}, FileCase{"2\r3\r", 2, "2\r\n3\r\n"},
                    FileCase{"2\r\n3\r\n\r\n", 3, "2\r\n3\r\n\r\n"},
                    FileCase{"2\n\r3", 3, "2\r\n\r\n3"}, FileCase{"", 0, ""},
                    FileCase{"ERROR!!!\r\n\xe9\r\n", 2, "ERROR!!!\r\n\xe9\r\n"}));

// A file longer than one read: its lines are found run by run as it arrives, also where a line
// end falls across two runs or a lone one turns up late, and they are the lines of its text.
TEST(LoadLines, ALongFileHasTheLinesOfItsTextWhereverTheReadsEnd) {
    const std::string line = "1234567\r\n";
    std::string plain;
    while (plain.size() < (std::size_t{3} << 19)) {
        plain += line;
    }
    // A CR as the last byte of the first read, its LF the next read's first.
    const std::string split = std::string((std::size_t{1} << 19) - 1, 'x') + "\r\n" + plain;
    const std::string loneLate = plain + "4\n5\r6";
    const std::string noEnd = plain + "99";
    TempFolder folder;
    for (const std::string* text : {&std::as_const(plain), &split, &loneLate, &noEnd}) {
        LineList list;
        loadLines(list, folder.put("long.prv", *text));
        const LineList expected{std::string_view(*text)};
        ASSERT_EQ(list.count(), expected.count());
        EXPECT_TRUE(list.holds(expected));
        for (int i : {0, 1, expected.count() / 2, expected.count() - 2, expected.count() - 1}) {
            EXPECT_EQ(list.line(i), expected.line(i)) << i;
        }
    }
}

// The list holds its own copy: the file may be written over or removed once it is loaded.
// Whether the file's pages are mapped into this process, as /proc/self/maps lists them; false
// where the system tells nothing of it.
bool mapped([[maybe_unused]] const std::string& file) {
#if defined(__linux__)
    std::ifstream maps("/proc/self/maps");
    const std::string name = std::filesystem::canonical(file).string();
    for (std::string line; std::getline(maps, line);) {
        if (line.size() >= name.size() &&
            line.compare(line.size() - name.size(), name.npos, name) == 0) {
            return true;
        }
    }
#endif
    return false;
}

// The time a change of the file takes: a program holding it mapped must let the writer go at
// once, not after the system's lease-break time (45 s by default).
template <typename Change>
double secondsOf(Change change) {
    const auto start = std::chrono::steady_clock::now();
    change();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class LoadedFile : public testing::TestWithParam<std::size_t> {};

// A small file is read; a large one is mapped where the system can hold it unchanged, and its
// pages become the program's own before another writes to it or shortens it.
TEST_P(LoadedFile, OutlivesChangesToTheFile) {
    std::string text;
    for (int n = 2; text.size() < GetParam(); ++n) {
        text += std::to_string(n) + "\r\n";
    }
    TempFolder folder;
    const std::string file = folder.put("db.prv", text);
    LineList list;
    loadLines(list, file);
    [[maybe_unused]] const bool wasMapped = mapped(file);
#if defined(__linux__)
    EXPECT_EQ(wasMapped, text.size() >= (std::size_t{1} << 20));
#endif
    EXPECT_LT(secondsOf([&] {
                  std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << "7";
              }),
              10.0);
    EXPECT_FALSE(mapped(file));
    EXPECT_TRUE(list.holds(text));
#if !defined(_WIN32)
    if (wasMapped) {  // a lease is held again by the next load, broken now by another process
        LineList again;
        loadLines(again, file);
        ASSERT_TRUE(mapped(file));
        const std::string other = "printf 9 | dd of='" + file + "' conv=notrunc status=none";
        EXPECT_LT(secondsOf([&] { EXPECT_EQ(std::system(other.c_str()), 0); }), 10.0);
        EXPECT_EQ(again.line(0), "7");
    }
#endif
    std::filesystem::resize_file(file, 1);
    EXPECT_TRUE(list.holds(text));
    std::filesystem::remove(file);
    EXPECT_EQ(list.line(2), "4");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadedFile, testing::Values(std::size_t{9}, std::size_t{3} << 20));

#if defined(ORVANTA_MAPPED_READER)
// A program whose memory is short (an address-space limit) cannot copy a mapped file aside when
// another program writes to it: the writer waits until the pages are the program's own, and the
// list never reads past the end of the cut file.
TEST(LoadLines, AMappedFileCutWhileMemoryIsShortKeepsItsLines) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory does not keep to an address-space limit";
#endif
    constexpr int kLines = 600000;  // over 4 MB
    std::string text;
    for (int n = 1; n <= kLines; ++n) {
        text += std::to_string(n) + "\r\n";
    }
    TempFolder folder;
    const std::string file = std::filesystem::canonical(folder.put("big.prv", text)).string();
    int toReader[2];
    int fromReader[2];
    ASSERT_EQ(::pipe(toReader), 0);
    ASSERT_EQ(::pipe(fromReader), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::dup2(toReader[0], 0);
        ::dup2(fromReader[1], 1);
        ::execl(ORVANTA_MAPPED_READER, ORVANTA_MAPPED_READER, file.c_str(),
                std::to_string(kLines).c_str(), nullptr);
        ::_exit(127);
    }
    ::close(toReader[0]);
    ::close(fromReader[1]);
    char said[16] = {};
    const ssize_t got = ::read(fromReader[0], said, sizeof said - 1);
    if (std::string_view(said, static_cast<std::size_t>(std::max<ssize_t>(got, 0))) == "mapped\n") {
        // As `cp small.prv big.prv` does it: emptied, then written.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "2\r\n3\r\n";
    }
    EXPECT_EQ(::write(toReader[1], "go\n", 3), 3);
    ::close(toReader[1]);
    ::close(fromReader[0]);
    int status = 0;
    ::waitpid(reader, &status, 0);
    if (std::string_view(said) == "read\n") {
        GTEST_SKIP() << "no lease here: the file was read";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
}
#endif

#if defined(__linux__)
// A text of line feeds doubles as its line ends become pairs: one above half the capacity is
// refused by their count, within little more memory than the file's size, mapped or read (a file
// open for writing is read).
TEST(LoadLines, LineFeedsBeyondTheCapacityAreRefusedWithinTheFilesSize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory does not keep to an address-space limit";
#endif
    constexpr std::size_t kSize = LineList::kCapacity / 2 + (std::size_t{1} << 20);
    TempFolder folder;
    const std::string file = folder / "feeds.prv";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string chunk(std::size_t{1} << 20, '\n');
        for (std::size_t put = 0; put < kSize; put += chunk.size()) {
            out << chunk;
        }
    }
    for (const bool read : {false, true}) {
        const pid_t loader = ::fork();
        if (loader == 0) {
            const int writer = read ? ::open(file.c_str(), O_WRONLY) : -1;
            std::ifstream status("/proc/self/status");
            unsigned long long used = 0;
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("VmSize:", 0) == 0) {
                    used = std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
                }
            }
            const rlimit limit{used + kSize * 3 / 2, used + kSize * 3 / 2};
            if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
                ::_exit(2);
            }
            LineList list("2\r\n");
            try {
                loadLines(list, file);
            } catch (const Error& error) {
                const bool kept = list.text() == "2\r\n";
                ::_exit(error.kind() == ErrorKind::OverCapacity && kept ? 0 : 3);
            } catch (const std::bad_alloc&) {
                ::_exit(4);
            }
            ::close(writer);
            ::_exit(5);
        }
        int status = 0;
        ::waitpid(loader, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << read;
        EXPECT_EQ(WEXITSTATUS(status), 0) << read << " (3: another failure, 4: out of memory)";
    }
}
#endif

// A file another program has open for writing cannot be held unchanged as mapped: it is read.
TEST(LoadLines, AFileOpenForWritingIsReadAndKeepsItsText) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows reads no file that another program is writing (a sharing violation)";
#endif
    const std::string text(std::size_t{2} << 20, '7');
    TempFolder folder;
    const std::string file = folder.put("db.prv", text);
    std::ofstream writer(file, std::ios::binary | std::ios::in | std::ios::out);
    LineList list;
    loadLines(list, file);
    EXPECT_FALSE(mapped(file));
    writer << "12345" << std::flush;
    writer.close();
    EXPECT_EQ(list.line(0), text);
}

TEST(LoadLines, TheTextTheListHoldsChangesNothingAndNotifiesNothing) {
    TempFolder folder;
    LineList list("2\r\n3\r\n");
    int changes = 0;
    list.setOnChange([&] { ++changes; });
    // The comparison is made after the endings are converted: the bytes differ from the list's
    // text, but the lines do not.
    EXPECT_FALSE(loadLines(list, folder.put("same.prv", "2\n3\n")));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(loadLines(list, folder.put("other.prv", "2\r\n3\r\n5\r\n")));
    EXPECT_EQ(changes, 1);
}

// A list loaded from the file elsewhere is shared when the file still holds its text; whatever
// loading would change about the file's bytes is never shared.
TEST(LoadLines, AFileHoldingAnotherListsTextSharesItAsALoadWould) {
    TempFolder folder;
    LineList loaded("2\r\n3\r\n");
    LineList list("7\r\n");
    int changes = 0;
    list.setOnChange([&] { ++changes; });
    EXPECT_TRUE(loadLines(list, folder.put("same.prv", "2\r\n3\r\n"), &loaded));
    EXPECT_EQ(changes, 1);
    // Equal addresses prove that the text is shared, where equal contents would also fit a copy.
    EXPECT_EQ(list.parts().at(0).data(), loaded.parts().at(0).data());
    // The list already holds this text, so even with a list to share from nothing changes and no
    // notice is sent.
    EXPECT_FALSE(loadLines(list, folder / "same.prv", &loaded));
    EXPECT_EQ(changes, 1);

    LineList handEdited;  // a lone LF, which loading turns into CR LF
    handEdited.replaceText(0, 0, "2\n3\r\n");
    list.clear();
    // The file's bytes equal handEdited's text, but sharing it would bring the lone LF into the
    // list. The load has to convert its own text and leave handEdited as it was.
    EXPECT_TRUE(loadLines(list, folder.put("lone.prv", "2\n3\r\n"), &handEdited));
    EXPECT_EQ(list.text(), "2\r\n3\r\n");
    EXPECT_EQ(handEdited.text(), "2\n3\r\n");
    EXPECT_EQ(changes, 2);

    // The file no longer matches the other list, so its own content counts.
    EXPECT_TRUE(loadLines(list, folder.put("other.prv", "5"), &loaded));
    EXPECT_EQ(list.text(), "5");
    // A list to share from does not stand in for the file: a missing one still fails, and the old
    // text stays.
    EXPECT_THROW(loadLines(list, folder / "missing.prv", &loaded), Error);
    EXPECT_EQ(list.text(), "5");
}

TEST(LoadLines, AFileThatCannotBeOpenedNamesItsFullPathAndTheReason) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.prv");
    LineList list("2\r\n");
    testing_support::InFolder inside(folder.path());
    EXPECT_EQ(failureOf([&] { loadLines(list, "missing.prv"); }),
              cannotOpen(folder / "missing.prv", kNoSuchFile));
    EXPECT_EQ(failureOf([&] { loadLines(list, "folder.prv"); }),
              cannotOpen(folder / "folder.prv", kIsAFolder));
    EXPECT_EQ(list.text(), "2\r\n");
}

TEST(LoadLines, AFileAboveTheCapacityFailsWithoutBeingRead) {
    TempFolder folder;
    std::string huge = folder.put("huge.prv", "");
    std::filesystem::resize_file(huge, LineList::kCapacity + 1);  // sparse: costs no disk
    LineList list("2\r\n");
    EXPECT_EQ(failureOf([&] { loadLines(list, huge); }), failed(Error(ErrorKind::OverCapacity)));
    EXPECT_EQ(list.text(), "2\r\n");
}

TEST(SaveLines, ReplacesAnExistingFileAndLeavesNothingBeside) {
    TempFolder folder;
    folder.put("a.prv", "old content that is longer\r\n");
    // The new text is shorter than the old, so a leftover tail would show up in the comparison.
    saveLines(LineList("2\r\n3"), folder / "a.prv");
    EXPECT_EQ(folder.read("a.prv"), "2\r\n3");
    saveLines(LineList(), folder / "a.prv");
    EXPECT_EQ(folder.read("a.prv"), "");
    // Counts what is in the folder, so a helper file left behind by a save would fail the test.
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(SaveLines, AFileThatCannotBeCreatedNamesItsFullPathAndKeepsTheOldOne) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "taken.prv");
    testing_support::InFolder inside(folder.path());
    EXPECT_EQ(failureOf([&] { saveLines(LineList("2\r\n"), "taken.prv"); }),
              cannotCreate(folder / "taken.prv", kIsAFolder));
    const std::string deep = (folder.path() / "no" / "such" / "folder.prv").string();
    EXPECT_EQ(failureOf([&] { saveLines(LineList("2\r\n"), "no/such/folder.prv"); }),
              cannotCreate(deep, kNoSuchFolder));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken.prv"));
    EXPECT_EQ(folder.fileCount(), 1);
}

// A save fed while its text is made: a source of `pieces` pieces that fails before the next one
// when `failAfter` is below that, as a build cut short.
files::ByteSource piecesOf(int pieces, int failAfter, int& produced) {
    return {[=, &produced](const files::ByteSink& put) {
                ++produced;
                for (int i = 0; i < pieces; ++i) {
                    if (i == failAfter) {
                        throw std::runtime_error("the build stopped");
                    }
                    put(std::to_string(i) + "\r\n");
                }
            },
            std::nullopt};
}

TEST(SaveStream, WritesThePiecesAsTheyComeAndAFailureMidwayKeepsTheOldFile) {
    const std::string old = "2\r\n3\r\n";
    std::string whole;
    for (int i = 0; i < 5000; ++i) {
        whole += std::to_string(i) + "\r\n";
    }
    // A file that is replaced, a new name, and a hard link written in place.
    for (const char* target : {"kept.prv", "new.prv", "linked.prv"}) {
        SCOPED_TRACE(target);
        TempFolder folder;
        const bool existing = std::string(target) != "new.prv";
        if (existing) {
            folder.put(target, old);
        }
        if (std::string(target) == "linked.prv") {
            std::filesystem::create_hard_link(folder / target, folder / "other.prv");
        }
        const int files = folder.fileCount();
        int produced = 0;
        EXPECT_THROW(LineFileSave(folder / target).save(piecesOf(5000, 2500, produced)),
                     std::runtime_error);
        EXPECT_EQ(folder.fileCount(), files);
        EXPECT_EQ(std::filesystem::exists(folder / target), existing);
        if (existing) {
            EXPECT_EQ(folder.read(target), old);
        }

        produced = 0;
        LineFileSave(folder / target).save(piecesOf(5000, 5000, produced));
        EXPECT_EQ(folder.read(target), whole);
        EXPECT_EQ(produced, 1);
        EXPECT_EQ(folder.fileCount(), existing ? files : files + 1);
    }
}

#ifndef _WIN32  // no file size limit to stand in for a full disk
// A disk that fills up in the middle of a save: the file size limit makes the write stop short.
[[noreturn]] void saveWithFileSizeLimit(const LineList& list, const std::string& target) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        saveLines(list, target);
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", failed(error).c_str());
        std::_Exit(3);
    }
    std::_Exit(0);
}

TEST(SaveLinesDeathTest, AWriteThatStopsShortLeavesTheOldFileWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const std::string old = "2\r\n3\r\n5\r\n7\r\n";
    const std::string target = folder.put("Dats", old);
    LineList large;
    for (int i = 0; i < 10000; ++i) {
        large.append("1234567");
    }
    EXPECT_EXIT(saveWithFileSizeLimit(large, target), testing::ExitedWithCode(3),
                "^Error\\{WriteFailed\\}");
    EXPECT_EQ(folder.read("Dats"), old);
    EXPECT_EQ(folder.fileCount(), 1);
}
#endif

// A folder, a missing name and an empty name all count as no file.
TEST(FileExists, OnlyForFiles) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    EXPECT_TRUE(fileExists(folder.put("a.prv", "2")));
    EXPECT_FALSE(fileExists(folder / "sub"));
    EXPECT_FALSE(fileExists(folder / "b.prv"));
    EXPECT_FALSE(fileExists(""));
}

// The ending is added without a look at the one already there, so abc.prv gets a second .prv and
// .txt is kept.
TEST(DatabaseNames, SavingAlwaysAppendsPrv) {
    EXPECT_EQ(savingName("abc"), "abc.prv");
    EXPECT_EQ(savingName("abc.prv"), "abc.prv.prv");
    EXPECT_EQ(savingName("/home/u/abc.txt"), "/home/u/abc.txt.prv");
}

}  // namespace
}  // namespace orvanta
