// Task, Pipe and FileHandle: starting programs without a shell, their standard channels,
// how they ended, and a termination handler that runs exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/foundation/process/FileHandle.h"
#include "platform/foundation/process/Pipe.h"
#include "platform/foundation/process/Task.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Starts small real programs and checks what the host sees of them: whether they start, how they
// end and what passes through their channels. The shell helper makes a task that runs a script in
// /bin/sh, and each test sets channels and handler on the task before launching it. Where output
// is wanted, the pipe is read to its end before the wait, so a child blocked on a full pipe cannot
// hold up the test. textOf turns the bytes read into text that can be compared.
std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::shared_ptr<Task> shell(const std::string& script) {
    auto task = Task::create();
    task->setLaunchPath("/bin/sh");
    task->setArguments({"-c", script});
    return task;
}

TEST(Task, ReportsHowTheProgramEnded) {
    struct Case { std::string script; Task::TerminationReason reason; int status; };
    // The reason decides how the status reads: an exit code for Exit, a signal number for
    // UncaughtSignal. In the last script $$ is the shell's own process id, so the shell ends
    // itself with SIGTERM, which is 15.
    const Case cases[] = {
        {"exit 0", Task::TerminationReason::Exit, 0},
        {"exit 7", Task::TerminationReason::Exit, 7},
        {"kill -TERM $$", Task::TerminationReason::UncaughtSignal, 15},
    };
    for (const auto& c : cases) {
        auto task = shell(c.script);
        EXPECT_FALSE(task->isRunning());
        ASSERT_TRUE(task->launch()) << c.script;
        EXPECT_GT(task->processIdentifier(), 0);
        task->waitUntilExit();
        EXPECT_FALSE(task->isRunning());
        EXPECT_EQ(task->terminationReason(), c.reason) << c.script;
        EXPECT_EQ(task->terminationStatus(), c.status) << c.script;
    }
}

TEST(Task, TerminationHandlerRunsOnceBeforeWaitReturns) {
    auto task = shell("exit 3");
    // Atomic, so the values hold whichever thread runs the handler. The start value -1 means the
    // handler never ran, and -2 below means it ran while the task still counted as running.
    std::atomic<int> calls{0};
    std::atomic<int> statusSeen{-1};
    // The handler captures locals by reference, so it has to be finished before the test returns.
    // The wait after the launch guarantees that.
    task->setTerminationHandler([&](const std::shared_ptr<Task>& finished) {
        finished->waitUntilExit();  // from inside the handler: returns at once
        statusSeen = finished->isRunning() ? -2 : finished->terminationStatus();
        ++calls;
    });
    ASSERT_TRUE(task->launch());
    task->waitUntilExit();
    // A second wait returns as well and must not run the handler again, which the count of 1
    // confirms.
    task->waitUntilExit();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(statusSeen.load(), 3);
    // The task lets go of the handler once it has run, and with it whatever the handler captured.
    EXPECT_FALSE(task->terminationHandler());
}

TEST(Task, RefusesWhatCannotStart) {
    test::TemporaryFolder folder;
    test::writeText(folder / "script", "#!/bin/sh\necho hi\n");  // not executable
    // An empty path, a missing file, a file without the execute bit and a directory.
    const std::string paths[] = {"", "/nonexistent/ovp-program", (folder / "script").string(), folder.path().string()};
    for (const auto& path : paths) {
        auto task = Task::create();
        task->setLaunchPath(path);
        bool called = false;
        task->setTerminationHandler([&](const std::shared_ptr<Task>&) { called = true; });
        auto launched = task->launch();
        ASSERT_FALSE(launched) << path;
        EXPECT_NE(launched.error().description.find(path), std::string::npos);
        // Waiting for a task that never started returns instead of blocking, and the handler stays
        // silent.
        task->waitUntilExit();
        EXPECT_FALSE(called);
    }
    auto nul = shell("exit 0");
    // The length 7 keeps the NUL inside the argument. Program arguments end at the first NUL, so
    // the child would see only "exit"; the launch is refused rather than the text cut short.
    nul->setArguments({"-c", std::string("exit\0 1", 7)});
    EXPECT_FALSE(nul->launch());

    auto twice = shell("exit 0");
    ASSERT_TRUE(twice->launch());
    // A task object starts one program only; the refused second launch leaves the first one to be
    // waited for as usual.
    EXPECT_FALSE(twice->launch());
    twice->waitUntilExit();
}

TEST(Task, ChannelsArePipesAndHandles) {
    auto input = Pipe::pipe();
    auto output = Pipe::pipe();
    ASSERT_TRUE(input && output);
    auto task = shell("cat; printf ' err' >&2");
    task->setStandardInput(input);
    task->setStandardOutput(output);
    task->setStandardError(output);
    ASSERT_TRUE(task->launch());
    // The host's copies of the child's ends are closed by the launch.
    EXPECT_EQ(input->fileHandleForReading()->fileDescriptor(), -1);
    EXPECT_EQ(output->fileHandleForWriting()->fileDescriptor(), -1);
    const std::string text = "from the host";
    ASSERT_TRUE(input->fileHandleForWriting()->writeData(Bytes(text.begin(), text.end())));
    // cat ends only at end of file, so without this close the script would never reach printf and
    // the read below would not return.
    input->fileHandleForWriting()->closeFile();
    EXPECT_EQ(textOf(output->fileHandleForReading()->readDataToEndOfFile()), "from the host err");
    task->waitUntilExit();

    auto quiet = shell("printf lost; cat");
    // The null device gives end of file at once, so cat finishes without any input and its status
    // 0 becomes the script's.
    quiet->setStandardInput(FileHandle::fileHandleWithNullDevice());
    quiet->setStandardOutput(FileHandle::fileHandleWithNullDevice());
    ASSERT_TRUE(quiet->launch());
    quiet->waitUntilExit();
    EXPECT_EQ(quiet->terminationStatus(), 0);

    auto closed = std::make_shared<FileHandle>(-1, false);
    auto refused = shell("exit 0");
    refused->setStandardOutput(closed);
    EXPECT_FALSE(refused->launch());
}

TEST(FileHandle, BufferedBytesComeFirst) {
    auto pipe = Pipe::pipe();
    ASSERT_TRUE(pipe);
    ASSERT_TRUE(pipe->fileHandleForWriting()->writeData(Bytes{'a', 'b'}));
    pipe->fileHandleForWriting()->closeFile();
    // This moves the pipe's content into the handle. The first availableData then hands out "ab"
    // and the second is empty, which marks the end.
    ASSERT_TRUE(pipe->fileHandleForReading()->bufferToEndOfFile());
    EXPECT_EQ(textOf(pipe->fileHandleForReading()->availableData()), "ab");
    EXPECT_TRUE(pipe->fileHandleForReading()->availableData().empty());
    EXPECT_TRUE(FileHandle::fileHandleWithNullDevice()->readDataToEndOfFile().empty());
    // A handle without a descriptor reports an error here, unlike the null device above, whose
    // empty result is a valid read.
    EXPECT_FALSE(std::make_shared<FileHandle>(-1, false)->readDataToEndOfFileAndReturnError());
}

}  // namespace
}  // namespace ovp
