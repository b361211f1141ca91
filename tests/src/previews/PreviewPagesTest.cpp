// The five preview pages and their quick actions, each made for a row of a real page: help
// text escapes, "Copy Value" falling back to the default, the colour figures, which actions are
// offered for the pasteboard as it stands (and checked again when they run), gradient strings,
// and picture deletion only of the row's own file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/host/UIHost.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPPreferenceFile.h"
#include "src/previews/OvPColorPreviewController.h"
#include "src/previews/OvPGradientPreviewController.h"
#include "src/previews/OvPImagePreviewController.h"
#include "src/previews/OvPPreviewSupport.h"
#include "src/previews/OvPRowDescriptionViewController.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;
// Both rows name this domain in "defaults", so what an action stores through a row can be read
// back with PreferenceStore::read(kDomain).
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

// Keeps the order of the actions, so the comparisons below fix their order as well as which ones
// are offered. The value must hold an array of UIPreviewAction objects.
std::vector<std::string> titles(const Value& actions) {
    std::vector<std::string> result;
    for (const Value& action : *actions.asArray()) result.push_back(action.objectAs<UIPreviewAction>()->title());
    return result;
}
// Runs the handler of each action with this title. A title that is not in the list runs nothing
// and fails nothing, so where the offer itself matters the tests compare titles() too.
void choose(const Value& actions, const std::string& title) {
    for (const Value& action : *actions.asArray()) {
        auto one = action.objectAs<UIPreviewAction>();
        if (one->title() == title) one->runHandler(nullptr);
    }
    // Lets work that a handler put on the main run loop finish before the caller looks at its
    // effects.
    RunLoop::main().runUntilIdle();
}

class PreviewPagesTest : public test::CorePageTest {
protected:
    void SetUp() override {
        CorePageTest::SetUp();
        RunLoop::main().reset(nullptr);
        // The page file must exist before the app opens the folder. The order of the rows matters:
        // the tests reach Colour as specifiers()[0] and Picture as specifiers()[1]. The
        // description mixes escapes written as a backslash and a letter with one real line break.
        files.addPage("Root", {
            item({{"cell", Value("PSEditTextCell")}, {"label", Value("Colour")}, {"key", Value("colour")},
                  {"defaults", Value(kDomain)}, {"default", Value("FF8000")}, {"description", Value("Line\\none\\ttab\nreal")}}),
            item({{"cell", Value("PSButtonCell")}, {"label", Value("Picture")}, {"key", Value("picture")},
                  {"defaults", Value(kDomain)}, {"storePath", Value("/var/mobile/Pictures/header.png")}}),
        });
        auto opened = SettingsApp::open(files.path().string());
        // A fatal failure here keeps the test body from running, so the tests can use app and page
        // without checking them again.
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
        page = std::dynamic_pointer_cast<OvPListController>(app->topPage());
        ASSERT_TRUE(page);
    }
    // Ties a preview to the page and to one of its rows, as its actions work on that row's
    // setting. Returns the same object, so a preview can be made and adopted in one expression.
    // The index is not checked against the number of rows.
    template <typename Preview>
    std::shared_ptr<Preview> adopt(std::shared_ptr<Preview> preview, size_t rowIndex) {
        preview->setParentController(page);
        preview->setSpecifier(page->specifiers()[rowIndex]);
        return preview;
    }
    // Writes a white 2 by 2 picture (2 x 2 x 4 channels = 16 bytes of 255) at a device path,
    // mapped to its place on the host. The data is PNG whatever the extension says, header.jpg
    // included.
    void writePicture(const std::string& device) {
        auto host = *DeviceRoot::hostPath(device);
        std::filesystem::create_directories(host.parent_path());
        test::writeBytes(host, *ImageCodec::encodePng(RgbaImage{2, 2, Bytes(16, 255)}));
    }

    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvPListController> page;
};

TEST_F(PreviewPagesTest, HelpTextAndCopyValue) {
    auto help = OvPSpecifierDescriptionViewController::initWithSpecifier(page->specifiers()[0]);
    ASSERT_TRUE(help);
    help = adopt(help, 0);
    // The written escapes become a line break and a tab, and the line break that was already real
    // stays as it is.
    EXPECT_EQ(help->descriptionTextView()->text(), "Line\none\ttab\nreal");
    EXPECT_FALSE(help->descriptionTextView()->isEditable());
    // The Picture row has no "description", so no controller is made for it.
    EXPECT_FALSE(OvPSpecifierDescriptionViewController::initWithSpecifier(page->specifiers()[1]));

    auto actions = help->previewActionItems();
    EXPECT_EQ(titles(actions), (std::vector<std::string>{"Open", "Copy Value", "Set From Clipboard"}));
    choose(actions, "Copy Value");  // nothing stored: the default's text
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string().value_or(""), "FF8000");
    // The colour it names comes along in the same item, the text stays.
    ASSERT_TRUE(UIPasteboard::generalPasteboard()->color());
    EXPECT_EQ(UIPasteboard::generalPasteboard()->numberOfItems(), 1);
    UIPasteboard::generalPasteboard()->setString("00FF00");
    // The action was built before 00FF00 was put on the pasteboard, so the handler must read the
    // pasteboard when it runs.
    choose(actions, "Set From Clipboard");
    EXPECT_EQ(PreferenceStore::read(kDomain)->get("colour"), Value("00FF00"));
}

