// The row showing a package's installed version (see the header).
#include "src/cells/OvPVersionCell.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIGraphicsImageRenderer.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/drawing/CGContext.h"
#include "platform/ui/views/UILabel.h"
#include "src/services/OvPPackageVersionCache.h"

namespace ovp {

// Shows a package's version in a table row. Creation and refresh both read the row's fields, then
// ask the shared cache for the version when needed, then write both labels. An answer the cache
// already has lands in the same pass; a later one arrives through a callback that redraws the
// cell. A generation counter ties each lookup to the row it was started for, so a reused cell can
// turn down an outdated answer.
OVP_DEFINE_CLASS(OvPVersionCell) {
    using Self = OvPVersionCell;
    builder.method("initWithSpecifier:", OVP_IMPL(initWithSpecifier))
        .method("bundleID", [](const Self& self) { return self.bundleID(); })
        .method("label", [](const Self& self) { return self.label(); })
        .method("version", [](const Self& self) { return self.version() ? Value(*self.version()) : Value(); });
    builder.classMethod("updateIconOfColor:", &Self::updateIconOfColor);
}

std::shared_ptr<UIView> OvPVersionCell::initWithStyle(UITableViewCellStyle style,
                                                      const std::optional<std::string>& reuseIdentifier,
                                                      const std::shared_ptr<PSSpecifier>& specifier) {
    PSTableCell::initWithStyle(style, reuseIdentifier, specifier);
    // The order matters: askVersion uses the bundleID_ that readRow sets, and it makes generation_
    // nonzero, which lets later refreshes past their early return.
    readRow(specifier);
    askVersion();
    show();
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIView> OvPVersionCell::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    return initWithStyle(UITableViewCellStyle::Default, std::nullopt, specifier);
}

void OvPVersionCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    PSTableCell::refreshCellContentsWithSpecifier(specifier);
    // Called by the platform's creation before the cell has read its row: nothing to show yet.
    if (generation_ == 0) return;
    const std::string before = bundleID_;
    readRow(specifier);
    // With the same package, the shown version or the pending lookup stays valid, so only the
    // title is renewed.
    if (bundleID_ != before) askVersion();
    show();
}

void OvPVersionCell::readRow(const std::shared_ptr<PSSpecifier>& specifier) {
    const Value bundleID = specifier ? specifier->propertyForKey("bundleID") : Value();
    // An identifier that is not text becomes empty, and askVersion then treats it as missing.
    bundleID_ = bundleID.isString() ? *bundleID.asString() : std::string();
    const Value label = specifier ? specifier->propertyForKey("label") : Value();
    if (!label.isString()) {
        label_ = kDefaultLabel;
    } else {
        // The row's name is its label as the page's strings table translates it.
        label_ = specifier->name().empty() ? *label.asString() : specifier->name();
    }
}

void OvPVersionCell::askVersion() {
    // Bumped before the early returns, so a row with a missing or invalid identifier also outdates
    // the previous row's lookup. If a lookup started at 1 and the row changes, the counter is 2
    // and the check below fails.
    ++generation_;
    waiting_ = false;
    if (bundleID_.empty()) {
        version_ = kMissingBundleID;
        return;
    }
    if (bundleID_.front() == '-') {
        version_ = kInvalidBundleID;
        return;
    }
    // Clears the previous package's version, so it is not shown beside the new title during the
    // wait.
    version_.reset();
    // Weak, so a pending lookup does not keep a discarded cell alive.
    WeakRef<OvPVersionCell> self = std::static_pointer_cast<OvPVersionCell>(shared_from_this());
    const uint64_t generation = generation_;
    auto known = OvPPackageVersionCache::shared().ask(
        bundleID_,
        [self, generation] {
            auto cell = self.lock();
            return cell && cell->generation_ == generation;
        },
        [self](const OvPPackageVersionCache::Version& version) {
            auto cell = self.lock();
            if (!cell) return;
            cell->waiting_ = false;
            cell->version_ = version;
            cell->show();
        });
    if (known) {
        version_ = *known;
    } else {
        waiting_ = true;
    }
}

void OvPVersionCell::show() {
    textLabel()->setText(label_);
    // A cell without a detail label shows just its title.
    if (auto detail = detailTextLabel()) detail->setText(version_);
}

std::shared_ptr<UIImage> OvPVersionCell::updateIconOfColor(const std::shared_ptr<UIColor>& color) {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    // At scale 1 the 10 x 10 point square is also 10 x 10 pixels, whatever the screen.
    format->setScale(1);
    format->setOpaque(false);
    UIGraphicsImageRenderer renderer({10, 10}, format);
    return renderer.imageWithActions([&](UIGraphicsImageRendererContext& context) {
        if (color) context.cgContext().setFillColor(*color);
        context.fillRect({0, 0, 10, 10});
    });
}

}  // namespace ovp
