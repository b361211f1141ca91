// What the preview shows of controllers presented over a page, and the acts they take: the share
// sheet, the picker (a file from the browser reaches the delegate), the in-app browser, the mail
// draft, a spinner in an alert, a presented page with its own rows; pictures served by id.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/text/Base64.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/media/MFMailComposeViewController.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/navigation/UIActivityViewController.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/views/UIActivityIndicatorView.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"
#include "tools/ovp/preview/PreviewImages.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using nlohmann::json;
using preview::PreviewImages;
using preview::PreviewSession;

// The identifier is the same string that both pages below name as their switches' defaults domain.
constexpr const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.test.presented</string>
<key>CFBundleExecutable</key><string>Presented</string>
</dict></plist>)";

constexpr const char* kRoot = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>title</key><string>Root</string><key>items</key><array>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Power</string>
        <key>key</key><string>power</string><key>defaults</key><string>com.test.presented</string></dict>
</array></dict></plist>)";

// No row of Root.plist leads here; a test loads this page by its name. Its switch sits at section
// 0, row 0, just as "Power" does, so one and the same event can reach either page. The two share a
// defaults domain but not a key, so flipping one leaves the other's value alone.
constexpr const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>title</key><string>Sheet</string><key>items</key><array>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Inner</string>
        <key>key</key><string>inner</string><key>defaults</key><string>com.test.presented</string></dict>
</array></dict></plist>)";

// Every byte is 0xff, so a picture is opaque white and two calls with the same sides give the same
// pixels. Only the sides tell one result from another.
Bytes pngOf(uint32_t width, uint32_t height) {
    RgbaImage pixels;
    pixels.width = width;
    pixels.height = height;
    // Widening the first factor to size_t keeps the whole product out of 32-bit arithmetic. At
    // four bytes a pixel, 3000 by 1500 takes 18,000,000 bytes.
    pixels.pixels.assign(size_t{width} * height * 4, 0xff);
    return *ImageCodec::encodePng(pixels);
}

// Keeps what the picker hands over so the test can read it after the event. Both callbacks dismiss
// the picker themselves, as a UIKit delegate is expected to, which lets the test present the same
// picker again.
class PickerDelegate : public Object, public UIImagePickerControllerDelegate {
public:
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker, const Dictionary& info) override {
        // Each pick replaces the one before, so the test has to read a result before it sends the
        // next pick. A cancel leaves the last result in place.
        picked = info;
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override {
        cancelled = true;
        picker.dismissViewControllerAnimated(true);
    }
    Dictionary picked;
    bool cancelled = false;
};

class PreviewPresentedTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        // Sheet.plist is packed in although nothing links to it, so that it can be found through
        // the session's bundle.
        openBundle("Presented", {{"Info.plist", kInfo}, {"Root.plist", kRoot}, {"Sheet.plist", kSheet}});
    }

    // Presents from the page on top of the session's stack, directly on the controllers and not
    // through an event, then drains the main loop so that work queued by the presentation is done
    // before the screen is read. The tests close one controller before they present the next.
    void present(const std::shared_ptr<UIViewController>& controller) {
        session_->navigationController()->topViewController()->presentViewController(controller, true);
        RunLoop::main().runUntilIdle();
    }
    // The row is addressed by position, not by title, so the page that currently takes touches
    // decides which switch is meant. The answer's "ok" tells whether the touch was taken at all.
    json flipPower() { return act({{"type", "switch"}, {"section", 0}, {"row", 0}}); }
};

TEST_F(PreviewPresentedTest, TheShareSheetShowsItsItemsAndTakesTheInputUntilAnActivityIsChosen) {
    auto picture = UIImage::imageWithData(pngOf(3, 2));
    auto sheet = UIActivityViewController::make(Array{Value("Hello"), Value(picture)});
    sheet->setExcludedActivityTypes({UIActivityTypePrint});
    // The handler holds its own reference to the string, so it stays valid however long the sheet
    // keeps the handler. An empty string means the handler never ran, while "none" means it ran
    // without an activity type.
    auto finished = std::make_shared<std::string>();
    sheet->setCompletionWithItemsHandler(
        [finished](const std::optional<std::string>& type, bool, const Array&, const std::optional<Error>&) {
            *finished = type.value_or("none");
        });
    present(sheet);

    json screen = session_->screen();
    ASSERT_TRUE(screen["presented"].is_object()) << screen.dump();
    EXPECT_EQ(screen["presented"]["kind"], "share");
    EXPECT_EQ(screen["presented"]["items"][0], json({{"kind", "text"}, {"text", "Hello"}}));
    EXPECT_EQ(screen["presented"]["items"][1]["kind"], "image");
    // The exclusion is checked from three sides: it is reported, it is missing from the activities
    // offered, and choosing it by name further down is refused.
    EXPECT_EQ(screen["presented"]["excluded"], json::array({UIActivityTypePrint}));
    for (const json& activity : screen["presented"]["activities"]) EXPECT_NE(activity, UIActivityTypePrint);

    // The page under the sheet takes no touch.
    json refused = flipPower();
    EXPECT_EQ(refused["ok"], false);
    // The reason is checked as well as the refusal, so a flip that failed for some other cause
    // would not pass.
    EXPECT_NE(refused["error"].get<std::string>().find("share sheet"), std::string::npos);
    EXPECT_EQ(act({{"type", "share"}, {"activity", UIActivityTypePrint}})["ok"], false);

    screen = act({{"type", "share"}, {"activity", UIActivityTypeCopyToPasteboard}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_TRUE(screen["presented"].is_null());
    EXPECT_EQ(*finished, UIActivityTypeCopyToPasteboard);
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), "Hello");
    // The same flip that was refused above now succeeds, which shows that the sheet alone was
    // holding it back.
    EXPECT_EQ(flipPower()["ok"], true);
}

