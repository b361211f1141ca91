// Developer account addresses and avatar cache names (see the header).
#include "src/cells/OvPDeveloperLinks.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/net/Url.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIImageView.h"

namespace ovp {

// Turns an account type and a user name into a profile address and an avatar address, and names
// the file an avatar is cached under. setupForType drives the address path: addressesFor joins a
// copy of the process-wide service bases with the name, and each result has to parse before it is
// used. The bases are shared state behind one mutex; cache naming and the brand mark view do not
// touch them.
const char* const kGitHubAvatar = ".png";
const char* const kTwitterAvatar = "/profile_image?size=original";
const char* const kOvPDevCellID = "OvPDeveloperCell";

namespace {

std::mutex& basesMutex() {
    static std::mutex mutex;
    return mutex;
}

// The reference leads to shared state, so basesMutex must be held for as long as it is used.
OvPDeveloperLinks::ServiceBases& bases() {
    static OvPDeveloperLinks::ServiceBases current;
    return current;
}

}  // namespace

int64_t urlTypeForString(const std::optional<std::string>& provider) {
    if (!provider) return OvPDeveloperLinks::kGitHub;
    std::string lower = *provider;
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "twitter") return OvPDeveloperLinks::kTwitter;
    return OvPDeveloperLinks::kGitHub;
}

OvPDeveloperLinks::ServiceBases OvPDeveloperLinks::serviceBases() {
    std::lock_guard lock(basesMutex());
    // The copy is made before the lock is released, so callers can read it without locking.
    return bases();
}

void OvPDeveloperLinks::setServiceBases(const ServiceBases& next) {
    std::lock_guard lock(basesMutex());
    bases() = next;
}

// Takes no lock of its own: setServiceBases does, and a std::mutex must not be locked twice by one
// thread.
void OvPDeveloperLinks::resetServiceBases() { setServiceBases(ServiceBases{}); }

// With GitHub base B and the name "someuser" the pair is B/someuser and B/someuser.png.
std::optional<OvPDeveloperLinks::Addresses> OvPDeveloperLinks::addressesFor(int64_t urlType,
                                                                            const std::optional<std::string>& username) {
    if (!username) return std::nullopt;
    const ServiceBases current = serviceBases();
    Addresses out;
    if (urlType == kGitHub) {
        out.profile = current.github + "/" + *username;
        out.avatar = out.profile + kGitHubAvatar;
    } else if (urlType == kTwitter) {
        out.profile = current.twitter + "/" + *username;
        out.avatar = out.profile + kTwitterAvatar;
    } else {
        // Reached with a type other than the two constants, which urlTypeForString does not
        // return. This profile leaves the user name out; the avatar alone carries it.
        out.profile = current.encyclopedia + "/wiki/Special:Random";
        out.avatar = current.placeholder + "/avatar/180/" + *username;
    }
    return out;
}

bool OvPDeveloperLinks::isSafeFileNamePart(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    // Two dots in a row are refused anywhere, so "a.b" passes and "a..b" does not.
    return name.find("..") == std::string_view::npos;
}

std::optional<std::string> OvPDeveloperLinks::avatarCachePath(const std::string& cacheDirectory,
                                                              std::string_view provider, std::string_view username) {
    if (!isSafeFileNamePart(provider) || !isSafeFileNamePart(username)) return std::nullopt;
    return cacheDirectory + "/" + std::string(provider) + "_" + std::string(username) + ".png";
}

std::optional<std::string> OvPDeveloperLinks::setupForType(PSSpecifier& specifier, int64_t urlType,
                                                           const std::optional<std::string>& username) {
    auto addresses = addressesFor(urlType, username);
    if (!addresses) {
        // Removed rather than left alone, so the row cannot keep an address set earlier.
        specifier.removePropertyForKey("url");
        return std::nullopt;
    }
    // An address that does not parse is no address: neither `url` nor the avatar is kept.
    if (Url::URLWithString(addresses->profile)) {
        specifier.setProperty(Value(addresses->profile), "url");
    } else {
        specifier.removePropertyForKey("url");
    }
    // Checked apart from the profile, since the fallback avatar is built from a different base.
    if (!Url::URLWithString(addresses->avatar)) return std::nullopt;
    return addresses->avatar;
}

std::shared_ptr<UIView> OvPDeveloperLinks::brandAccessory(const std::shared_ptr<UIImage>& glyph) {
    if (!glyph) return nullptr;
    auto view = std::make_shared<UIImageView>();
    view->initWithImage(glyph);
    const CGSize size = glyph->size();
    view->setFrame({-8, 0, size.width, size.height});
    return view;
}

}  // namespace ovp
