#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {

std::vector<RegisteredVerb>& registeredVerbs() {
    static std::vector<RegisteredVerb> verbs;
    return verbs;
}

VerbRegistration::VerbRegistration(int order, VerbSetup setup) {
    registeredVerbs().push_back({order, std::move(setup)});
}

}  // namespace ovp::cli
