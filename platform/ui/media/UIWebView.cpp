// UIWebView: the request the view was asked to show (see the header).
#include "platform/ui/media/UIWebView.h"

namespace ovp {

OVP_DEFINE_CLASS(UIWebView) {}

}  // namespace ovp
