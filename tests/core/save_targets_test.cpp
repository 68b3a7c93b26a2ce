// Saving and loading under every kind of path a user or a system has: for each target the bytes
// saved, what the name is afterwards, the old content after a failure, and what is left beside.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "files/file_system.h"
#include "files/line_file.h"
#include "system_reasons.h"
#include "temp_folder.h"
#include "text/error.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing_support::cannotCreate;
using testing_support::cannotOpen;
using testing_support::failed;
using testing_support::failureOf;
using testing_support::systemReason;
using testing_support::TempFolder;

constexpr uid_t kOtherUser = 65534;
constexpr const char* kNoOtherUser = "cannot become another user";
// The tests' folders, which the other user enters: /tmp, which every user can enter, and not a
// TMPDIR that may be root's alone (as pam_tmpdir makes it).
constexpr const char* kEnterable = "/tmp";
// The old content has 9 bytes and the new one 5, so a save in place that did not shorten the file
// would leave the last 4 old bytes behind and fail the comparison. The new text also lacks a final
// line break, which shows that a save adds none.
constexpr const char* kOld = "2\r\n3\r\n5\r\n";
constexpr const char* kNew = "7\r\n11";

bool isRoot() {
    return ::geteuid() == 0;
}

// Gives the message of the error a save throws, or "no failure" when it throws none. Tests that
// expect success inside a child compare with that text instead of using a gtest assertion.
std::string saveFailure(const std::string& path, std::string_view text = kNew) {
    return failureOf([&] { saveLines(LineList(text), path); });
}

// Uses lstat, so for a symbolic link the result describes the link and not its file. When the call
// fails the struct stays zeroed, and a check of the type or the inode then fails too.
struct stat statOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// A set makes the comparison independent of the order in which the folder lists its entries. Names
// starting with a dot are listed as well, so a hidden temporary file would be noticed.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file that cannot be opened reads as empty. Reading up to the end instead of asking for the
// size also suits files under /proc, which report a size of zero.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `body` in a child process and returns what it reports: empty when every check held.
std::string inChild(const std::function<std::string()>& body) {
    // The child writes its report to channel[1] and the parent reads it from channel[0].
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    // The child works on a copy of the memory, so whatever `body` changes in variables is lost and
    // only the text sent through the pipe comes back. A change of user or of mounts likewise ends
    // with the child.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        // An exception must not travel up into the child's copy of the test runner, which would go
        // on running tests there. It becomes part of the report, and _exit then ends the child
        // without running the parent's exit handlers a second time.
        try {
            report = body();
        } catch (const std::exception& error) {
            report = std::string("threw: ") + error.what();
        }
        (void)!::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char chunk[256];
    // The loop ends when read returns 0, which needs every write end closed; that is why the
    // parent closes its own copy first. Reading comes before waitpid, because a child with a
    // report larger than the pipe's buffer would otherwise wait for a reader while the parent
    // waits for the child.
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal may have sent nothing, which would look like success, so its
    // report is replaced.
    return WIFEXITED(status) ? report : "child died";
}

// Runs `body` as an ordinary user: as itself, or, for root, in a child that became another user.
std::string asOrdinaryUser(const std::function<std::string()>& body) {
    // Here `body` runs in the test process itself, while root runs it in a child. It must
    // therefore return its findings as text: a failed gtest assertion in the child would be
    // counted only there.
    if (!isRoot()) {
        return body();
    }
    // The order matters: groups and group id are given up first, since after setuid the process no
    // longer has the right to change them. For root, setuid replaces the real, effective and saved
    // ids, so there is no way back, which is why this happens in a child.
    return inChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 ||
            ::setuid(kOtherUser) != 0) {
            return std::string(kNoOtherUser);
        }
        return body();
    });
}

// A folder the ordinary user of asOrdinaryUser owns, inside the test's folder.
std::string ordinaryFolder(const TempFolder& folder, const std::string& name) {
    std::string path = folder / name;
    fs::create_directory(path);
    if (isRoot()) {
        ::chmod(folder.path().c_str(), 0755);
        (void)!::chown(path.c_str(), kOtherUser, kOtherUser);  // where it fails, so does setuid
    }
    return path;
}

