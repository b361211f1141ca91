// PreviewServices: points the library's support services at servers of one's own, so that a
// preview can run offline and tests can watch what is sent: the paste service that tweak
// lists are uploaded to (`ovp preview --paste-server URL`). The rest of the service settings
// keep their defaults.
//
// Process-wide; set before the session opens.
#pragma once

#include <string>

namespace ovp::preview {

class PreviewServices {
public:
    // New pastes go to <server>/paste/new. False for an address that is no http(s) address.
    static bool usePasteServer(const std::string& server);
};

}  // namespace ovp::preview
