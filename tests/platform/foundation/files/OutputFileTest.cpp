// OutputFile and FileSystem::writeNewFile: a regular output appears whole or not at all, a
// device or FIFO is written in place and stays what it is, and a new file never replaces one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/OutputFile.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Takes OutputFile through open, write and commit, and through writeWhole, then tries
// FileSystem::writeNewFile on names already taken. For a regular file the target changes only at
// commit, and dropping the object earlier abandons what was written. bytesOf returns a view and
// not a copy, so its string must outlive the use; a temporary passed within one call expression
// does.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

size_t entriesIn(const std::filesystem::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(OutputFile, ARegularFileIsReplacedOnlyOnceComplete) {
    test::TemporaryFolder folder;
    const auto path = folder / "out";
    test::writeText(path, "old");
    ::chmod(path.c_str(), 0640);
    {
        auto file = OutputFile::open(path);
        ASSERT_TRUE(file);
        EXPECT_FALSE((*file)->writesInPlace());
        ASSERT_TRUE((*file)->write(bytesOf("new ")));
        // The write has succeeded, yet the target still reads as before because nothing is
        // committed.
        EXPECT_EQ(test::readText(path), "old");
        // Dropped without commit: the old file stays, and no temporary file either.
    }
    EXPECT_EQ(test::readText(path), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    auto file = OutputFile::open(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE((*file)->write(bytesOf("new ")));
    ASSERT_TRUE((*file)->write(bytesOf("text")));
    ASSERT_TRUE((*file)->commit());
    EXPECT_EQ(test::readText(path), "new text");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The replacement takes over the mode of the file it replaces.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(OutputFile, ADeviceOrFifoIsWrittenInPlaceAndAFolderRefused) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(OutputFile::writeWhole("/dev/null", bytesOf("gone")));
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buffer[64];
        // read returns 0 only after the last writer has closed, so the loop also depends on
        // writeWhole closing the FIFO.
        for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) read.append(buffer, count);
        ::close(fd);
    });
    // EXPECT and not ASSERT: returning here would destroy a thread that is still joinable, which
    // terminates the process.
    EXPECT_TRUE(OutputFile::writeWhole(fifo, bytesOf("through the pipe")));
    reader.join();
    EXPECT_EQ(read, "through the pipe");
    // lstat shows that the entry is still the FIFO and was not replaced by a regular file.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    auto refused = OutputFile::open(folder.path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EISDIR);
}

TEST(FileSystemWriteNewFile, NeverReplacesWhatIsThere) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(FileSystem::writeNewFile(folder / "a", bytesOf("first")));
    auto again = FileSystem::writeNewFile(folder / "a", bytesOf("second"));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, EEXIST);
    EXPECT_EQ(test::readText(folder / "a"), "first");
    // A link counts as taken even though its target does not exist.
    std::filesystem::create_symlink(folder / "nowhere", folder / "link");
    EXPECT_FALSE(FileSystem::writeNewFile(folder / "link", bytesOf("x")));
    // Only a and link are there, so nothing was created through the link at nowhere.
    EXPECT_EQ(entriesIn(folder.path()), 2u);
}

}  // namespace
}  // namespace ovp