// The bytes are written before the mode is set, so a mode such as 0444 does not get in the way of
// making the file. The temporary stream closes at the end of its statement, so the content is on
// file when chmod runs.
std::string ordinaryFile(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
    if (isRoot()) {
        (void)!::chown(path.c_str(), kOtherUser, kOtherUser);
    }
    return path;
}

// Collects the checks a child makes.
struct Report {
    std::string text;
    // A failed check adds its name and the child goes on, so one run reports them all, for example
    // "old file kept; nothing beside; ". An empty text means that all held.
    void check(bool held, const std::string& what) {
        if (!held) {
            text += what + "; ";
        }
    }
};

TEST(SaveTargets, RegularFileIsReplacedKeepingModeOwnerGroupAndAttributes) {
    TempFolder folder(kEnterable);
    const std::string target = folder.put("a.prv", kOld);
    ::chmod(target.c_str(), 0664);
    // Root in a user namespace may have no other user to give it to.
    const bool otherOwner = isRoot() && ::chown(target.c_str(), 1234, 5678) == 0;
    const bool attributes = ::setxattr(target.c_str(), "user.orvanta", "kept", 4, 0) == 0;

    saveLines(LineList(kNew), target);

    EXPECT_EQ(folder.read("a.prv"), kNew);
    const struct stat after = statOf(target);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    if (otherOwner) {
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 5678u);
    }
    if (attributes) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(target.c_str(), "user.orvanta", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"a.prv"});
}

TEST(SaveTargets, ANewFileGetsTheUsualModeAndNothingBeside) {
    TempFolder folder(kEnterable);
    const mode_t mask = ::umask(022);
    saveLines(LineList(kNew), folder / "new.prv");
    ::umask(mask);
    EXPECT_EQ(folder.read("new.prv"), kNew);
    EXPECT_EQ(statOf(folder / "new.prv").st_mode & 07777, 0644u);
    EXPECT_EQ(folder.fileCount(), 1);
}

// The file a link leads to is written in place, whole or not at all where the system stops the
// write: a save that fails while its bytes are made leaves it as it was.
TEST(SaveTargets, AHardLinkKeepsItsOldContentWhenTheBytesCannotAllBeMade) {
    TempFolder folder(kEnterable);
    const std::string target = folder.put("a.prv", kOld);
    fs::create_hard_link(target, folder / "b.prv");
    LineFileSave save(target);
    EXPECT_THROW(save.save(files::ByteSource{[](const files::ByteSink& put) {
                                                 put(kNew);
                                                 throw std::runtime_error("stopped");
                                             },
                                             std::strlen(kNew) * 2}),
                 std::runtime_error);
    EXPECT_EQ(folder.read("b.prv"), kOld);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"a.prv", "b.prv"}));
}

TEST(SaveTargets, AHardLinkIsWrittenInPlaceSoTheOtherNameSeesIt) {
    TempFolder folder(kEnterable);
    const std::string target = folder.put("a.prv", kOld);
    fs::create_hard_link(target, folder / "b.prv");
    const ino_t before = statOf(target).st_ino;

    saveLines(LineList(kNew), target);

    EXPECT_EQ(folder.read("b.prv"), kNew);
    EXPECT_EQ(statOf(target).st_ino, before);
    EXPECT_EQ(statOf(target).st_nlink, 2u);
    EXPECT_EQ(folder.fileCount(), 2);
}

