// UIImagePickerController with the photo library: what the information dictionary holds for a
// picked picture or video, delegates of both kinds and the dismissal the platform does for a
// delegate that leaves a method out; the library's fetches by reference address and the image
// manager's answers (data, cloud only, error; synchronous or on the next turn).
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/media/PHAsset.h"
#include "platform/ui/media/PHFetchResult.h"
#include "platform/ui/media/PHImageManager.h"
#include "platform/ui/media/PHImageRequestOptions.h"
#include "platform/ui/media/PHPhotoLibrary.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/media/UIImagePickerController.h"

namespace ovp {

// A delegate of the C++ interface kind that overrides the finish method alone. A pick therefore
// arrives here with its dictionary, while a cancel finds no override and is left to the
// interface's default.
class PickerTestDelegate : public Object, public UIImagePickerControllerDelegate {
    OVP_CLASS(PickerTestDelegate, Object)
public:
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker, const Dictionary& info) override {
        infos.push_back(info);
        // A delegate that handles the pick also has to take the picker down; the tests expect page
        // to present nothing right after it.
        picker.dismissViewControllerAnimated(true);
    }
    std::vector<Dictionary> infos;  // cancelling falls back to the platform's dismissal
};
OVP_DEFINE_CLASS(PickerTestDelegate) {}

// A delegate that does not implement the C++ interface, so the picker can reach it only through
// the selector registered for its class. It counts cancels and does the dismissal itself.
class PickerTestSelectorDelegate : public Object {
    OVP_CLASS(PickerTestSelectorDelegate, Object)
public:
    void cancelled(const std::shared_ptr<UIImagePickerController>& picker) {
        ++cancels;
        picker->dismissViewControllerAnimated(true);
    }
    int cancels = 0;
};
// This selector string is the only link between the picker and cancelled. If it were misspelled,
// the picker would see a delegate without the method, and cancels would stay 0.
OVP_DEFINE_CLASS(PickerTestSelectorDelegate) { builder.method("imagePickerControllerDidCancel:", OVP_IMPL(cancelled)); }

namespace {

class UIImagePickerControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // The library is shared by the whole process. The picture test expects the id ending in 1
        // for the first asset it adds, so each test has to start from a fresh library.
        PHPhotoLibrary::hostReset();
        // Source availability is a class-wide setting, and the cancel test switches the camera on;
        // the reset keeps that from reaching a test that runs later.
        UIImagePickerController::hostReset();
        picker = std::make_shared<UIImagePickerController>();
    }
    void TearDown() override {
        PHPhotoLibrary::hostReset();
        RunLoop::main().runUntilIdle();
    }
    // A picture of 2 by 2 pixels with 4 bytes each, hence 16 bytes, all 200. Separate calls must
    // give equal bytes, because the image manager test compares the data it receives with a new
    // call.
    Bytes jpeg() const { return *ImageCodec::encodeJpeg({2, 2, Bytes(16, 200)}, 0.9); }

    std::shared_ptr<UIViewController> page = std::make_shared<UIViewController>();
    std::shared_ptr<UIImagePickerController> picker;
};

