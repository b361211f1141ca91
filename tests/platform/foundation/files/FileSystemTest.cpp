// FileSystem: whole reads, atomic writes that keep the old file when they fail, copies that
// never replace, and the folder helpers.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/foundation/files/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Runs FileSystem's static functions on real files, with a separate TemporaryFolder in each test.
// Success is judged by the state on disk: the content, the mode from modeOf, and the number of
// entries from entriesIn, which also reveals a temporary file left behind by an atomic write. A
// failed call returns a result that tests false and carries an Error, whose code is an errno value
// unless the caller's own producer supplied it.
Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Follows links, and gives 0 when stat fails because the struct starts zeroed.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Counts direct entries only, hidden ones included; a folder counts as one whatever it holds.
size_t entriesIn(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

TEST(FileSystemWrite, ReplacesWholeKeepingTheModeAndLeavesNoTemporary) {
    test::TemporaryFolder folder;
    fs::path file = folder / "settings.plist";

    ASSERT_TRUE(FileSystem::writeFileAtomically(file, bytesOf("first")));
    // The umask can only be read by setting it, so it is put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file gets the usual default mode: with a mask of 022 that is 0644.
    EXPECT_EQ(modeOf(file), 0666 & ~mask);

    fs::permissions(file, fs::perms(0640));
    ASSERT_TRUE(FileSystem::writeFileAtomically(file, bytesOf("second, longer")));
    EXPECT_EQ(test::readText(file), "second, longer");
    EXPECT_EQ(modeOf(file), 0640u);

    // Empty data is a valid write and leaves an empty file, not the old content.
    ASSERT_TRUE(FileSystem::writeFileAtomically(file, Bytes()));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(FileSystemWrite, StreamedWriteKeepsTheOldFileWhenTheProducerFails) {
    test::TemporaryFolder folder;
    fs::path file = folder / "settings.plist";
    test::writeText(file, "old");

    // The producer has already handed over a chunk when it fails, so the partial data must be
    // thrown away and its own error returned unchanged.
    auto failed = FileSystem::writeFileAtomically(file, [](const FileSystem::ChunkWriter& write) -> Status {
        EXPECT_TRUE(write(bytesOf("half of it")));
        return Error("Test", 7, "gave up");
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), Error("Test", 7, "gave up"));
    EXPECT_EQ(test::readText(file), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    auto written = FileSystem::writeFileAtomically(file, [](const FileSystem::ChunkWriter& write) -> Status {
        // An empty chunk in the middle must not be taken for the end of the data.
        for (const char* part : {"one, ", "", "two"}) EXPECT_TRUE(write(bytesOf(part)));
        return success();
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(test::readText(file), "one, two");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(FileSystemWrite, FailureKeepsTheOldFile) {
    test::TemporaryFolder folder;
    fs::path file = folder / "settings.plist";
    test::writeText(file, "old");

    // A write cut short by the file-size limit, in a child so the limit stays there.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal's default action would kill the child; when it is ignored, the write fails
        // with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Far less than the 100000 bytes written below, so the failure comes partway through.
        struct rlimit limit {1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The outcome travels to the parent as the exit status. _exit skips destructors and exit
        // handlers, so the child does not tear down objects that the parent still uses.
        auto written = FileSystem::writeFileAtomically(file, Bytes(100000, 'x'));
        ::_exit(!written && written.error().code == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a normal exit apart from death by a signal, for which the exit status would mean
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short write was not reported as EFBIG";
    EXPECT_EQ(test::readText(file), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    // A folder in the way of the rename, and a folder that is not there.
    fs::create_directories(folder / "taken" / "inside");
    auto overFolder = FileSystem::writeFileAtomically(folder / "taken", bytesOf("new"));
    ASSERT_FALSE(overFolder);
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
    // The two entries are settings.plist and taken, so the failed rename left no temporary file.
    EXPECT_EQ(entriesIn(folder.path()), 2u);
    auto missingFolder = FileSystem::writeFileAtomically(folder / "missing" / "x", bytesOf("new"));
    ASSERT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.error().code, ENOENT);
    EXPECT_NE(missingFolder.error().description.find("missing"), std::string::npos);
    // An atomic write does not create the missing parent folder.
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(FileSystemRead, ReadsWholeOrSaysWhy) {
    test::TemporaryFolder folder;
    Bytes big(200000);
    // The cast wraps at 256, so byte 37 is 259 - 256 = 3. The changing values expose lost or
    // shifted chunks.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    test::writeBytes(folder / "big", big);
    auto read = FileSystem::readFile(folder / "big");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, big);

    struct Case { fs::path path; size_t limit; int code; };
    // The last limit is one byte below the file's size; the check after the loop shows that a
    // limit equal to the size is enough.
    const Case cases[] = {
        {folder / "missing", FileSystem::kNoLimit, ENOENT},
        {folder.path(), FileSystem::kNoLimit, EISDIR},
        {folder / "big", 199999, EFBIG},
    };
    for (const auto& c : cases) {
        auto failed = FileSystem::readFile(c.path, c.limit);
        ASSERT_FALSE(failed) << c.path;
        EXPECT_EQ(failed.error().domain, kPOSIXErrorDomain);
        EXPECT_EQ(failed.error().code, c.code) << c.path;
    }
    EXPECT_TRUE(FileSystem::readFile(folder / "big", 200000));
}

TEST(FileSystemCopy, CopiesWholeWithModeAndNeverReplaces) {
    test::TemporaryFolder folder;
    test::writeText(folder / "source", "content");
    fs::permissions(folder / "source", fs::perms(0604));
    ASSERT_TRUE(FileSystem::copyFile(folder / "source", folder / "copy"));
    EXPECT_EQ(test::readText(folder / "copy"), "content");
    EXPECT_EQ(modeOf(folder / "copy"), 0604u);
    // The copy takes over the modification time as well as the mode.
    EXPECT_EQ(fs::last_write_time(folder / "copy"), fs::last_write_time(folder / "source"));

    test::writeText(folder / "taken", "keep");
    auto onto = FileSystem::copyFile(folder / "source", folder / "taken");
    ASSERT_FALSE(onto);
    EXPECT_EQ(onto.error().code, EEXIST);
    EXPECT_EQ(test::readText(folder / "taken"), "keep");
    EXPECT_FALSE(FileSystem::copyFile(folder.path(), folder / "folderCopy"));
    // source, copy and taken make three, so the refused folder copy created nothing.
    EXPECT_EQ(entriesIn(folder.path()), 3u);
}

TEST(FileSystemFolders, CreateTestAndRemove) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(FileSystem::createDirectories(folder / "a" / "b" / "c"));
    // Folders that already exist are a success, but a file in the way, as below, is a failure.
    ASSERT_TRUE(FileSystem::createDirectories(folder / "a" / "b"));
    EXPECT_TRUE(FileSystem::isDirectory(folder / "a" / "b" / "c"));
    test::writeText(folder / "a" / "file", "x");
    EXPECT_FALSE(FileSystem::createDirectories(folder / "a" / "file"));
    EXPECT_TRUE(FileSystem::isRegularFile(folder / "a" / "file"));
    EXPECT_FALSE(FileSystem::isDirectory(folder / "a" / "file"));

    fs::create_symlink("nowhere", folder / "dangling");
    // exists follows the link and finds no target, while entryExists looks at the link itself.
    EXPECT_FALSE(FileSystem::exists(folder / "dangling"));
    EXPECT_TRUE(FileSystem::entryExists(folder / "dangling"));
    // Removes the link although its target is missing; the next call removes a folder that is not
    // empty.
    ASSERT_TRUE(FileSystem::remove(folder / "dangling"));
    ASSERT_TRUE(FileSystem::remove(folder / "a"));
    EXPECT_FALSE(FileSystem::entryExists(folder / "a"));
    auto again = FileSystem::remove(folder / "a");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, ENOENT);
}

}  // namespace
}  // namespace ovp
