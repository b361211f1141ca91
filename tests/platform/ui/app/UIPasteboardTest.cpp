// UIPasteboard: the typed setters replace every item, the getters read the first item or
// every item with the type, data is read by type, changes are counted, and the general
// pasteboard is one per process and safe to write from several threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/app/UIPasteboard.h"

namespace ovp {
namespace {

// The general pasteboard outlives each test, so its items and change count would leak into the
// next one without a reset on both sides. The board pointer is taken when the fixture is
// constructed, before SetUp runs, and stays usable because the reset clears that same object.
class UIPasteboardTest : public testing::Test {
protected:
    void SetUp() override { UIPasteboard::hostReset(); }
    void TearDown() override { UIPasteboard::hostReset(); }
    std::shared_ptr<UIPasteboard> board = UIPasteboard::generalPasteboard();
};

// One RGBA pixel encoded as a real PNG, because the pasteboard reports an image only for data that
// can be decoded.
Bytes onePixelPng() { return *ImageCodec::encodePng({1, 1, {9, 8, 7, 255}}); }

// Each typed setter is followed by a check that the previous kind of content is gone, and the
// change count is followed from 0 upwards.
TEST_F(UIPasteboardTest, TypedSettersReplaceEverything) {
    EXPECT_EQ(board, UIPasteboard::generalPasteboard());
    EXPECT_EQ(board->name(), UIPasteboardNameGeneral);
    EXPECT_EQ(board->changeCount(), 0);
    EXPECT_FALSE(board->string());
    EXPECT_FALSE(board->hasStrings());

    board->setString("backup text");
    EXPECT_EQ(board->string(), "backup text");
    EXPECT_EQ(board->pasteboardTypes(), (std::vector<std::string>{kUTTypeUTF8PlainText}));
    EXPECT_EQ(board->changeCount(), 1);

    board->setColor(UIColor::redColor());
    EXPECT_FALSE(board->string());  // the text is gone, as on the device
    EXPECT_TRUE(UIColor::equal(board->color(), UIColor::redColor()));
    EXPECT_TRUE(board->hasColors());

    board->setURL(*Url::URLWithString("https://example.com/a?b=c"));
    EXPECT_FALSE(board->color());
    ASSERT_TRUE(board->URL());
    EXPECT_EQ(board->URL()->absoluteString(), "https://example.com/a?b=c");
    EXPECT_FALSE(board->hasStrings());

    auto image = UIImage::imageWithData(onePixelPng());
    board->setImage(image);
    // Shared pointers compare by identity, so this asks for the very image that was set, not an
    // equal copy.
    EXPECT_EQ(board->image(), image);
    EXPECT_FALSE(board->hasURLs());
    EXPECT_EQ(board->numberOfItems(), 1);
    // Four writes so far: text, colour, URL and image. The reads in between are not counted.
    EXPECT_EQ(board->changeCount(), 4);

    // A null image leaves the board with no items at all, rather than with one empty item.
    board->setImage(nullptr);
    EXPECT_EQ(board->numberOfItems(), 0);
    EXPECT_FALSE(board->hasImages());
}

// The plural setters make one item per value, the singular getter takes the first, and the plural
// getters collect from all items.
TEST_F(UIPasteboardTest, PluralFormsKeepOneItemEach) {
    board->setStrings({"one", "two", "three"});
    EXPECT_EQ(board->numberOfItems(), 3);
    EXPECT_EQ(board->string(), "one");
    EXPECT_EQ(board->strings(), (std::vector<std::string>{"one", "two", "three"}));

    board->setURLs({*Url::URLWithString("https://a.example"), *Url::URLWithString("mailto:x@example.com")});
    EXPECT_EQ(board->URLs().size(), 2u);
    // The null entry is skipped: three values go in and two colours come back.
    board->setColors({UIColor::redColor(), nullptr, UIColor::blueColor()});
    EXPECT_EQ(board->colors().size(), 2u);

    // Mixed items: the singular getters read the first item only.
    Dictionary text;
    text.set(kUTTypeUTF8PlainText, "second");
    Dictionary colour;
    colour.set(UIPasteboardTypeColor, Value(UIColor::greenColor()));
    // The colour comes first and the text second, so string() finds nothing in the first item,
    // while strings(), hasStrings() and containsPasteboardTypes() look through both.
    board->setItems({colour, text});
    EXPECT_FALSE(board->string());
    EXPECT_EQ(board->strings(), (std::vector<std::string>{"second"}));
    EXPECT_TRUE(board->hasStrings());
    EXPECT_TRUE(board->containsPasteboardTypes({kUTTypeUTF8PlainText}));
    EXPECT_FALSE(board->containsPasteboardTypes({kUTTypePNG}));
    // Adding appends where setting replaces: the two items above become three.
    board->addItems({text});
    EXPECT_EQ(board->numberOfItems(), 3);
}

TEST_F(UIPasteboardTest, ReadsDataUnderItsType) {
    // One row per type: the bytes to store and what hasStrings, hasImages and hasURLs have to
    // answer for them.
    struct Case { const char* type; Bytes data; bool text; bool image; bool url; };
    const std::string address = "https://example.com/font.ttf";
    const Case cases[] = {
        {kUTTypeUTF8PlainText, {'h', 'i'}, true, false, false},
        {kUTTypePlainText, {'h', 'i'}, true, false, false},
        {kUTTypePNG, onePixelPng(), false, true, false},
        {kUTTypeJPEG, {1, 2, 3}, false, false, false},  // not a picture after all
        {kUTTypeURL, Bytes(address.begin(), address.end()), false, false, true},
        {"com.example.private", {1}, false, false, false},
    };
    // No reset is needed between rows, since setData replaces the item left by the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        board->setData(c.data, c.type);
        EXPECT_EQ(board->hasStrings(), c.text);
        EXPECT_EQ(board->hasImages(), c.image);
        EXPECT_EQ(board->hasURLs(), c.url);
        // The bytes come back unchanged under their own type even when no typed getter recognises
        // them, as with the broken JPEG and the private type.
        EXPECT_EQ(board->dataForPasteboardType(c.type), c.data);
        // Data is looked up by the type it was stored under, so another type yields nothing.
        EXPECT_FALSE(board->dataForPasteboardType("other.type"));
    }
    // A string value stored under the general text type is also found by string(), although the
    // type differs from the one setString uses.
    board->setValue(Value("plain"), kUTTypeText);
    EXPECT_EQ(board->string(), "plain");
    EXPECT_EQ(board->valueForPasteboardType(kUTTypeText).stringValue(), "plain");
}

TEST_F(UIPasteboardTest, AnswersItsSelectorsAndCountsEveryWriteFromAnyThread) {
    // The class is found by its runtime name and asked for the shared board, which has to be the
    // object the fixture holds, because the rest of the test uses both pointers.
    const Class* boardClass = Class::named("UIPasteboard");
    ASSERT_TRUE(boardClass);
    auto general = boardClass->performSelector("generalPasteboard").objectAs<UIPasteboard>();
    ASSERT_EQ(general, board);
    general->performSelector("setString:", "by name");
    EXPECT_EQ(general->performSelector("string").stringValue(), "by name");
    EXPECT_TRUE(general->performSelector("hasStrings").boolValue());
    // Called by name, the setter takes the address as a string and the getter returns it as one,
    // while the typed methods work with Url.
    general->performSelector("setURL:", "https://example.com");
    EXPECT_EQ(general->performSelector("URL").stringValue(), "https://example.com");
    // The writes by name have already raised the count, so the threads are measured from here: 4
    // writers of 50 writes each have to add exactly 200. A lost update would give less.
    const int64_t before = board->changeCount();

    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // The index t is captured by value, because the loop changes it while the threads are
        // running.
        writers.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) board->setString("writer " + std::to_string(t));
        });
    }
    // Every writer has to be joined before the count is read. Destroying a thread that is still
    // joinable would also end the process.
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(board->changeCount(), before + 200);
    // Whichever writer came last, its text replaced the rest, so one item remains.
    EXPECT_EQ(board->numberOfItems(), 1);

    // The reset is seen through the pointer taken earlier: the board itself is emptied and its
    // count returns to 0.
    UIPasteboard::hostReset();
    EXPECT_EQ(board->changeCount(), 0);
    EXPECT_EQ(board->numberOfItems(), 0);
}

}  // namespace
}  // namespace ovp