TEST(SaveTargets, APipeWithAReaderGetsTheBytesAndStaysAPipe) {
    TempFolder folder(kEnterable);
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(saveFailure(pipe), cannotCreate(pipe, systemReason(ENXIO)));  // no reader

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    saveLines(LineList(kNew), pipe);
    char got[32] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), static_cast<ssize_t>(std::strlen(kNew)));
    EXPECT_STREQ(got, kNew);

    // A reader that has gone makes the write fail, and does not end the program.
    ::close(reader);
    const int gone = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    files::FileSave save(pipe);
    ::close(gone);
    EXPECT_THROW(save.commit(kNew), files::FileFault);

    EXPECT_TRUE(S_ISFIFO(statOf(pipe).st_mode));
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(SaveTargets, ADeviceIsWrittenAndStaysADevice) {
    TempFolder folder(kEnterable);
    std::string null = "/dev/null";
    std::string full = "/dev/full";
    // As root, nodes of the test's own where it may make them, so a fault cannot harm the system's.
    if (isRoot() && ::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        ::mknod((folder / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        null = folder / "null";
        full = folder / "full";
    }
    saveLines(LineList(kNew), null);
    EXPECT_EQ(saveFailure(full), failed(Error(ErrorKind::WriteFailed)));
    EXPECT_TRUE(S_ISCHR(statOf(null).st_mode));
    EXPECT_TRUE(S_ISCHR(statOf(full).st_mode));
    EXPECT_EQ(folder.fileCount(), null == "/dev/null" ? 0 : 2);
}

// The file a link leads to is replaced in its own folder, as if it had been named; the link, and
// a chain of links, stay as they were.
TEST(SaveTargets, ASymbolicLinkStaysALinkAndTheFileItLeadsToIsReplacedInItsFolder) {
    TempFolder folder(kEnterable);
    fs::create_directory(folder / "data");
    const std::string real = folder.put("data/real.prv", kOld);
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("data/real.prv", folder / "link.prv");
    fs::create_symlink("link.prv", folder / "chain.prv");
    const ino_t before = statOf(real).st_ino;

    saveLines(LineList(kNew), folder / "chain.prv");

    EXPECT_TRUE(fs::is_symlink(folder / "link.prv"));
    EXPECT_TRUE(fs::is_symlink(folder / "chain.prv"));
    EXPECT_EQ(fs::read_symlink(folder / "link.prv"), "data/real.prv");
    EXPECT_EQ(folder.read("data/real.prv"), kNew);
    EXPECT_NE(statOf(real).st_ino, before);
    EXPECT_EQ(statOf(real).st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"chain.prv", "data", "link.prv"}));
    EXPECT_EQ(namesIn(folder / "data"), std::set<std::string>{"real.prv"});
}

// A save fed while its text is made checks the name again before it renames: a name that became
// a link meanwhile stays a link, and the text is made afresh for the file it leads to.
TEST(SaveTargets, ANameThatBecomesALinkWhileTheTextIsMadeStaysALink) {
    TempFolder folder(kEnterable);
    folder.put("a.prv", kOld);
    folder.put("real.prv", kOld);
    int produced = 0;
    LineFileSave save(folder / "a.prv");
    save.save(files::ByteSource{[&](const files::ByteSink& put) {
                                    if (++produced == 1) {
                                        fs::remove(folder / "a.prv");
                                        fs::create_symlink("real.prv", folder / "a.prv");
                                    }
                                    put(kNew);
                                },
                                std::nullopt});
    EXPECT_EQ(produced, 2);
    EXPECT_TRUE(fs::is_symlink(folder / "a.prv"));
    EXPECT_EQ(folder.read("real.prv"), kNew);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"a.prv", "real.prv"}));
}

TEST(SaveTargets, ADanglingLinkGetsItsFileMadeAndAnAbandonedSaveMakesNone) {
    TempFolder folder(kEnterable);
    fs::create_symlink("made.prv", folder / "link.prv");
    { LineFileSave abandoned(folder / "link.prv"); }
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"link.prv"});

    saveLines(LineList(kNew), folder / "link.prv");
    EXPECT_TRUE(fs::is_symlink(folder / "link.prv"));
    EXPECT_EQ(folder.read("made.prv"), kNew);
    EXPECT_EQ(folder.fileCount(), 2);
}

