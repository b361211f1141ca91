// OvPFileManager: the library's file steps on top of the platform's FileManager.
#include "src/services/OvPFileManager.h"

#include <cstdint>
#include <string>

#include "platform/foundation/files/FileManager.h"
#include "platform/foundation/files/PathUtilities.h"

namespace ovp {
namespace {

// Keeps the error of the last step that failed.
class StepErrors {
public:
    // The reset matters because record() moves the error out, which leaves the optional engaged
    // but hollow. Without it, the next step that succeeds would be recorded as a failure. Each
    // slot has to be recorded before the next one is taken, since all steps share it.
    std::optional<Error>* slot() {
        step_.reset();
        return &step_;
    }
    void record() {
        if (step_) last_ = std::move(step_);
    }
    // Assigns even when no step failed, so an error the caller's slot held from earlier use is
    // cleared.
    void deliver(std::optional<Error>* error) {
        if (error) *error = std::move(last_);
    }

private:
    std::optional<Error> step_;
    std::optional<Error> last_;
};

}  // namespace

void OvPFileManager::setPermissions(const Value& permissions, std::string_view path, std::optional<Error>* error) {
    FileManager& manager = FileManager::defaultManager();
    StepErrors errors;
    auto attributes = manager.attributesOfItemAtPath(path, errors.slot());
    errors.record();
    // When the attributes cannot be read, the write still goes ahead with a set that holds only
    // the permissions.
    Dictionary updated = attributes ? std::move(*attributes) : Dictionary();
    updated.set(NSFilePosixPermissions, static_cast<int16_t>(permissions.integerValue()));
    manager.setAttributes(updated, path, errors.slot());
    errors.record();
    errors.deliver(error);
}

void OvPFileManager::copyFileAtPath(std::string_view source, std::string_view destination, bool replaceExisting,
                                    std::optional<Error>* error) {
    FileManager& manager = FileManager::defaultManager();
    StepErrors errors;
    std::string folder = PathUtilities::stringByDeletingLastPathComponent(destination);
    // Removal is tried only when the folder was already there, because in a folder just created no
    // old destination can exist.
    if (!manager.fileExistsAtPath(folder)) {
        manager.createDirectoryAtPath(folder, true, nullptr, errors.slot());
        errors.record();
    } else if (replaceExisting && manager.fileExistsAtPath(destination)) {
        manager.removeItemAtPath(destination, errors.slot());
        errors.record();
    }
    manager.copyItemAtPath(source, destination, errors.slot());
    errors.record();
    // The nested call writes its own last error into this slot, so if both the copy and the mode
    // step fail, the caller gets the mode step's error.
    setPermissions(kCopiedFilePermissions, destination, errors.slot());
    errors.record();
    errors.deliver(error);
}

void OvPFileManager::createDirectoryAtPath(std::string_view path, bool removeLastPathComponent,
                                           std::optional<Error>* error) {
    FileManager& manager = FileManager::defaultManager();
    StepErrors errors;
    std::string folder =
        removeLastPathComponent ? PathUtilities::stringByDeletingLastPathComponent(path) : std::string(path);
    if (!manager.fileExistsAtPath(folder)) {
        manager.createDirectoryAtPath(folder, true, nullptr, errors.slot());
        errors.record();
    }
    // Only the final folder gets the mode; parents created on the way keep the one they were
    // created with.
    setPermissions(kCreatedDirectoryPermissions, folder, errors.slot());
    errors.record();
    errors.deliver(error);
}

void OvPFileManager::removeFileAtPath(std::string_view path, std::optional<Error>* error) {
    StepErrors errors;
    FileManager::defaultManager().removeItemAtPath(path, errors.slot());
    errors.record();
    errors.deliver(error);
}

bool OvPFileManager::fileOrDirectoryExists(std::string_view path) {
    return FileManager::defaultManager().fileExistsAtPath(path);
}

}  // namespace ovp
