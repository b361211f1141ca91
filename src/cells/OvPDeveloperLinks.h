// OvPDeveloperLinks: the addresses of a developer account that both developer cells build:
// the profile page (the row's `url`, opened by a tap and shown by a firm press) and the
// avatar picture (downloaded once into the avatar cache). Also the account types, the
// exported suffix constants, urlTypeForString, and the avatar cache file names.
//
// The four outside services (GitHub, Twitter, an encyclopedia's random article, an avatar
// placeholder service) are settings of the process, so that tests and an offline preview can
// point them at a local server (setServiceBases). User names go into the addresses unchanged.
//
// Threads: the bases are read on the main thread when a cell is made and set before pages
// open (by a host or a test); they are guarded all the same.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ovp {

class PSSpecifier;
class UIImage;
class UIView;

// Suffixes that turn a profile address into its avatar address, and the reuse identifier of
// OvPDeveloperCell (exported constants of the library).
extern const char* const kGitHubAvatar;
extern const char* const kTwitterAvatar;
extern const char* const kOvPDevCellID;

// Account type of a provider name: "github" (any case) 0, "twitter" 1, anything else 0.
int64_t urlTypeForString(const std::optional<std::string>& provider);

class OvPDeveloperLinks {
public:
    static constexpr int64_t kGitHub = 0;
    static constexpr int64_t kTwitter = 1;

    struct ServiceBases {
        std::string github = "https://github.com";
        std::string twitter = "https://twitter.com";
        std::string encyclopedia = "https://en.wikipedia.org";
        std::string placeholder = "http://avatars.adorable.io";
    };
    static ServiceBases serviceBases();
    static void setServiceBases(const ServiceBases& bases);
    // Back to the real services.
    static void resetServiceBases();

    struct Addresses {
        std::string profile;  // the row's `url`
        std::string avatar;   // the picture's address
    };
    // The addresses for an account; nothing without a user name.
    static std::optional<Addresses> addressesFor(int64_t urlType, const std::optional<std::string>& username);

    // The avatar cache file "<cache>/<provider>_<username>.png", or nothing when either name
    // is empty or could leave the cache folder ("/", "..", a NUL).
    static std::optional<std::string> avatarCachePath(const std::string& cacheDirectory, std::string_view provider,
                                                      std::string_view username);
    // Whether a name may stand in a cache file name.
    static bool isSafeFileNamePart(std::string_view name);

    // setupForType of both developer cells: writes the profile address into the row's `url`
    // (removed without a user name) and gives the avatar address, when it parses as an address.
    static std::optional<std::string> setupForType(PSSpecifier& specifier, int64_t urlType,
                                                   const std::optional<std::string>& username);
    // setupAccessory of both: the brand mark in an image view at (-8, 0), or nothing for the
    // fallback services.
    static std::shared_ptr<UIView> brandAccessory(const std::shared_ptr<UIImage>& glyph);
};

}  // namespace ovp
