// OvPProcessManager: output collected whole (several hundred kilobytes without a stall),
// standard error mixed in order, arguments passed one by one, standard input at its end,
// programs that cannot start, non-UTF-8 output, and a completion called exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/foundation/process/FileHandle.h"
#include "platform/foundation/process/Pipe.h"
#include "src/services/OvPProcessManager.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Starts real programs, mostly /bin/sh with short scripts, and checks what OvPProcessManager
// collects from them as bytes, as text or through a completion. The helper puts "sh" after the
// script because the shell takes that argument as $0, so the extra arguments begin at $1. An empty
// optional means that there was no usable output, which the tests keep apart from a program that
// ran and printed nothing.
std::optional<std::string> runShell(const std::string& script, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments{"-c", script, "sh"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return OvPProcessManager::stringFromProcessAtPath("/bin/sh", nullptr, arguments);
}

TEST(OvPProcessManager, ArgumentsReachTheProgramUnchanged) {
    const std::vector<std::string> arguments{"a b", "it's", "\"quoted\"", "", "back\\slash", "$HOME", "*", "; ls"};
    // printf repeats its format for each argument, so the brackets show where one ends and the
    // next begins, and the empty argument appears as []. Had a shell read the arguments again,
    // $HOME, * and "; ls" would have changed.
    auto output = runShell("printf '[%s]' \"$@\"", arguments);
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "[a b][it's][\"quoted\"][][back\\slash][$HOME][*][; ls]");
}

TEST(OvPProcessManager, CollectsOutputAndErrorInOrder) {
    struct Case { std::string script; std::string expected; };
    // The first case keeps its order only if both streams go into the same pipe. The cat case
    // would never return if standard input stayed open. The octal bytes 303 251 are the UTF-8 form
    // of an accented e and must come through undamaged.
    const Case cases[] = {
        {"printf one; printf two >&2; printf three", "onetwothree"},
        {"printf partial; exit 3", "partial"},  // a failing status is no failure
        {"cat; printf done", "done"},           // standard input is at its end at once
        {"true", ""},
        {"printf '\\303\\251t\\303\\251'", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        auto output = runShell(c.script);
        ASSERT_TRUE(output) << c.script;
        EXPECT_EQ(*output, c.expected) << c.script;
    }
}

TEST(OvPProcessManager, ReadsSeveralHundredKilobytesWhole) {
    // 400 KB on standard output, then 300 KB on standard error, far more than a pipe holds.
    auto output = runShell("head -c 400000 /dev/zero | tr '\\0' o; head -c 300000 /dev/zero | tr '\\0' e >&2");
    ASSERT_TRUE(output);
    ASSERT_EQ(output->size(), 700000u);
    // The first byte that is not an o is at 400000, and from there on nothing but e follows, so no
    // byte is lost or out of place.
    EXPECT_EQ(output->find_first_not_of('o'), 400000u);
    EXPECT_EQ(output->find_first_not_of('e', 400000), std::string::npos);
}

TEST(OvPProcessManager, ProgramsThatCannotStartGiveNothing) {
    test::TemporaryFolder folder;
    test::writeText(folder / "script", "#!/bin/sh\nprintf hi\n");  // not executable
    // Three ways to fail: no such file, a file without its execute bit, and a folder.
    const std::string paths[] = {"/nonexistent/ovp-program", (folder / "script").string(), folder.path().string()};
    for (const auto& path : paths) {
        EXPECT_FALSE(OvPProcessManager::dataFromProcessAtPath(path, nullptr, {})) << path;
        EXPECT_FALSE(OvPProcessManager::stringFromProcessAtPath(path, nullptr, {"-l"})) << path;
        bool called = false;
        // The completion belongs to a task that ran, so a failed start must not call it.
        OvPProcessManager::resultFromProcessAtPath(path, nullptr, {}, [&](const std::shared_ptr<Task>&) { called = true; });
        EXPECT_FALSE(called) << path;
    }
}

TEST(OvPProcessManager, NonUtf8OutputIsDataButNoString) {
    const std::vector<std::string> arguments{"-c", "printf 'ok\\377'"};
    auto data = OvPProcessManager::dataFromProcessAtPath("/bin/sh", nullptr, arguments);
    ASSERT_TRUE(data);
    // The byte 0xFF never occurs in valid UTF-8. The data call returns it as it is, while the
    // string call gives nothing at all rather than a shortened "ok".
    EXPECT_EQ(*data, (Bytes{'o', 'k', 0xFF}));
    EXPECT_FALSE(OvPProcessManager::stringFromProcessAtPath("/bin/sh", nullptr, arguments));
}

TEST(OvPProcessManager, GivenHandleIsTheOutputAndErrorsAreDropped) {
    // Reading the null device ends at once, so the text is present but empty, and the error text
    // does not turn up in it.
    auto output = OvPProcessManager::stringFromProcessAtPath("/bin/sh", FileHandle::fileHandleWithNullDevice(),
                                                             {"-c", "printf out; printf err >&2"});
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "");
    // A handle that cannot be read back is no output, rather than an empty one.
    auto pipe = Pipe::pipe();
    ASSERT_TRUE(pipe);
    EXPECT_FALSE(OvPProcessManager::dataFromProcessAtPath("/bin/sh", pipe->fileHandleForWriting(), {"-c", "true"}));
}

TEST(OvPProcessManager, CompletionRunsOnceWithTheFinishedTask) {
    std::atomic<int> calls{0};
    int status = -1;
    bool running = true;
    Bytes output;
    // The lambda writes to local variables that are checked right after the call, so the
    // completion has to run before this call returns.
    OvPProcessManager::resultFromProcessAtPath(
        "/bin/sh", nullptr, {"-c", "head -c 300000 /dev/zero | tr '\\0' x; printf end >&2; exit 4"},
        [&](const std::shared_ptr<Task>& task) {
            ++calls;
            status = task->terminationStatus();
            running = task->isRunning();
            // std::get throws if the task's output is not a pipe, so this also checks that a null
            // handle argument leads to one.
            auto pipe = std::get<std::shared_ptr<Pipe>>(task->standardOutput());
            // The output can still be read after the program's end: 300000 bytes of x plus the
            // three of "end" from standard error.
            output = pipe->fileHandleForReading()->readDataToEndOfFile();
        });
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(status, 4);
    EXPECT_FALSE(running);
    ASSERT_EQ(output.size(), 300003u);
    EXPECT_EQ(std::string(output.end() - 3, output.end()), "end");
}

}  // namespace
}  // namespace ovp