TEST(SaveTargets, ALinkPlantedInASharedStickyFolderIsNotFollowed) {
    if (!isRoot()) {
        GTEST_SKIP() << "planting a link of another user needs root";
    }
    if (readFile("/proc/sys/fs/protected_symlinks").rfind('1', 0) != 0) {
        GTEST_SKIP() << "the kernel does not protect links in sticky folders here";
    }
    TempFolder folder(kEnterable);
    const std::string victim = folder.put("victim", kOld);
    const std::string shared = folder / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const std::string planted = shared + "/a.prv";
    fs::create_symlink(victim, planted);
    if (::lchown(planted.c_str(), 1234, 1234) != 0) {
        GTEST_SKIP() << "no other user to plant the link";
    }

    EXPECT_EQ(saveFailure(planted), cannotCreate(planted, systemReason(EACCES)));
    EXPECT_EQ(folder.read("victim"), kOld);
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(namesIn(shared), std::set<std::string>{"a.prv"});
}

TEST(SaveTargets, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    TempFolder folder(kEnterable);
    const std::string locked = ordinaryFolder(folder, "locked");
    const std::string target = ordinaryFile(locked + "/Dats", kOld, 0644);
    const ino_t before = statOf(target).st_ino;
    const std::string report = asOrdinaryUser([&] {
        ::chmod(locked.c_str(), 0555);
        std::string failure = saveFailure(target);
        ::chmod(locked.c_str(), 0755);
        return failure == "no failure" ? "" : failure;
    });
    if (report == kNoOtherUser) {
        GTEST_SKIP() << report;
    }
    EXPECT_EQ(report, "");
    EXPECT_EQ(readFile(target), kNew);
    EXPECT_EQ(statOf(target).st_ino, before);
    EXPECT_EQ(namesIn(locked), std::set<std::string>{"Dats"});
}

TEST(SaveTargets, AReadOnlyFileCannotBeCreatedAndStaysWhole) {
    TempFolder folder(kEnterable);
    const std::string open = ordinaryFolder(folder, "open");
    const std::string target = ordinaryFile(open + "/a.prv", kOld, 0444);
    const std::string report = asOrdinaryUser([&] { return saveFailure(target); });
    if (report == kNoOtherUser) {
        GTEST_SKIP() << report;
    }
    EXPECT_EQ(report, cannotCreate(target, systemReason(EACCES)));
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(namesIn(open), std::set<std::string>{"a.prv"});
    if (isRoot()) {
        // Root may write it, as any program of root would; the file stays read-only.
        saveLines(LineList(kNew), target);
        EXPECT_EQ(readFile(target), kNew);
        EXPECT_EQ(statOf(target).st_mode & 07777, 0444u);
    }
}

TEST(SaveTargets, ANameOfTheLongestLengthIsSavedAndReplaced) {
    TempFolder folder(kEnterable);
    const std::string longest(251, 'p');
    saveLines(LineList(kOld), folder / (longest + ".prv"));
    saveLines(LineList(kNew), folder / (longest + ".prv"));
    EXPECT_EQ(folder.read(longest + ".prv"), kNew);
    EXPECT_EQ(folder.fileCount(), 1);
    EXPECT_EQ(saveFailure(folder / (longest + "x.prv")),
              cannotCreate(folder / (longest + "x.prv"), systemReason(ENAMETOOLONG)));
}

