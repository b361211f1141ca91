// SFSafariViewControllerConfiguration: its selectors and copy.
#include "platform/ui/media/SFSafariViewControllerConfiguration.h"

namespace ovp {

OVP_DEFINE_CLASS(SFSafariViewControllerConfiguration) {
    builder.method("entersReaderIfAvailable", OVP_IMPL(entersReaderIfAvailable))
        .method("setEntersReaderIfAvailable:", OVP_IMPL(setEntersReaderIfAvailable))
        .method("barCollapsingEnabled", OVP_IMPL(barCollapsingEnabled))
        .method("setBarCollapsingEnabled:", OVP_IMPL(setBarCollapsingEnabled));
}

std::shared_ptr<Object> SFSafariViewControllerConfiguration::copy() const {
    auto configuration = std::make_shared<SFSafariViewControllerConfiguration>();
    configuration->entersReaderIfAvailable_ = entersReaderIfAvailable_;
    configuration->barCollapsingEnabled_ = barCollapsingEnabled_;
    return configuration;
}

}  // namespace ovp
