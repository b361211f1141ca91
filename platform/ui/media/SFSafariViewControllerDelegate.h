// SFSafariViewControllerDelegate: what the in-app browser tells its delegate.
#pragma once

namespace ovp {

class SFSafariViewController;

class SFSafariViewControllerDelegate {
public:
    virtual ~SFSafariViewControllerDelegate() = default;
    virtual void safariViewControllerDidFinish(SFSafariViewController& controller) { (void)controller; }
};

}  // namespace ovp
