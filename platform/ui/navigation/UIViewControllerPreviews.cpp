// UIViewControllerPreviews: registrations in the controller's associated values and a
// process-wide list to find them by view.
#include "platform/ui/navigation/UIViewControllerPreviews.h"

#include <algorithm>

#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/navigation/UIViewController.h"
#include "platform/ui/navigation/UIViewControllerPreviewing.h"
#include "platform/ui/navigation/UIViewControllerPreviewingDelegate.h"

namespace ovp {

namespace {

// Lets a controller register views whose firm press shows a preview, and finds the registration
// that answers for a pressed view. The controller's associated values own the contexts, while a
// process-wide list holds them weakly, so a context leaves the search once nothing else keeps it
// alive. Registering writes to both places and unregistering clears both. A press goes from
// registrationForView to viewControllerForLocation and, when pressed harder, to
// commitViewController; the last two ask the delegate through the C++ interface or, failing that,
// by selector.
constexpr const char* kRegistrationsKey = "ovp_previewingRegistrations";

// Created on first use and never destroyed, so the list can be used during static initialisation
// and while the process shuts down.
std::vector<WeakRef<UIViewControllerPreviewing>>& allRegistrations() {
    static auto* const list = new std::vector<WeakRef<UIViewControllerPreviewing>>();
    return *list;
}

// The initialiser runs for its side effect: it adds the two selectors to UIViewController before
// main code can send them. The bool exists only to trigger it.
[[maybe_unused]] const bool kRegistered = [] {
    category<UIViewController>()
        .method("registerForPreviewingWithDelegate:sourceView:",
                [](UIViewController& controller, const std::shared_ptr<Object>& delegate,
                   const std::shared_ptr<UIView>& sourceView) {
                    return UIViewControllerPreviews::registerForPreviewingWithDelegate(controller, delegate, sourceView);
                })
        .method("unregisterForPreviewingWithContext:",
                [](UIViewController& controller, const std::shared_ptr<UIViewControllerPreviewing>& context) {
                    UIViewControllerPreviews::unregisterForPreviewingWithContext(controller, context);
                });
    return true;
}();

}  // namespace

std::shared_ptr<UIViewControllerPreviewing> UIViewControllerPreviews::registerForPreviewingWithDelegate(
    UIViewController& controller, const std::shared_ptr<Object>& delegate, const std::shared_ptr<UIView>& sourceView) {
    if (!delegate || !sourceView) return nullptr;
    auto context = std::make_shared<UIViewControllerPreviewing>();
    context->delegate_ = delegate;
    context->sourceView_ = sourceView;
    // The controller must already be owned by a shared_ptr; otherwise this reference stays empty
    // and registrationForView passes over the context.
    context->controller_ = std::static_pointer_cast<UIViewController>(controller.weak_from_this().lock());
    context->registered_ = true;
    Array held;
    // The array is copied, extended and stored back whole. The stored Value holds the context
    // strongly, which keeps it alive when the caller drops the returned pointer.
    const Value stored = controller.associatedValue(kRegistrationsKey);
    if (const Array* existing = stored.asArray()) held = *existing;
    held.push_back(Value(context));
    controller.setAssociatedValue(kRegistrationsKey, Value(std::move(held)));
    auto& all = allRegistrations();
    // Entries of contexts that have gone are swept on each registration, so the list does not grow
    // with controllers that never unregister.
    std::erase_if(all, [](const WeakRef<UIViewControllerPreviewing>& weak) { return weak.expired(); });
    all.push_back(context);
    return context;
}

void UIViewControllerPreviews::unregisterForPreviewingWithContext(
    UIViewController& controller, const std::shared_ptr<UIViewControllerPreviewing>& context) {
    if (!context) return;
    const Value stored = controller.associatedValue(kRegistrationsKey);
    const Array* existing = stored.asArray();
    if (!existing) return;
    Array held;
    bool found = false;
    for (const Value& value : *existing) {
        // Matches by identity, so a context made by another controller is not found and the call
        // changes nothing, including that context's registered flag.
        if (value.objectAs<UIViewControllerPreviewing>() == context) {
            found = true;
        } else {
            held.push_back(value);
        }
    }
    if (!found) return;
    context->registered_ = false;
    controller.setAssociatedValue(kRegistrationsKey, held.empty() ? Value() : Value(std::move(held)));
    std::erase_if(allRegistrations(), [&](const WeakRef<UIViewControllerPreviewing>& weak) {
        auto live = weak.lock();
        return !live || live == context;
    });
}

std::vector<std::shared_ptr<UIViewControllerPreviewing>> UIViewControllerPreviews::registrations(
    const UIViewController& controller) {
    std::vector<std::shared_ptr<UIViewControllerPreviewing>> result;
    const Value stored = controller.associatedValue(kRegistrationsKey);
    if (const Array* held = stored.asArray()) {
        for (const Value& value : *held) {
            if (auto context = value.objectAs<UIViewControllerPreviewing>()) result.push_back(std::move(context));
        }
    }
    return result;
}

std::vector<std::shared_ptr<UIPreviewAction>> UIViewControllerPreviews::previewActionItems(UIViewController& controller) {
    std::vector<std::shared_ptr<UIPreviewAction>> actions;
    if (!controller.respondsToSelector("previewActionItems")) return actions;
    const Value items = controller.performSelector("previewActionItems");
    if (const Array* array = items.asArray()) {
        for (const Value& value : *array) {
            if (auto action = value.objectAs<UIPreviewAction>()) actions.push_back(std::move(action));
        }
    }
    return actions;
}

std::shared_ptr<UIViewControllerPreviewing> UIViewControllerPreviews::registrationForView(
    const std::shared_ptr<UIView>& view) {
    // Walks outwards from the pressed view, so an inner registration beats one on a container.
    // Reading the list backwards makes the newest win: with contexts 1 and 2 on the same view, 2
    // is returned.
    for (auto current = view; current; current = current->superview()) {
        const auto& all = allRegistrations();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            auto context = it->lock();
            if (context && context->isRegistered() && context->sourceView() == current && context->viewController()) {
                return context;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewControllerPreviews::viewControllerForLocation(UIViewControllerPreviewing& context,
                                                                                      CGPoint location) {
    std::shared_ptr<Object> delegate = context.delegate();
    if (!delegate) return nullptr;
    // The C++ interface takes precedence; a delegate registered under both forms is asked once,
    // through the typed call.
    if (auto* typed = dynamic_cast<UIViewControllerPreviewingDelegate*>(delegate.get())) {
        return typed->viewControllerForLocation(context, location);
    }
    return delegate
        ->performSelector("previewingContext:viewControllerForLocation:", Value(context.weak_from_this().lock()),
                          valueWithCGPoint(location))
        .objectAs<UIViewController>();
}

void UIViewControllerPreviews::commitViewController(UIViewControllerPreviewing& context,
                                                    const std::shared_ptr<UIViewController>& controller) {
    std::shared_ptr<Object> delegate = context.delegate();
    if (!delegate) return;
    if (auto* typed = dynamic_cast<UIViewControllerPreviewingDelegate*>(delegate.get())) {
        typed->commitViewController(context, controller);
        return;
    }
    delegate->performSelector("previewingContext:commitViewController:", Value(context.weak_from_this().lock()),
                              Value(controller));
}

}  // namespace ovp
