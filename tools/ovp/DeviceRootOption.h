// The `--root DIR` option of the verbs that open a bundle on a device root (`ovp page`,
// `ovp set`): the folder becomes the process's device root, and is created (with the folders
// above it) when it does not exist yet, which the verb says in one "note:" line on stderr.
// Something else at that path, or a folder that cannot be made, is the verb's error.
#pragma once

#include <string>

namespace ovp::cli {

// Throws CommandError("<verb>: ...") when the folder cannot be used. An empty folder name
// keeps the default root.
void useDeviceRoot(const std::string& verb, const std::string& folder);

}  // namespace ovp::cli
