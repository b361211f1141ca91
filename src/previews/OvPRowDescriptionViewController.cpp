// The help text preview page (see the header).
#include "src/previews/OvPRowDescriptionViewController.h"

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/text/TextAttributes.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/previews/OvPPreviewSupport.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

OVP_DEFINE_CLASS(OvPSpecifierDescriptionViewController) {
    builder.method("setTint", OVP_IMPL(setTint)).method("previewActionItems", OVP_IMPL(previewActionItems));
    builder.classMethod("initWithSpecifier:", [](const Value& row) {
        return OvPSpecifierDescriptionViewController::initWithSpecifier(row.objectAs<PSSpecifier>());
    });
}

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

std::string OvPSpecifierDescriptionViewController::shownText(const std::string& description) {
    return replaceAll(replaceAll(description, "\\n", "\n"), "\\t", "\t");
}

std::shared_ptr<OvPSpecifierDescriptionViewController> OvPSpecifierDescriptionViewController::initWithSpecifier(
    const std::shared_ptr<PSSpecifier>& specifier) {
    const Value description = specifier ? specifier->propertyForKey("description") : Value();
    if (description.isNull()) return nullptr;
    auto page = std::make_shared<OvPSpecifierDescriptionViewController>();
    page->init();
    page->setSpecifier(specifier);
    auto pageView = page->view();
    page->descriptionTextView_ = std::make_shared<UITextView>();
    page->descriptionTextView_->initWithFrame(pageView ? pageView->bounds() : CGRect{});
    page->descriptionTextView_->setText(shownText(description.stringValue()));
    page->descriptionTextView_->setTextAlignment(NSTextAlignment::Natural);
    page->descriptionTextView_->setEditable(false);
    page->descriptionTextView_->setSelectable(false);
    if (pageView) pageView->addSubview(page->descriptionTextView_);
    return page;
}

void OvPSpecifierDescriptionViewController::viewWillAppear(bool animated) {
    PSViewController::viewWillAppear(animated);
    setTint();
}

void OvPSpecifierDescriptionViewController::setTint() {
    auto parent = OvPPreviewSupport::parentList(*this);
    if (parent && parent->table()) view()->setBackgroundColor(parent->table()->backgroundColor());
    auto tint = PSViewControllerTint::ovp_tintColor(*this);
    if (!tint && parent) tint = PSViewControllerTint::ovp_globalTintColor(*parent);
    if (!tint) return;
    if (descriptionTextView_) descriptionTextView_->setTextColor(tint);
    if (auto navigation = navigationController()) {
        if (auto outer = navigation->navigationController()) {
            if (auto bar = outer->navigationBar()) {
                bar->setTintColor(tint);
                bar->setTitleTextAttributes(Dictionary{{NSForegroundColorAttributeName, Value(tint)}});
            }
        }
    }
}

Value OvPSpecifierDescriptionViewController::previewActionItems() {
    std::weak_ptr<OvPSpecifierDescriptionViewController> weak =
        std::static_pointer_cast<OvPSpecifierDescriptionViewController>(shared_from_this());
    Array actions;
    actions.emplace_back(OvPPreviewSupport::action("Open", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        auto parent = self ? OvPPreviewSupport::parentList(*self) : nullptr;
        if (parent) parent->pushController(self, true);
    }));
    actions.emplace_back(OvPPreviewSupport::action("Copy Value", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        auto text = self ? OvPPreviewSupport::valueText(*self) : std::nullopt;
        if (!text) return;
        // One item with every form of the value, so pasting it as text still works after the
        // colour or the address it names was added (the typed setters would replace the text).
        Dictionary forms{{"public.utf8-plain-text", Value(*text)}};
        if (UIColorOvPreferences::ovp_isValidHexString(*text)) {
            forms.set("com.apple.uikit.color",
                      Value(std::static_pointer_cast<Object>(UIColorOvPreferences::ovp_colorFromHexString(*text))));
        } else if (auto url = Url::URLWithString(*text); url && url->scheme()) {
            forms.set("public.url", Value(url->absoluteString()));
        }
        UIPasteboard::generalPasteboard()->setItems({std::move(forms)});
    }));
    actions.emplace_back(OvPPreviewSupport::action("Set From Clipboard", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        auto parent = self ? OvPPreviewSupport::parentList(*self) : nullptr;
        auto text = UIPasteboard::generalPasteboard()->string();
        if (!parent || !text) return;
        auto row = self->specifier();
        parent->setPreferenceValue(Value(*text), row);
        if (auto cell = row ? row->propertyForKey(PSTableCellKey).objectAs<PSTableCell>() : nullptr) {
            cell->setValue(Value(*text));
        }
    }));
    return Value(std::move(actions));
}

}  // namespace ovp
