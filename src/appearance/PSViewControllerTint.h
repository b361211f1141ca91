// PSViewController(Tint): the page tint of every settings page. A page's tint comes from its
// own specifier's `tintColor` or from the global tint its bundle declares once in
// "globals.plist" ("globalTintColor"); switching it on colours the navigation bar two
// controllers up, the switches, tables, text fields and segmented controls of pages of the
// page's class, every alert, and the page's own view; switching it off hands all of that but
// the page's own view back to the platform's colours.
//
// The tint is kept in the page's associated values under "ovp_tintColor". The operations are
// also methods of the runtime class "PSViewController" ("ovp_tintColor", "setOvp_tintColor:",
// "ovp_globalTintColor", "setTintEnabled:"), so every page class answers them by name.
#pragma once

#include <memory>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/drawing/UIColor.h"

namespace ovp {

class PSViewControllerTint {
public:
    // The associated-value key of the page tint.
    static constexpr const char* kTintColorKey = "ovp_tintColor";
    // The global settings resource and its one key.
    static constexpr const char* kGlobalsResource = "globals";
    static constexpr const char* kGlobalTintColorKey = "globalTintColor";

    static std::shared_ptr<UIColor> ovp_tintColor(const PSViewController& page);
    // A null colour clears the tint.
    static void setOvp_tintColor(PSViewController& page, const std::shared_ptr<UIColor>& color);
    // The colour of "globalTintColor" in the globals of the page's own bundle, else its parent
    // controller's; null when there is no bundle, file, dictionary or key.
    static std::shared_ptr<UIColor> ovp_globalTintColor(const PSViewController& page);
    // Resolves an absent tint (specifier first, then the parent's bundle, then the page's own),
    // then applies the tint when `enabled` and present, else clears what applying sets.
    static void setTintEnabled(PSViewController& page, bool enabled);
};

}  // namespace ovp