// What killed saves of any file in the folder left goes with the next save there; a save still
// running, another user's and a name of another kind stay.
TEST(SaveTargets, LeftoversOfInterruptedSavesInTheFolderGoWithTheNextSave) {
    TempFolder folder(kEnterable);
    folder.put("a.prv", kOld);
    const std::string prefix = files::FileSave::temporaryPrefix("a.prv");
    const std::string other = files::FileSave::temporaryPrefix("b.prv");
    folder.put(prefix + "dead01", "torn");
    folder.put(prefix + "live01", "in use");
    folder.put(other + "dead02", "another file's");
    folder.put(".orvanta-notmine", "no save's");
    const bool otherUser =
        isRoot() &&
        ::chown(folder.put(other + "user03", "another user's").c_str(), 1234, 1234) == 0;
    // A save still running holds its temporary file locked.
    const int live = ::open((folder / (prefix + "live01")).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    saveLines(LineList(kNew), folder / "a.prv");
    ::close(live);

    std::set<std::string> kept{"a.prv", prefix + "live01", ".orvanta-notmine"};
    if (otherUser) {
        kept.insert(other + "user03");
    }
    EXPECT_EQ(namesIn(folder.path()), kept);
    EXPECT_LE(prefix.size() + 6, 24u);  // short enough beside any name
}

TEST(SaveTargets, AFullFileSystemKeepsTheOldFileOrTakesTheNewInPlace) {
    if (!isRoot()) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    TempFolder folder(kEnterable);
    const std::string report = inChild([&] {
        const std::string disk = folder / "disk";
        fs::create_directory(disk);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("", "/", nullptr, MS_REC | MS_PRIVATE, "") ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
            return std::string("skip");
        }
        Report r;
        const std::string old(std::size_t{700} * 1024, 'o');
        const std::string smaller(std::size_t{500} * 1024, 's');
        const std::string larger(std::size_t{1500} * 1024, 'l');
        std::ofstream(disk + "/a.prv", std::ios::binary) << old;
        // Beside the old file there is no room for the new one: the save fails and keeps it.
        r.check(saveFailure(disk + "/a.prv", smaller) == failed(Error(ErrorKind::WriteFailed)),
                "replace failed");
        r.check(readFile(disk + "/a.prv") == old, "old file kept");
        r.check(namesIn(disk) == std::set<std::string>{"a.prv"}, "nothing beside");
        // Written in place, the emptied file makes the room.
        fs::create_hard_link(disk + "/a.prv", disk + "/b.prv");
        r.check(saveFailure(disk + "/a.prv", smaller) == "no failure", "in place saved");
        r.check(readFile(disk + "/b.prv") == smaller, "in place bytes");
        // More than the disk holds is refused before the old content is emptied.
        r.check(saveFailure(disk + "/a.prv", larger) ==
                    cannotCreate(disk + "/a.prv", systemReason(ENOSPC)),
                "too large refused");
        r.check(readFile(disk + "/a.prv") == smaller, "in place kept");
        r.check(namesIn(disk) == std::set<std::string>{"a.prv", "b.prv"}, "nothing beside");
        return r.text;
    });
    if (report == "skip") {
        GTEST_SKIP() << "no small file system could be mounted";
    }
    EXPECT_EQ(report, "");
}

// A write past the process's file-size limit fails as a full disk does: the program goes on, the
// old file stays whole, and nothing is left beside it.
TEST(SaveTargets, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    TempFolder folder(kEnterable);
    const std::string report = inChild([&] {
        Report r;
        const std::string larger(std::size_t{256} * 1024, 'l');
        const struct rlimit limit { rlim_t{64} * 1024, rlim_t{64} * 1024 };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return std::string("no limit");
        }
        const std::string plain = folder.put("plain.prv", kOld);
        const std::string linked = folder.put("linked.prv", kOld);
        fs::create_hard_link(linked, folder / "other.prv");
        for (const std::string& target : {plain, linked, folder / "new.prv"}) {
            r.check(saveFailure(target, larger) == failed(Error(ErrorKind::WriteFailed)),
                    target + " fails");
        }
        r.check(folder.read("plain.prv") == kOld && folder.read("other.prv") == kOld, "kept");
        r.check(
            namesIn(folder.path()) == std::set<std::string>{"linked.prv", "other.prv", "plain.prv"},
            "nothing beside");
        return r.text;
    });
    EXPECT_EQ(report, "");
}

// Each kind of target a save may meet, made in `folder` with the text `old`; returns the name to
// save to and the name that shows the file's content.
struct KillTarget {
    const char* kind;
    std::function<std::pair<std::string, std::string>(const TempFolder&, const std::string&)> make;
};