TEST_F(PreviewPresentedTest, AnUploadedPictureOrVideoReachesThePickersDelegate) {
    auto delegate = std::make_shared<PickerDelegate>();
    auto picker = std::make_shared<UIImagePickerController>();
    picker->init();
    picker->setDelegate(delegate);
    // Both types are allowed because this one picker takes a picture first and a video later.
    picker->setMediaTypes({kUTTypeImage, kUTTypeMovie});
    present(picker);
    EXPECT_EQ(session_->screen()["presented"]["kind"], "picker");
    // A refused upload leaves the picker open: the next pick is accepted without presenting it
    // again.
    EXPECT_EQ(act({{"type", "pick"}, {"data", "%%% not base64"}})["ok"], false);

    json screen = act({{"type", "pick"}, {"name", "cat.png"}, {"data", Base64::encode(pngOf(4, 3))}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_TRUE(screen["presented"].is_null());
    auto image = delegate->picked.get(UIImagePickerControllerOriginalImage).objectAs<UIImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 4u);
    EXPECT_EQ(image->pixelHeight(), 3u);
    // It comes from the photo library, as a device's pick does: the reference carries PNG.
    const std::string reference = delegate->picked.get(UIImagePickerControllerReferenceURL).stringValue();
    EXPECT_NE(reference.find("ext=PNG"), std::string::npos) << reference;

    // A file that is no picture is a video: a copy under the device's temporary folder. The
    // uploaded name gives the extension only.
    present(picker);
    const std::string video = "not really a movie";
    // The name tries to climb out of the folder and has its extension in capitals. The stored file
    // must still begin with /tmp/ovp-picked- and end in a lower-case ".mp4".
    screen = act({{"type", "pick"}, {"name", "../../escape/clip.MP4"},
                  {"data", Base64::encode(Bytes(video.begin(), video.end()))}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    const std::string url = delegate->picked.get(UIImagePickerControllerMediaURL).stringValue();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is an ASSERT because the substr calls below count on a URL at least this long.
    ASSERT_EQ(url.rfind("file:///tmp/ovp-picked-", 0), 0u) << url;
    EXPECT_EQ(url.substr(url.size() - 4), ".mp4");
    auto stored = FileSystem::readFile(*DeviceRoot::hostPath(url.substr(7)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->begin(), stored->end()), video);

    present(picker);
    // Cancelling is a valid answer to the picker, so the event itself succeeds; the delegate hears
    // of it through its other callback.
    EXPECT_EQ(act({{"type", "pick"}, {"cancel", true}})["ok"], true);
    EXPECT_TRUE(delegate->cancelled);
}

TEST_F(PreviewPresentedTest, TheBrowserAndTheMailDraftShowWhatTheyHoldAndCloseByTheirButtons) {
    present(SFSafariViewController::make(*Url::URLWithString("https://example.com/help")));
    json screen = session_->screen();
    EXPECT_EQ(screen["presented"]["kind"], "browser");
    EXPECT_EQ(screen["presented"]["url"], "https://example.com/help");
    EXPECT_EQ(screen["presented"]["done"], "Done");
    EXPECT_EQ(flipPower()["ok"], false);
    EXPECT_TRUE(act({{"type", "done"}})["presented"].is_null());

    auto mail = std::make_shared<MFMailComposeViewController>();
    mail->init();
    mail->setToRecipients({"dev@example.com"});
    mail->setSubject("Bug");
    mail->setMessageBody("It broke.", false);
    // Ten bytes, which is the size expected in the listing below; the listing gives an
    // attachment's name, type and size, not its contents.
    mail->addAttachmentData(Bytes(10, 'x'), "text/plain", "log.txt");
    present(mail);
    screen = session_->screen();
    EXPECT_EQ(screen["presented"]["kind"], "mail");
    EXPECT_EQ(screen["presented"]["to"], json::array({"dev@example.com"}));
    EXPECT_EQ(screen["presented"]["subject"], "Bug");
    EXPECT_EQ(screen["presented"]["attachments"],
              json::parse(R"([{"name":"log.txt","type":"text/plain","size":10}])"));
    // An unknown action is refused and leaves the draft open, since the "send" that follows still
    // finds it.
    EXPECT_EQ(act({{"type", "mail"}, {"action", "post"}})["ok"], false);
    EXPECT_EQ(act({{"type", "mail"}, {"action", "send"}})["ok"], true);
    // The list belongs to the class, not to this draft, so a count of one also shows that the
    // refused "post" recorded nothing. The ASSERT guards the index on the next line.
    ASSERT_EQ(MFMailComposeViewController::sentMails().size(), 1u);
    EXPECT_EQ(MFMailComposeViewController::sentMails()[0].subject, "Bug");
    EXPECT_EQ(act({{"type", "done"}})["ok"], false) << "nothing is presented any more";
}

TEST_F(PreviewPresentedTest, AnAlertsSpinnerShowsInItsContent) {
    auto alert = UIAlertController::alertControllerWithTitle("Working", std::nullopt, UIAlertControllerStyle::Alert);
    auto content = std::make_shared<UIViewController>();
    content->init();
    auto spinner = UIView::make<UIActivityIndicatorView>(CGRect{{0, 0}, {20, 20}});
    spinner->startAnimating();
    content->view()->addSubview(spinner);
    // UIAlertController has no public property for a content controller, so it is set by key, as
    // iOS code does it.
    alert->setValueForKey(Value(content), "contentViewController");
    present(alert);
    const json screen = session_->screen();
    EXPECT_EQ(screen["presented"]["kind"], "alert");
    // One alert is described in two places: "presented" carries its content, while the separate
    // "alert" field carries its title.
    EXPECT_EQ(screen["presented"]["content"]["spinner"], true);
    EXPECT_EQ(screen["alert"]["title"], "Working") << "the alert's own field stays";
}

TEST_F(PreviewPresentedTest, APresentedListPageTakesTheRowEventsAndDoneClosesIt) {
    auto page = std::make_shared<PSListController>();
    page->init();
    // The bundle is set before the specifiers are loaded, because "Sheet" is a bare name with no
    // path to find it by.
    page->setBundle(session_->bundle());
    page->setSpecifiers(page->loadSpecifiersFromPlistName("Sheet", page));
    // What gets presented is a navigation stack, yet the screen reports it as a "page" with the
    // rows of the list inside it.
    auto stack = std::make_shared<UINavigationController>();
    stack->initWithRootViewController(page);
    present(stack);

    json screen = session_->screen();
    ASSERT_EQ(screen["presented"]["kind"], "page") << screen.dump();
    EXPECT_EQ(screen["presented"]["groups"][0]["rows"][0]["title"], "Inner");
    EXPECT_EQ(screen["groups"][0]["rows"][0]["title"], "Power") << "the page under it is still drawn";

    screen = flipPower();  // section 0, row 0 is the presented page's "Inner" now
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(screen["presented"]["groups"][0]["rows"][0]["on"], true);
    // The switch at the same position underneath must stay off, which shows that the event reached
    // the front page only.
    EXPECT_EQ(screen["groups"][0]["rows"][0]["on"], false);
    screen = act({{"type", "done"}});
    EXPECT_TRUE(screen["presented"].is_null());
}

TEST(PreviewImagesTest, PicturesAreServedByIdAsPngAndLargeOnesScaledDown) {
    PreviewImages images;
    auto small = UIImage::imageWithData(pngOf(5, 7));
    const std::string id = images.idFor(small);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(images.idFor(small), id) << "the same picture keeps its id";
    EXPECT_EQ(images.idFor(UIImage::imageWithData(pngOf(5, 7))), id) << "so do the same pixels loaded again";
    // 7 by 5 and 5 by 7 both hold 140 bytes of 0xff, so the pixel bytes alone are identical. The
    // id has to depend on the sides too.
    EXPECT_NE(images.idFor(UIImage::imageWithData(pngOf(7, 5))), id);
    EXPECT_TRUE(images.idFor(nullptr).empty());
    auto decoded = ImageCodec::decodePng(*images.pngFor(id));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 5u);
    EXPECT_EQ(decoded->height, 7u);
    EXPECT_FALSE(images.pngFor("img999"));

    auto large = UIImage::imageWithData(pngOf(3000, 1500));
    auto fitted = ImageCodec::decodePng(*images.pngFor(images.idFor(large)));
    ASSERT_TRUE(fitted);
    // The longer side is brought down to the limit and the shorter follows in proportion: 3000 to
    // 1500 is two to one, so the height is half the limit.
    EXPECT_EQ(fitted->width, PreviewImages::kMaximumSide);
    EXPECT_EQ(fitted->height, PreviewImages::kMaximumSide / 2);

    // Only the newest pictures are kept.
    for (size_t count = 0; count < PreviewImages::kMaximumKept; ++count) {
        // Widths run from 1 up to kMaximumKept, so each picture is new. Repeating one size would
        // return the id already given and push nothing out.
        images.idFor(UIImage::imageWithData(pngOf(static_cast<uint32_t>(count) + 1, 1)));
    }
    // The first picture was in use before the loop, and kMaximumKept newer ones have since filled
    // the store, so its id no longer finds anything.
    EXPECT_FALSE(images.pngFor(id));
}

}  // namespace
}  // namespace ovp::test
