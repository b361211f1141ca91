// SFSafariViewControllerConfiguration: its selectors and copy.
#include "platform/ui/media/SFSafariViewControllerConfiguration.h"

namespace ovp {

// Publishes the two browser options by property name and copies them, so that a controller can
// keep its own settings.
OVP_DEFINE_CLASS(SFSafariViewControllerConfiguration) {
    builder.property("entersReaderIfAvailable", OVP_IMPL(entersReaderIfAvailable),
                     OVP_IMPL(setEntersReaderIfAvailable))
        .property("barCollapsingEnabled", OVP_IMPL(barCollapsingEnabled), OVP_IMPL(setBarCollapsingEnabled));
}

// Copies field by field into a new object. A field added to the class must be added here too, or
// copies fall back to its default.
std::shared_ptr<Object> SFSafariViewControllerConfiguration::copy() const {
    auto configuration = std::make_shared<SFSafariViewControllerConfiguration>();
    configuration->entersReaderIfAvailable_ = entersReaderIfAvailable_;
    configuration->barCollapsingEnabled_ = barCollapsingEnabled_;
    return configuration;
}

}  // namespace ovp
