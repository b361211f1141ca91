// SFSafariViewControllerConfiguration: how the in-app browser opens: in reader mode when the
// page offers it, and whether its bars collapse while scrolling.
#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"

namespace ovp {

class SFSafariViewControllerConfiguration : public Object {
    OVP_CLASS(SFSafariViewControllerConfiguration, Object)
public:
    SFSafariViewControllerConfiguration() = default;

    bool entersReaderIfAvailable() const { return entersReaderIfAvailable_; }
    void setEntersReaderIfAvailable(bool enters) { entersReaderIfAvailable_ = enters; }
    bool barCollapsingEnabled() const { return barCollapsingEnabled_; }
    void setBarCollapsingEnabled(bool enabled) { barCollapsingEnabled_ = enabled; }

    std::shared_ptr<Object> copy() const override;

private:
    bool entersReaderIfAvailable_ = false;
    bool barCollapsingEnabled_ = true;
};

}  // namespace ovp