TEST_F(UIImagePickerControllerTest, AnswersAPickedPictureWithItsLibraryAsset) {
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{kUTTypeImage}));
    auto delegate = std::make_shared<PickerTestDelegate>();
    picker->setDelegate(delegate);
    picker->setAllowsEditing(true);
    auto asset = PHPhotoLibrary::hostAddImage(jpeg());
    // Decoded separately from the asset, so the pointer comparisons below show that the dictionary
    // carries the very object handed to hostPickImage and not one loaded from the library.
    auto image = UIImage::imageWithData(jpeg());

    EXPECT_FALSE(picker->hostPickImage(image, asset));  // not presented
    page->presentViewController(picker, true);
    ASSERT_TRUE(picker->hostPickImage(image, asset));
    EXPECT_FALSE(page->presentedViewController());
    ASSERT_EQ(delegate->infos.size(), 1u);
    const Dictionary& info = delegate->infos[0];
    EXPECT_EQ(info.get(UIImagePickerControllerMediaType).stringValue(), "public.image");
    EXPECT_EQ(info.get(UIImagePickerControllerOriginalImage).objectAs<UIImage>(), image);
    // Allowing edits adds the edited picture and the crop rectangle. Nothing is really cropped
    // here, so the edited picture is the original object and the rectangle covers the full 2 by 2.
    EXPECT_EQ(info.get(UIImagePickerControllerEditedImage).objectAs<UIImage>(), image);
    EXPECT_EQ(rectFromValue(info.get(UIImagePickerControllerCropRect)), (CGRect{0, 0, 2, 2}));
    EXPECT_EQ(info.get(UIImagePickerControllerPHAsset).objectAs<PHAsset>(), asset);
    const std::string reference = info.get(UIImagePickerControllerReferenceURL).stringValue();
    EXPECT_EQ(reference, "assets-library://asset/asset.JPG?id=00000000-0000-4000-8000-000000000001&ext=JPG");

    // The reference address finds the asset again (the last one found is the one used).
    auto found = PHAsset::fetchAssetsWithALAssetURLs({*Url::URLWithString(reference), *Url::URLWithString("x://y")});
    // Two addresses go in and one asset comes out: an address that matches nothing is left out of
    // the result and does not take up a null entry.
    ASSERT_EQ(found->count(), 1u);
    EXPECT_EQ(found->lastObject(), asset);
    EXPECT_EQ(PHAsset::fetchAssetsWithLocalIdentifiers({asset->localIdentifier()})->firstObject(), asset);
    // With a count of 1, index 1 is the first one past the end; it answers null and does not fail.
    EXPECT_FALSE(found->objectAtIndex(1));
}

TEST_F(UIImagePickerControllerTest, AnswersAPickedVideoWithItsFileAddress) {
    auto delegate = std::make_shared<PickerTestDelegate>();
    picker->setDelegate(delegate);
    page->presentViewController(picker, true);
    // The picker is already on screen, so the refusal comes from the media types, which hold
    // kUTTypeImage alone by default. The change on the next line takes effect on the presented
    // picker without showing it again.
    EXPECT_FALSE(picker->hostPickVideo("/tmp/picked.MOV"));  // only pictures are offered
    picker->setMediaTypes({kUTTypeImage, kUTTypeMovie});
    auto asset = PHPhotoLibrary::hostAddVideo("MOV");
    ASSERT_TRUE(picker->hostPickVideo("/tmp/picked.MOV", asset));
    ASSERT_EQ(delegate->infos.size(), 1u);
    const Dictionary& info = delegate->infos[0];
    EXPECT_EQ(info.get(UIImagePickerControllerMediaType).stringValue(), "public.movie");
    EXPECT_EQ(info.get(UIImagePickerControllerMediaURL).stringValue(), "file:///tmp/picked.MOV");
    EXPECT_NE(info.get(UIImagePickerControllerReferenceURL).stringValue().find("&ext=MOV"), std::string::npos);
    // A video has no original picture, and reading a key that is not in the dictionary gives a
    // null value.
    EXPECT_TRUE(info.get(UIImagePickerControllerOriginalImage).isNull());
}

