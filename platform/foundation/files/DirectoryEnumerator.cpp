// DirectoryEnumerator: a depth-first folder walk that never follows links.
#include "platform/foundation/files/DirectoryEnumerator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ovp {

// Keeps a stack of sorted name lists, one for each folder on the way down, and gives one path per
// call. A folder just given is only noted in pendingFolder_ and is opened by the following
// nextObject, so skipDescendants works only between the two calls.
DirectoryEnumerator::DirectoryEnumerator(std::filesystem::path hostFolder) : top_(std::move(hostFolder)) {
    enter("");
}

void DirectoryEnumerator::enter(const std::string& relative) {
    std::filesystem::path folder = relative.empty() ? top_ : top_ / relative;
    DIR* stream = ::opendir(folder.c_str());
    // Nothing is pushed for a folder that cannot be opened, so the walk goes on with its next
    // sibling.
    if (!stream) return;
    Folder entry{relative, {}, 0};
    while (struct dirent* item = ::readdir(stream)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        entry.names.emplace_back(item->d_name);
    }
    ::closedir(stream);
    std::sort(entry.names.begin(), entry.names.end());
    stack_.push_back(std::move(entry));
}

std::optional<std::string> DirectoryEnumerator::nextObject() {
    if (pendingFolder_) {
        std::string folder = std::move(*pendingFolder_);
        pendingFolder_.reset();
        enter(folder);
    }
    while (!stack_.empty()) {
        Folder& folder = stack_.back();
        if (folder.next == folder.names.size()) {
            stack_.pop_back();
            continue;
        }
        const std::string& name = folder.names[folder.next++];
        std::string relative = folder.prefix.empty() ? name : folder.prefix + "/" + name;
        // One list is open per level, so the stack's size is the depth: for "a/b" the lists of the
        // top and of "a" give 2.
        lastLevel_ = stack_.size();
        struct stat info {};
        if (::lstat((top_ / relative).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) pendingFolder_ = relative;
        return relative;
    }
    lastLevel_ = 0;
    return std::nullopt;
}

void DirectoryEnumerator::skipDescendants() {
    pendingFolder_.reset();
}

}  // namespace ovp
