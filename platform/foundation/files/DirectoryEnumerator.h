// DirectoryEnumerator: the NSDirectoryEnumerator stand-in, a depth-first walk of a folder
// tree giving each item's path relative to the folder ("a", "a/b.plist", ...). A folder's
// entries come in byte order, each folder before what it holds. Symbolic links are listed
// but never entered, so the walk cannot loop or leave the tree; folders that cannot be read
// are listed and skipped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ovp {

class DirectoryEnumerator {
public:
    // Walks the tree under a HOST folder (FileManager::enumeratorAtPath maps device paths).
    explicit DirectoryEnumerator(std::filesystem::path hostFolder);

    // The next relative path, or nothing at the end.
    std::optional<std::string> nextObject();
    // Do not enter the folder that nextObject just gave.
    void skipDescendants();
    // How deep the last item is: 1 for an entry of the folder itself.
    size_t level() const { return lastLevel_; }

private:
    struct Folder {
        std::string prefix;  // relative path of the folder, "" for the top
        std::vector<std::string> names;
        size_t next = 0;
    };
    void enter(const std::string& relative);

    std::filesystem::path top_;
    std::vector<Folder> stack_;
    std::optional<std::string> pendingFolder_;  // the last item, when it is a folder to enter
    size_t lastLevel_ = 0;
};

}  // namespace ovp