const KillTarget kKillTargets[] = {
    {"a plain file",
     [](const TempFolder& folder, const std::string& old) {
         const std::string file = folder.put("a.prv", old);
         return std::pair(file, file);
     }},
    {"a symbolic link",
     [](const TempFolder& folder, const std::string& old) {
         fs::create_directory(folder / "real");
         const std::string file = folder.put("real/a.prv", old);
         fs::create_symlink("real/a.prv", folder / "a.prv");
         return std::pair(folder / "a.prv", file);
     }},
    {"a hard link",
     [](const TempFolder& folder, const std::string& old) {
         const std::string file = folder.put("a.prv", old);
         fs::create_hard_link(file, folder / "b.prv");
         return std::pair(file, folder / "b.prv");
     }},
};

// Waits while a save's temporary file in the folder is still locked: the copy of a killed saver
// may still be on its way.
void waitForSavesUnder(const fs::path& folder) {
    for (int round = 0; round < 5000; ++round) {
        bool running = false;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK);
            running = running || (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0);
            ::close(fd);
        }
        if (!running) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The text in 64 runs, its size known beforehand as a list's is, made as slowly as a build
// makes a database, so that a kill often comes while it is made.
files::ByteSource slowly(const std::string& text) {
    return {[&text](const files::ByteSink& put) {
                const std::size_t step = text.size() / 64 + 1;
                for (std::size_t at = 0; at < text.size(); at += step) {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    put(std::string_view(text).substr(at, step));
                }
            },
            text.size()};
}

// Every kind of target is killed 40 times at random moments of saves of two texts in turn; each
// time it holds the one text or the other, and the next save leaves nothing beside.
TEST(SaveTargets, AKillLeavesTheOldOrTheNewTextAndTheNextSaveClearsUp) {
    std::string a;
    std::string b;
    for (int i = 0; i < 40000; ++i) {
        a += std::to_string(i) + "\r\n";
        b += std::to_string(2 * i + 1) + "\r\n";
    }
    std::mt19937 random(8);
    for (const KillTarget& kind : kKillTargets) {
        TempFolder folder(kEnterable);
        const auto [target, shown] = kind.make(folder, a);
        const std::set<std::string> names = namesIn(folder.path());
        int torn = 0;
        for (int kill = 0; kill < 40; ++kill) {
            const pid_t saver = ::fork();
            if (saver == 0) {
                for (;;) {
                    LineFileSave(target).save(slowly(b));
                    LineFileSave(target).save(slowly(a));
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            ::kill(saver, SIGKILL);
            ::waitpid(saver, nullptr, 0);
            waitForSavesUnder(folder.path());
            const std::string now = readFile(shown);
            torn += now != a && now != b;
        }
        EXPECT_EQ(torn, 0) << kind.kind;
        saveLines(LineList(a), target);
        EXPECT_EQ(namesIn(folder.path()), names) << kind.kind;
        EXPECT_EQ(readFile(shown), a) << kind.kind;
    }
}

TEST(LoadTargets, WhatIsNoRegularFileIsRefusedAtOnce) {
    TempFolder folder(kEnterable);
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    LineList list(kOld);
    for (const std::string& path : {pipe, std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_EQ(failureOf([&] { loadLines(list, path); }),
                  cannotOpen(path, FileReason::notRegular()));
    }
    EXPECT_EQ(list.text(), kOld);
}

TEST(LoadTargets, AFileAboveTheLoadLimitIsRefusedWithoutBeingRead) {
    TempFolder folder(kEnterable);
    const std::string huge = folder.put("huge.prv", "");
    fs::resize_file(huge, kLoadLimit + 1);  // sparse: costs no disk
    LineList list(kOld);
    EXPECT_EQ(failureOf([&] { loadLines(list, huge); }), failed(Error(ErrorKind::OverCapacity)));
    EXPECT_EQ(list.text(), kOld);
}

}  // namespace
}  // namespace orvanta
