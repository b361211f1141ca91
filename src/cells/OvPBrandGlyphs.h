// OvPBrandGlyphs: the GitHub and Twitter brand marks that developer rows show at their right
// edge, drawn into a transparent picture of the asked size at the screen's scale. The GitHub
// mark is the round mark with the cat cut out (even-odd fill, near-black 0.085/0.084/0.078);
// the Twitter mark is the bird in its blue (0.114/0.631/0.949). Outlines are kept in unit
// coordinates and scaled to the size.
//
// Each developer cell class keeps the first picture it was given for the rest of the process
// (Cache), whatever size later calls ask for.
// Threads: the main thread (cells are made there).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIImage;

class OvPBrandGlyphs {
public:
    static std::shared_ptr<UIImage> drawGitHub(CGSize size);
    static std::shared_ptr<UIImage> drawTwitter(CGSize size);

    // One class's kept glyphs: the first picture drawn per mark.
    class Cache {
    public:
        std::shared_ptr<UIImage> github(CGSize size);
        std::shared_ptr<UIImage> twitter(CGSize size);

    private:
        std::shared_ptr<UIImage> github_;
        std::shared_ptr<UIImage> twitter_;
    };
};

}  // namespace ovp
