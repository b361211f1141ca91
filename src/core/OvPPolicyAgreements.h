// OvPPolicyAgreements: the one file where every tweak's policy answers are kept,
// "/User/Library/Preferences/.ovp_policy_agreements", a dictionary from a preference bundle's
// identifier to true (agreed) or false (disagreed). Tweaks in several Settings processes may
// answer at once, so an answer is a read-modify-write of its own entry under an advisory lock
// (a lock file beside it), written atomically: other bundles' answers given meanwhile stay.
//
// Thread: any (the lock is per process and per file).
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class OvPPolicyAgreements {
public:
    static constexpr const char* kAgreementsPath = "/User/Library/Preferences/.ovp_policy_agreements";

    // The answers; empty when the file is missing or unreadable.
    static Dictionary read();
    // The bundle's answer, if it gave one (an entry that reads true or not).
    static std::optional<bool> answerOf(const std::string& bundleIdentifier);
    // Stores one answer; an error when the identifier is empty or the file cannot be written.
    static Status store(const std::string& bundleIdentifier, bool agreed);
};

}  // namespace ovp
