// PreviewServices: see the header.
#include "tools/ovp/preview/PreviewServices.h"

#include "platform/foundation/net/Url.h"
#include "src/services/OvPServiceSettings.h"

namespace ovp::preview {

bool PreviewServices::usePasteServer(const std::string& server) {
    auto url = Url::URLWithString(server);
    if (!url || !url->isWebURL()) return false;
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Changes a copy of the current settings, so the other services keep theirs.
    OvPServiceSettings settings = OvPServiceSettings::current();
    settings.pasteServiceBaseURL = base;
    OvPServiceSettings::setCurrent(settings);
    return true;
}

}  // namespace ovp::preview
