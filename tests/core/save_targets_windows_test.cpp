// Saving and loading on Windows: attributes kept, hard links, read-only files, files other
// programs hold open, names beyond ASCII, leftovers, devices.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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
using testing_support::failureOf;
using testing_support::systemReason;
using testing_support::TempFolder;

// The narrow string is converted by fs::path in the platform's native narrow encoding, so the test
// for names beyond ASCII does not go through here; it builds its path from a u8string.
std::wstring wide(const std::string& path) {
    return fs::path(path).wstring();
}

// For a missing file GetFileAttributesW returns INVALID_FILE_ATTRIBUTES, which has every bit set,
// so a check that some bit is clear also fails when the file is not there.
DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str());
}

// A handle as another program holds it; sharing is decided per handle, whichever process has it.
HANDLE openElsewhere(const std::string& path, DWORD access, DWORD sharing) {
    // OPEN_EXISTING keeps this from creating the file. A refusal comes back as
    // INVALID_HANDLE_VALUE, not null, and a handle that did open is the caller's to close.
    return ::CreateFileW(wide(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(SaveTargets, ARegularFileIsReplacedKeepingItsAttributesAndMarkedForBackup) {
    TempFolder folder;
    const std::string target = folder.put("a.prv", "old\r\n");
    // Setting exactly these two clears the archive attribute, so finding it after the save shows
    // that the save put it there.
    ASSERT_TRUE(
        ::SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    saveLines(LineList("2\r\n3\r\n"), target);
    EXPECT_EQ(folder.read("a.prv"), "2\r\n3\r\n");
    EXPECT_EQ(attributesOf(target),
              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    // A count of one also shows that no temporary file stayed behind.
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(SaveTargets, ANewFileIsNotHiddenAndNothingIsLeftBeside) {
    TempFolder folder;
    saveLines(LineList("2\r\n"), folder / "new.prv");
    EXPECT_EQ(folder.read("new.prv"), "2\r\n");
    EXPECT_EQ(attributesOf(folder / "new.prv") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(SaveTargets, AHardLinkIsWrittenInPlaceSoTheOtherNameSeesIt) {
    TempFolder folder;
    const std::string first = folder.put("first.prv", "old\r\n");
    const std::string second = folder / "second.prv";
    // Both names now lead to one file. Had the save put a new file under the second name, the
    // first would still read "old".
    ASSERT_TRUE(::CreateHardLinkW(wide(second).c_str(), wide(first).c_str(), nullptr));
    saveLines(LineList("2\r\n3\r\n"), second);
    EXPECT_EQ(folder.read("first.prv"), "2\r\n3\r\n");
    EXPECT_EQ(folder.fileCount(), 2);
}

TEST(SaveTargets, AReadOnlyFileCannotBeCreatedAndStaysWhole) {
    TempFolder folder;
    const std::string target = folder.put("ro.prv", "old\r\n");
    // Windows refuses to delete a file with this attribute, so the test sets it back to normal
    // once its checks are done.
    ASSERT_TRUE(::SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(failureOf([&] { saveLines(LineList("2\r\n"), target); }),
              cannotCreate(target, systemReason(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(folder.read("ro.prv"), "old\r\n");
    EXPECT_EQ(folder.fileCount(), 1);
    ::SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaveTargets, AFileAnotherProgramHoldsOpenIsRefusedEitherWay) {
    TempFolder folder;
    const std::string target = folder.put("held.prv", "old\r\n");
    const FileReason inUse = systemReason(ERROR_SHARING_VIOLATION);

    // This handle shares reading only, so a save, which needs to write, is refused while it is
    // open.
    HANDLE reader = openElsewhere(target, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(failureOf([&] { saveLines(LineList("2\r\n"), target); }),
              cannotCreate(target, inUse));
    ::CloseHandle(reader);

    // Sharing is checked both ways: this handle would let others read, but the load fails because
    // its own open does not put up with a writer.
    HANDLE writer = openElsewhere(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    LineList list;
    EXPECT_EQ(failureOf([&] { loadLines(list, target); }), cannotOpen(target, inUse));
    ::CloseHandle(writer);

    // While a save has the file, nobody else may open it.
    LineFileSave save(target);
    // The helper offers to share both reading and writing, so the refusal can only come from the
    // handle the save already holds.
    EXPECT_EQ(openElsewhere(target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE),
              INVALID_HANDLE_VALUE);
    save.save(LineList("2\r\n"));
    EXPECT_EQ(folder.read("held.prv"), "2\r\n");
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(SaveTargets, NamesBeyondAsciiAreSavedLoadedAndReported) {
    TempFolder folder;
    const std::string name = "prvočísla žluťoučká.prv";
    // The bytes are copied unchanged into char8_t, which makes fs::path read them as UTF-8
    // whatever the active code page is.
    const std::u8string utf8Name(name.begin(), name.end());
    const fs::path path = folder.path() / fs::path(utf8Name);
    const std::u8string utf8Path = path.u8string();
    // The way back is also byte for byte, so the save and load functions receive a plain string
    // holding UTF-8.
    const std::string target(utf8Path.begin(), utf8Path.end());

    saveLines(LineList("2\r\n3\r\n"), target);
    // Looking through the path object, not the byte string, catches a save that decoded the name
    // wrongly and made a differently named file.
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(folder.fileCount(), 1);
    LineList list;
    EXPECT_TRUE(loadLines(list, target));
    EXPECT_EQ(list.text(), "2\r\n3\r\n");
    EXPECT_TRUE(fileExists(target));

    fs::remove(path);
    EXPECT_FALSE(fileExists(target));
    EXPECT_EQ(failureOf([&] { loadLines(list, target); }),
              cannotOpen(target, systemReason(ERROR_FILE_NOT_FOUND)));
}

TEST(SaveTargets, LeftoversGoWithTheNextSaveButARunningSavesFileStays) {
    TempFolder folder;
    // The leftover carries the prefix belonging to this target, which is how a later save of x.prv
    // can recognise it.
    const std::string prefix = files::FileSave::temporaryPrefix("x.prv");
    folder.put(prefix + "abcdef", "left by a save that died");

    LineFileSave running(folder / "x.prv");  // a new name: its bytes go into a temporary file
    // Starting the save removed the leftover and added its own temporary file: 1 - 1 + 1 = 1.
    EXPECT_EQ(folder.fileCount(), 1);
    // This save clears leftovers too, and the running save's file must survive that; were it
    // removed, the count below would be 1.
    saveLines(LineList("3\r\n"), folder / "x.prv");
    EXPECT_EQ(folder.fileCount(), 2);  // the running save's temporary file and the saved one

    // The name the running save meant to make is taken: it replaces what is there now.
    running.save(LineList("2\r\n"));
    EXPECT_EQ(folder.read("x.prv"), "2\r\n");
    // The temporary file became x.prv, so the two files are down to one.
    EXPECT_EQ(folder.fileCount(), 1);
}

TEST(SaveTargets, ADeviceIsWrittenAndNothingIsMade) {
    TempFolder folder;
    // With the test folder as the current one, a regular file made by mistake under the bare name
    // would show up in the count.
    testing_support::InFolder inside(folder.path());
    saveLines(LineList("2\r\n"), "NUL");
    EXPECT_EQ(folder.fileCount(), 0);
    LineList list;
    // Writing to the device is accepted but reading from it is refused; find gives npos only if
    // the message lacks these words.
    EXPECT_NE(failureOf([&] { loadLines(list, "NUL"); }).find("not a regular file"),
              std::string::npos);
}

}  // namespace
}  // namespace orvanta
