// The picture preview page (see the header).
#include "src/previews/OvPImagePreviewController.h"

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/views/CALayer.h"
#include "src/core/OvPListControllerActions.h"
#include "src/previews/OvPPreviewSupport.h"
#include "src/services/OvPFileManager.h"

namespace ovp {

// Shows a picture in an interactive view and picks its quick actions by whether the file belongs
// to the row. The factories form a chain: a row is reduced to a path, the path to an image, and
// initWithImage builds the page. Each outer step then adds what it knows, so the path and the row
// are set only after the view exists. canDeleteImage needs both, so its answer is worked out when
// the actions are asked for, not during construction.
OVP_DEFINE_CLASS(OvPImagePreviewController) {
    builder.method("loadImageViewWithImage:", OVP_IMPL(loadImageViewWithImage))
        .method("layoutSubviews", OVP_IMPL(layoutSubviews))
        .method("previewActionItems", OVP_IMPL(previewActionItems));
    builder.classMethod("initWithSpecifier:", [](const Value& row) {
        return OvPImagePreviewController::initWithSpecifier(row.objectAs<PSSpecifier>());
    });
    builder.classMethod("initWithPath:", [](const Value& path) {
        return OvPImagePreviewController::initWithPath(path.isString() ? std::optional(*path.asString()) : std::nullopt);
    });
    builder.classMethod("initWithImage:", [](const Value& image) {
        return OvPImagePreviewController::initWithImage(image.objectAs<UIImage>());
    });
}

namespace {

// In seconds: how long after an action is chosen its step on the parent list runs.
constexpr double kActionDelay = 0.01;

}  // namespace

std::shared_ptr<OvPImagePreviewController> OvPImagePreviewController::initWithSpecifier(
    const std::shared_ptr<PSSpecifier>& specifier) {
    std::optional<std::string> path;
    const Value value = specifier ? specifier->performGetter() : Value();
    // A non-empty string value wins. An empty value or one that is not a string falls back to
    // storePath, so a row with no value set can still show the picture stored for it.
    if (const std::string* text = value.asString(); text && !text->empty()) {
        path = *text;
    } else if (specifier) {
        const Value store = specifier->propertyForKey("storePath");
        if (const std::string* text = store.asString()) path = *text;
    }
    auto page = initWithPath(path);
    page->setSpecifier(specifier);
    return page;
}

std::shared_ptr<OvPImagePreviewController> OvPImagePreviewController::initWithPath(
    const std::optional<std::string>& path) {
    // Without a path the image is null and the page is still built. The path is kept even when no
    // image could be read from it; canDeleteImage therefore checks both.
    auto page = initWithImage(path ? UIImage::imageWithContentsOfDeviceFile(*path) : nullptr);
    page->path_ = path;
    return page;
}

std::shared_ptr<OvPImagePreviewController> OvPImagePreviewController::initWithImage(
    const std::shared_ptr<UIImage>& image) {
    auto page = std::make_shared<OvPImagePreviewController>();
    page->init();
    page->loadImageViewWithImage(image);
    return page;
}

void OvPImagePreviewController::loadImageViewWithImage(const std::shared_ptr<UIImage>& image) {
    image_ = image;
    // The method can be called again with another picture; without this the old view would stay
    // underneath the new one.
    if (interactiveView_) interactiveView_->removeFromSuperview();
    interactiveView_ = std::make_shared<OvPInteractiveImageView>();
    interactiveView_->initWithImage(image);
    interactiveView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    // Trilinear filtering uses smaller copies of the picture, which keeps a large photo smooth
    // when it is shown well below its own size.
    interactiveView_->layer()->setMinificationFilter(kCAFilterTrilinear);
    view()->setBackgroundColor(UIColor::colorWithWhite(0.2, 1.0));
    view()->addSubview(interactiveView_);
    // Places the new view at once; otherwise it would keep its initial frame until the next call
    // of layoutSubviews.
    layoutSubviews();
}

void OvPImagePreviewController::layoutSubviews() {
    if (!interactiveView_) return;
    // Stays 0 without a navigation controller or bar, and the picture then starts at the top edge.
    CGFloat top = 0;
    if (auto navigation = navigationController()) {
        if (auto bar = navigation->navigationBar()) top = bar->frame().size.height;
    }
    const CGRect bounds = view()->bounds();
    // On a page of 375 by 667 points under a bar 44 high, the picture gets x 20, y 44, width 335
    // and height 623.
    interactiveView_->setFrame(CGRect{{kSideInset, top}, {bounds.size.width - 2 * kSideInset, bounds.size.height - top}});
}

bool OvPImagePreviewController::canDeleteImage() const {
    // Refuses early when there is no path, no image came from it, it has no slash, or it is three
    // characters or shorter, such as "/a/".
    if (!path_ || !image_ || path_->find('/') == std::string::npos || path_->size() <= 3) return false;
    auto row = specifier();
    const Value store = row ? row->propertyForKey("storePath") : Value();
    // The row's storePath is what the path is compared with, so a page without a row, or a row
    // without that string, never offers deletion.
    return store.isString() && OvPListControllerActions::isRowsOwnPicture(*path_, *store.asString());
}

Value OvPImagePreviewController::previewActionItems() {
    std::weak_ptr<OvPImagePreviewController> weak =
        std::static_pointer_cast<OvPImagePreviewController>(shared_from_this());
    // Runs a step on the parent list after the action's handler has returned. The page is held
    // weakly across the delay, and the step is dropped if the page or its parent list is gone by
    // then. The row is looked up at that time and may be null, so each step tests it.
    auto later = [](const std::weak_ptr<OvPImagePreviewController>& page, std::function<void(PSListController&,
                                                                                         PSSpecifier*)> step) {
        RunLoop::main().performAfterDelay(kActionDelay, [page, step = std::move(step)] {
            auto self = page.lock();
            auto parent = self ? OvPPreviewSupport::parentList(*self) : nullptr;
            if (parent) step(*parent, self->specifier().get());
        });
    };
    Array actions;
    if (canDeleteImage()) {
        actions.emplace_back(OvPPreviewSupport::action("Delete Image", UIPreviewActionStyle::Destructive, [weak, later] {
            auto self = weak.lock();
            if (!self || !self->canDeleteImage()) return;  // checked again: the file may have changed
            // The check just above guarantees that path() holds a value. The file goes before the
            // delayed reload, so the list rebuilds the row without it.
            OvPFileManager::removeFileAtPath(*self->path());
            later(weak, [](PSListController& parent, PSSpecifier* row) {
                // The step receives a raw pointer; shared_from_this gets back the shared ownership
                // that the call takes.
                if (row) parent.reloadSpecifier(std::static_pointer_cast<PSSpecifier>(row->shared_from_this()));
            });
        }));
        actions.emplace_back(OvPPreviewSupport::action("Copy Image", UIPreviewActionStyle::Default, [weak] {
            if (auto self = weak.lock(); self && self->image()) UIPasteboard::generalPasteboard()->setImage(self->image());
        }));
    } else {
        // Reached both when there is no picture and when the picture is not the row's own file, so
        // copying is not offered here either. The choosing itself is left to the parent list,
        // called by selector.
        actions.emplace_back(OvPPreviewSupport::action("Pick New Image", UIPreviewActionStyle::Destructive, [weak, later] {
            later(weak, [](PSListController& parent, PSSpecifier* row) {
                if (row) {
                    parent.performSelector("choosePhotoFromLibraryWithSpecifier:",
                                           Value(std::static_pointer_cast<PSSpecifier>(row->shared_from_this())));
                }
            });
        }));
    }
    return Value(std::move(actions));
}

}  // namespace ovp
