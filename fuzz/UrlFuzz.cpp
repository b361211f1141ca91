// Fuzz target for the URL parser and percent-decoding: any bytes, as URL text from a row, a
// mailto address or a typed download address.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/text/PercentEncoding.h"
#include "platform/foundation/net/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto url = ovp::Url::URLWithString(text)) {
        (void)url->path();
        (void)url->host();
        (void)url->lastPathComponent();
        (void)url->pathExtension();
        (void)url->isWebURL();
        if (auto items = url->components().queryItems()) {
            for (const auto& item : *items) (void)item.value;
        }
        // What the parts say must parse again.
        if (!ovp::UrlComponents::componentsWithString(url->components().string())) __builtin_trap();
    }
    if (auto decoded = ovp::PercentEncoding::removingPercentEncoding(text)) {
        std::string encoded = ovp::PercentEncoding::queryValue(*decoded);
        if (ovp::PercentEncoding::removingPercentEncoding(encoded) != decoded) __builtin_trap();
    }
    return 0;
}
