// UIWebView: a view that shows a web page. Nothing is fetched or drawn headless: the view
// keeps the request it was asked to load (loadRequest:), for tests and the web preview, which
// show the address instead of the page.
// Thread: main queue only.
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/net/UrlRequest.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

class UIWebView : public UIView {
    OVP_CLASS(UIWebView, UIView)
public:
    UIWebView() = default;

    void loadRequest(const UrlRequest& request) { request_ = request; }
    // The last request asked for, if any.
    const std::optional<UrlRequest>& request() const { return request_; }

private:
    std::optional<UrlRequest> request_;
};

}  // namespace ovp