TEST_F(PreviewPagesTest, ColourFiguresAndActionsForThePasteboard) {
    // Green is 0.5 x 255 = 127.5, rounded to 128, which is 80 in hex. The hue is 60 x 0.5 = 30
    // degrees. Alpha is given in percent and left out of the hex figure.
    EXPECT_EQ(OvPColorPreviewController::informationStringForColor(UIColor::colorWithRed(1, 0.5, 0, 1)),
              "#FF8000\n\nR: 255\nG: 128\nB: 0\nA: 100\n\nH: 30\nS: 100\nB: 100\nA: 100");
    // Without a colour the preview shows white; the row's default FF8000 is not taken.
    auto colour = adopt(OvPColorPreviewController::initWithColor(nullptr), 0);
    EXPECT_TRUE(UIColor::equal(colour->color(), UIColor::whiteColor()));

    UIPasteboard::generalPasteboard()->setString("#FF0000");  // a leading # does not qualify
    EXPECT_EQ(titles(colour->previewActionItems()), (std::vector<std::string>{"Open", "Copy Hex", "Reset"}));
    UIPasteboard::generalPasteboard()->setString("FF0000");
    auto offered = colour->previewActionItems();
    EXPECT_EQ(titles(offered), (std::vector<std::string>{"Open", "Copy Hex", "Set From Clipboard", "Reset"}));
    // The pasteboard changed after the actions were offered: nothing is stored.
    UIPasteboard::generalPasteboard()->setString("not a colour");
    choose(offered, "Set From Clipboard");
    // The store is read directly, without the row's default, so null shows that nothing was
    // written.
    EXPECT_TRUE(PreferenceStore::read(kDomain)->get("colour").isNull());
    // The copied form has eight digits, unlike the six in the information text: full alpha, then
    // white.
    choose(offered, "Copy Hex");
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string().value_or(""), "FFFFFFFF");
}

TEST_F(PreviewPagesTest, GradientStringsAndTheirFallback) {
    const std::vector<std::shared_ptr<UIColor>> two{UIColor::redColor(), UIColor::colorWithRed(0, 0, 1, 0.5)};
    // Each colour is written as alpha, red, green, blue, joined by commas. For the half-clear
    // blue, 0.5 x 255 rounds to 128, giving 80 and then 0000FF.
    const std::string written = OvPPreviewSupport::gradientString(two);
    EXPECT_EQ(written, "FFFF0000,800000FF");
    auto gradient = adopt(OvPGradientPreviewController::initWithString(written), 0);
    ASSERT_EQ(gradient->colors().size(), 2u);
    EXPECT_EQ(gradient->gradient()->colors().size(), 2u);
    // Text that cannot be read gives red to black. That is two colours as well, so the count alone
    // would not tell it from a parsed gradient.
    auto unread = OvPGradientPreviewController::initWithString(std::string("nonsense"));
    ASSERT_EQ(unread->colors().size(), 2u);
    EXPECT_TRUE(UIColor::equal(unread->colors()[0], UIColor::redColor()));
    EXPECT_TRUE(UIColor::equal(unread->colors()[1], UIColor::blackColor()));

    // Without a gradient string of its own there is nothing to copy.
    auto empty = adopt(OvPGradientPreviewController::initWithString(std::nullopt), 0);
    UIPasteboard::generalPasteboard()->setString("kept");
    choose(empty->previewActionItems(), "Copy Gradient");
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string().value_or(""), "kept");
    UIPasteboard::generalPasteboard()->setString(written);
    // "Copy Gradient" is listed even though this preview has nothing to copy; its handler is what
    // leaves the pasteboard alone.
    EXPECT_EQ(titles(empty->previewActionItems()),
              (std::vector<std::string>{"Open", "Copy Gradient", "Set From Clipboard", "Reset"}));
}

TEST_F(PreviewPagesTest, OnlyTheRowsOwnPictureCanBeDeleted) {
    // This differs from the row's storePath only in its extension, .jpg for .png, and still counts
    // as the row's own file. The second picture lies in another folder.
    writePicture("/var/mobile/Pictures/header.jpg");
    writePicture("/var/mobile/Documents/precious.png");
    page->setPreferenceValue(Value("/var/mobile/Pictures/header.jpg"), page->specifiers()[1]);
    auto own = adopt(OvPImagePreviewController::initWithSpecifier(page->specifiers()[1]), 1);
    ASSERT_TRUE(own->image());
    auto actions = own->previewActionItems();
    EXPECT_EQ(titles(actions), (std::vector<std::string>{"Delete Image", "Copy Image"}));
    choose(actions, "Delete Image");
    EXPECT_FALSE(std::filesystem::exists(*DeviceRoot::hostPath("/var/mobile/Pictures/header.jpg")));

    // A restored backup points the row elsewhere: that file is not offered for deletion.
    page->setPreferenceValue(Value("/var/mobile/Documents/precious.png"), page->specifiers()[1]);
    auto elsewhere = adopt(OvPImagePreviewController::initWithSpecifier(page->specifiers()[1]), 1);
    // The picture loads, so the missing "Delete Image" is due to where the file lies and not to a
    // failed read.
    ASSERT_TRUE(elsewhere->image());
    EXPECT_EQ(titles(elsewhere->previewActionItems()), std::vector<std::string>{"Pick New Image"});
    EXPECT_EQ(titles(adopt(OvPImagePreviewController::initWithPath(std::string("a/b")), 1)->previewActionItems()),
              std::vector<std::string>{"Pick New Image"});
    EXPECT_TRUE(std::filesystem::exists(*DeviceRoot::hostPath("/var/mobile/Documents/precious.png")));
}

}  // namespace
}  // namespace ovp
