// OvPVersionCell: a row that shows the installed version of a package: the row's title (its
// `label`, "Version:" without one) on the left, and on the right the version the package
// manager records for the row's `bundleID`.
//
// The version comes through the shared version cache (OvPPackageVersionCache): a known answer
// shows at once; otherwise the cell shows no version until the lookup, run off the main
// thread, hands its answer over on the main queue, and takes it only while it still shows that
// package (a reused cell keeps its own row). Without `bundleID` the detail reads "missing
// bundleID"; an identifier the package tool would read as an option (starting with "-") is
// never asked for and reads "invalid bundleID"; an unknown package shows no detail.
//
// The title is the row's name, which is its `label` in the page's language.
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/cells/PSTableCell.h"

namespace ovp {

class UIColor;
class UIImage;

class OvPVersionCell : public PSTableCell {
    OVP_CLASS(OvPVersionCell, PSTableCell)
public:
    static constexpr const char* kDefaultLabel = "Version:";
    static constexpr const char* kMissingBundleID = "missing bundleID";
    static constexpr const char* kInvalidBundleID = "invalid bundleID";

    OvPVersionCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;
    // initWithSpecifier: style 0, no reuse identifier.
    std::shared_ptr<UIView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // The platform's refresh, then the cell's own title and version again.
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;

    // updateIconOfColor: a 10 x 10 square filled with the colour.
    static std::shared_ptr<UIImage> updateIconOfColor(const std::shared_ptr<UIColor>& color);

    const std::string& bundleID() const { return bundleID_; }
    const std::string& label() const { return label_; }
    // The text on the right: the version, one of the notes above, or nothing.
    const std::optional<std::string>& version() const { return version_; }
    // Whether the cell waits for its version from the package manager.
    bool isWaitingForVersion() const { return waiting_; }

private:
    void readRow(const std::shared_ptr<PSSpecifier>& specifier);
    void askVersion();
    void show();

    std::string bundleID_;
    std::string label_ = kDefaultLabel;
    std::optional<std::string> version_;
    bool waiting_ = false;
    // Bumped on every new row the cell shows, so a late answer for an earlier row is dropped.
    uint64_t generation_ = 0;
};

}  // namespace ovp