TEST_F(UIImagePickerControllerTest, CancellingTellsTheDelegateOrDismissesForIt) {
    auto interface = std::make_shared<PickerTestDelegate>();
    auto byName = std::make_shared<PickerTestSelectorDelegate>();
    // The delegate is held as a plain Object so that one table can carry the interface kind, the
    // selector kind and no delegate at all.
    struct Case { const char* name; std::shared_ptr<Object> delegate; };
    for (const Case& c : {Case{"interface default", interface}, Case{"by selector", byName}, Case{"none", nullptr}}) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_shared<UIImagePickerController>();
        fresh->setDelegate(c.delegate);
        page->presentViewController(fresh, true);
        ASSERT_TRUE(fresh->hostCancel());
        EXPECT_FALSE(page->presentedViewController());
        // The first cancel has already taken the picker off the screen, so a second one is refused
        // and cannot tell the delegate twice.
        EXPECT_FALSE(fresh->hostCancel());
    }
    // One cancel in total, although three pickers were cancelled: the other two were dismissed by
    // the platform. The empty infos show that a cancel is not reported as a pick.
    EXPECT_EQ(byName->cancels, 1);
    EXPECT_TRUE(interface->infos.empty());

    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::PhotoLibrary));
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera));
    EXPECT_TRUE(UIImagePickerController::availableMediaTypesForSourceType(UIImagePickerControllerSourceType::Camera).empty());
    UIImagePickerController::hostSetSourceTypeAvailable(UIImagePickerControllerSourceType::Camera, true);
    // The selector form takes the raw number of the source type, and 1 is the camera. It sees the
    // availability set through C++ on the line before.
    EXPECT_TRUE(Class::named("UIImagePickerController")->performSelector("isSourceTypeAvailable:", 1).boolValue());
}

TEST_F(UIImagePickerControllerTest, TheImageManagerServesDataOrSaysWhyNot) {
    auto local = PHPhotoLibrary::hostAddImage(jpeg(), "public.jpeg");
    auto cloud = PHPhotoLibrary::hostAddImage(jpeg());
    // With network access switched off below, a picture held only in the cloud yields no data but
    // does set the cloud flag, and that counts as an answer without an error.
    cloud->hostSetInCloudOnly(true);
    auto broken = PHPhotoLibrary::hostAddImage(jpeg());
    broken->hostSetRequestError(Error("PHPhotosErrorDomain", 3300, "unreadable"));

    auto options = std::make_shared<PHImageRequestOptions>();
    // Synchronous means the handler runs before the request returns. The loop relies on this,
    // since it reads answered straight after the call.
    options->setSynchronous(true);
    options->setNetworkAccessAllowed(false);
    options->setDeliveryMode(PHImageRequestOptionsDeliveryMode::HighQualityFormat);
    // The three flags state what the answer must hold: data, the cloud mark, an error. At most one
    // is set per case, and a null asset must be answered with an error like an unreadable one.
    struct Case { const char* name; std::shared_ptr<PHAsset> asset; bool data; bool inCloud; bool error; };
    const Case cases[] = {{"local", local, true, false, false},
                          {"cloud only", cloud, false, true, false},
                          {"error", broken, false, false, true},
                          {"no asset", nullptr, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false;
        PHImageManager::defaultManager()->requestImageDataForAsset(
            c.asset, options, [&](const std::optional<Bytes>& data, const std::optional<std::string>& uti, int64_t,
                                  const Dictionary& info) {
                answered = true;
                EXPECT_EQ(data.has_value(), c.data);
                if (c.data) {
                    EXPECT_EQ(*data, jpeg());
                    EXPECT_EQ(uti, "public.jpeg");
                }
                EXPECT_EQ(info.get(PHImageResultIsInCloudKey).boolValue(), c.inCloud);
                EXPECT_EQ(info.contains(PHImageErrorKey), c.error);
            });
        EXPECT_TRUE(answered);  // synchronous
    }

    // The same options object is reused with both switches turned, so the cloud picture may now be
    // fetched and its answer has to wait for the loop.
    options->setNetworkAccessAllowed(true);
    options->setSynchronous(false);
    bool answered = false;
    PHImageManager::defaultManager()->requestImageDataForAsset(
        cloud, options, [&](const std::optional<Bytes>& data, const auto&, int64_t, const Dictionary&) {
            // Unlike the flag in the loop above, this one records whether data arrived and not
            // merely that the handler was called.
            answered = data.has_value();
        });
    EXPECT_FALSE(answered);
    // The handler writes to a local variable by reference, so the loop has to run before this test
    // returns.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace ovp
