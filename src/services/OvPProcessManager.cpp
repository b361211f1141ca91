// OvPProcessManager: one Task per call, its output pipe emptied on the calling thread while
// the program runs.
#include "src/services/OvPProcessManager.h"

#include <string_view>
#include <utility>

#include "platform/foundation/process/Pipe.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {
namespace {

enum class Output { Return, KeepInPipe };

// Blocks until the program has ended. The exit status is not looked at: output of a program that
// failed is returned like any other, and nothing comes back only when the pipe, the launch or the
// read fails, or when the output stays in the pipe.
std::optional<Bytes> run(const std::string& path, const std::shared_ptr<FileHandle>& handle,
                         const std::vector<std::string>& arguments, OvPProcessManager::Completion completion,
                         Output output) {
    auto task = Task::create();
    auto pipe = Pipe::pipe();
    if (!pipe) return std::nullopt;
    task->setLaunchPath(path);
    task->setArguments(arguments);
    // A program that reads its input gets end of file at once instead of waiting for input.
    task->setStandardInput(FileHandle::fileHandleWithNullDevice());
    if (handle) {
        task->setStandardOutput(handle);
    } else {
        task->setStandardOutput(pipe);
    }
    // With a handle the pipe carries the error text alone; without one it carries output and
    // errors mixed.
    task->setStandardError(pipe);
    // Set before the launch, since a short program could end before a handler set afterwards is in
    // place.
    if (completion) task->setTerminationHandler(std::move(completion));
    if (!task->launch()) return std::nullopt;

    // Reading to the pipe's end is what keeps the program from blocking on a full pipe; the
    // end comes when the program (and anything it started that kept the pipe) is done.
    const auto& reading = pipe->fileHandleForReading();
    if (handle) {
        (void)reading->readDataToEndOfFile();  // the error text, dropped
        task->waitUntilExit();
        auto data = handle->readDataToEndOfFileAndReturnError();
        if (!data) return std::nullopt;
        return std::move(data).value();
    }
    // Reached only without a handle; with one, the branch above has returned and this choice has
    // no effect.
    if (output == Output::KeepInPipe) {
        (void)reading->bufferToEndOfFile();
        task->waitUntilExit();
        return std::nullopt;
    }
    auto data = reading->readDataToEndOfFileAndReturnError();
    task->waitUntilExit();
    // Checked after the wait, so a failed read does not leave the program running behind the
    // caller.
    if (!data) return std::nullopt;
    return std::move(data).value();
}

}  // namespace

std::optional<Bytes> OvPProcessManager::dataFromProcessAtPath(const std::string& path,
                                                              const std::shared_ptr<FileHandle>& handle,
                                                              const std::vector<std::string>& arguments) {
    return run(path, handle, arguments, nullptr, Output::Return);
}

std::optional<std::string> OvPProcessManager::stringFromProcessAtPath(const std::string& path,
                                                                      const std::shared_ptr<FileHandle>& handle,
                                                                      const std::vector<std::string>& arguments) {
    auto data = dataFromProcessAtPath(path, handle, arguments);
    if (!data) return std::nullopt;
    std::string text(data->begin(), data->end());
    // One invalid byte costs the whole text; callers that can live with replacements take the
    // bytes from dataFromProcessAtPath instead.
    if (!UnicodeText::isValidUtf8(text)) return std::nullopt;
    return text;
}

void OvPProcessManager::resultFromProcessAtPath(const std::string& path, const std::shared_ptr<FileHandle>& handle,
                                                const std::vector<std::string>& arguments, Completion completion) {
    (void)run(path, handle, arguments, std::move(completion), Output::KeepInPipe);
}

}  // namespace ovp
