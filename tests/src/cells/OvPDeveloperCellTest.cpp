// The developer rows: account types and addresses, the styled lines (with empty and repeated
// lines), brand glyphs kept per class, the avatar view's shape, and the modern row's rounding.
#include <gtest/gtest.h>

#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/text/NSAttributedString.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "src/cells/OvPDeveloperCell.h"
#include "src/cells/OvPDeveloperCellModern.h"
#include "src/cells/OvPDeveloperLinks.h"

namespace ovp {
namespace {

// Every property is on the row before initWithStyle runs, because the tests read what the cell
// derived from them straight after this call. The cell is created by name through the runtime. The
// row comes back with it, as the cell writes results such as "url" into the row.
template <typename T>
std::pair<std::shared_ptr<T>, std::shared_ptr<PSSpecifier>> make(const char* className, const Dictionary& properties) {
    auto row = std::make_shared<PSSpecifier>();
    row->setCellType(PSStaticTextCell);
    for (const auto& [name, value] : properties) row->setProperty(value, name);
    auto cell = Class::createNamed<T>(className);
    // The identifier handed in here must not survive: the address test expects kOvPDevCellID for
    // the plain row and the class name for the modern one.
    cell->initWithStyle(UITableViewCellStyle::Default, std::string("ignored"), row);
    return {cell, row};
}

// Answers 0 where the text has no font at that index, so a missing style shows up as a failed
// comparison and not as a null dereference.
CGFloat pointSizeAt(const NSAttributedString& text, uint64_t index) {
    auto font = text.attributeAtIndex(NSFontAttributeName, index).objectAs<UIFont>();
    return font ? font->pointSize() : 0;
}

class OvPDeveloperCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The addresses expected below are literals, so each test has to start from the reset
        // service bases.
        UIHost::reset();
        OvPDeveloperLinks::resetServiceBases();
    }
};

TEST_F(OvPDeveloperCellTest, ProviderNamesAndNumbersGiveTheirAddresses) {
    // "gitlab" and the empty name share 0 with GitHub: an unknown name falls back to that type
    // instead of failing.
    for (const char* name : {"GitHub", "github", "GITHUB", "gitlab", ""}) EXPECT_EQ(urlTypeForString(std::string(name)), 0);
    EXPECT_EQ(urlTypeForString(std::string("Twitter")), 1);
    // No provider at all also gives 0, which is why later rows with only a user name still get a
    // glyph.
    EXPECT_EQ(urlTypeForString(std::nullopt), 0);

    struct Case { int64_t provider; const char* url; const char* avatar; bool glyph; };
    const Case cases[] = {
        {0, "https://github.com/ada", "https://github.com/ada.png", true},
        {1, "https://twitter.com/ada", "https://twitter.com/ada/profile_image?size=original", true},
        {2, "https://en.wikipedia.org/wiki/Special:Random", "http://avatars.adorable.io/avatar/180/ada", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        auto [cell, row] = make<OvPDeveloperCell>("OvPDeveloperCell",
                                                  {{"username", Value("ada")}, {"provider", Value(c.provider)}});
        EXPECT_EQ(cell->reuseIdentifier(), std::optional<std::string>(kOvPDevCellID));
        // The page address is written into the row, while the avatar address is kept by the cell,
        // so the two are read from different objects.
        EXPECT_EQ(row->propertyForKey("url"), Value(c.url));
        EXPECT_EQ(cell->avatarURL(), std::optional<std::string>(c.avatar));
        // Provider 2 has addresses but no glyph, so its accessory view stays null.
        EXPECT_EQ(cell->accessoryView() != nullptr, c.glyph);
    }
    // Here the provider is given as text, not as a number, and in capitals.
    auto [modern, modernRow] = make<OvPDeveloperCellModern>("OvPDeveloperCellModern",
                                                            {{"username", Value("ada")}, {"provider", Value("TWITTER")}});
    EXPECT_EQ(modern->reuseIdentifier(), std::optional<std::string>("OvPDeveloperCellModern"));
    EXPECT_EQ(modernRow->propertyForKey("url"), Value("https://twitter.com/ada"));

    // An address that does not parse is left out.
    auto [spaced, spacedRow] = make<OvPDeveloperCell>("OvPDeveloperCell", {{"username", Value("a b")}});
    // The space in "a b" spoils both addresses: the row gets no "url" at all, and the cell answers
    // no avatar address.
    EXPECT_TRUE(spacedRow->propertyForKey("url").isNull());
    EXPECT_FALSE(spaced->avatarURL());
}

TEST_F(OvPDeveloperCellTest, LinesAreStyledByFirstOccurrenceAndEmptyLinesAreSkipped) {
    auto [cell, row] = make<OvPDeveloperCell>(
        "OvPDeveloperCell", {{"devName", Value("Ada Dev")}, {"devTitle", Value("Dev")}, {"devSubtitle", Value("Tweaks")}});
    auto text = cell->label()->attributedText();
    // The lines are joined by single breaks: the name fills indexes 0 to 6, the title 8 to 10, and
    // "Tweaks" starts at 12.
    EXPECT_EQ(text->string(), "Ada Dev\nDev\nTweaks");
    EXPECT_EQ(pointSizeAt(*text, 0), 17);
    // Index 4 is the "D" of "Ada Dev". A search for "Dev" stops there, so the 14-point font lands
    // on part of the name and the 17-point font is left in front of it.
    EXPECT_EQ(pointSizeAt(*text, 4), 14);  // the role's first occurrence lies inside the name
    // Zero lifts the limit on lines, which three joined lines need.
    EXPECT_EQ(cell->label()->numberOfLines(), 0);

    cell->setTintColor(UIColor::redColor());
    // Fetched again so that the checks see the text as styled after the tint change.
    text = cell->label()->attributedText();
    auto nameColor = text->attributeAtIndex(NSForegroundColorAttributeName, 0).objectAs<UIColor>();
    // Index 9 lies in the real title line, outside the "Dev" found at 4 to 6, so it shows the
    // colour of text that does not follow the tint.
    auto restColor = text->attributeAtIndex(NSForegroundColorAttributeName, 9).objectAs<UIColor>();
    EXPECT_TRUE(UIColor::equal(nameColor, UIColor::redColor()));
    ASSERT_TRUE(restColor);
    EXPECT_DOUBLE_EQ(restColor->alpha(), 0.75);

    // Missing lines are empty text: nothing to style, no range outside the text.
    auto [bare, bareRow] = make<OvPDeveloperCell>("OvPDeveloperCell", {{"devTitle", Value("Role")}});
    bare->setTintColor(UIColor::blueColor());
    // Both breaks stay although the name and subtitle are missing, so the title keeps its place as
    // the second line.
    EXPECT_EQ(bare->label()->attributedText()->string(), "\nRole\n");
    auto [empty, emptyRow] = make<OvPDeveloperCell>("OvPDeveloperCell", {});
    // The hardest case for restyling: three empty lines leave only the two breaks, and no line has
    // a range to colour.
    empty->setTintColor(UIColor::blueColor());
    EXPECT_EQ(empty->label()->attributedText()->string(), "\n\n");
}

TEST_F(OvPDeveloperCellTest, AvatarViewAndGlyphsKeptPerClass) {
    auto [cell, row] = make<OvPDeveloperCell>("OvPDeveloperCell", {{"username", Value("ada")}});
    EXPECT_EQ(cell->avatar()->layer()->cornerRadius(), 30);
    // Without clipping, the corner radius would not cut the picture itself.
    EXPECT_TRUE(cell->avatar()->clipsToBounds());
    EXPECT_EQ(cell->accessoryView()->frame().origin.x, -8);

    auto first = OvPDeveloperCell::twitterBrandingWithSize({16, 16});
    // The second call asks for 32 points but gets the object made at 16: the size counts only when
    // the glyph is first made.
    auto second = OvPDeveloperCell::twitterBrandingWithSize({32, 32});
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->size().width, 16);
    // The mark is drawn in the brand colour and leaves the corners transparent.
    auto github = OvPDeveloperCellModern::githubBrandingWithSize({16, 16});
    EXPECT_EQ(github->pixelAt(0, 0)->alpha, 0);
    bool inked = false;
    // Looks along one pixel row, a fifth of the way down, and accepts a single visible pixel, so
    // the exact outline of the mark is not pinned.
    for (uint32_t x = 0; x < github->pixelWidth(); ++x) inked = inked || github->pixelAt(x, github->pixelHeight() / 5)->alpha > 0;
    EXPECT_TRUE(inked);
}

TEST_F(OvPDeveloperCellTest, ModernRowRoundsToItsImageSizeAndSkipsRoundingAtZero) {
    // Each byte is 0xFF, so the picture is opaque white and a clear corner can only come from the
    // rounding.
    RgbaImage pixels{8, 8, Bytes(8 * 8 * 4, 0xFF)};
    auto picture = std::make_shared<UIImage>(pixels, 1);

    auto [cell, row] = make<OvPDeveloperCellModern>("OvPDeveloperCellModern", {{"imageSize", Value(30)}});
    cell->setImage(picture);
    ASSERT_TRUE(cell->imageView()->image());
    // The 8-point picture is brought up to the row's imageSize of 30.
    EXPECT_EQ(cell->imageView()->image()->size().width, 30);
    EXPECT_EQ(cell->imageView()->image()->pixelAt(0, 0)->alpha, 0);  // a circle: the corner is clear
    cell->fixImage();
    EXPECT_EQ(cell->imageView()->bounds().height(), 30);
    const auto shown = cell->imageView()->image();
    cell->fixImage();  // already the right height: nothing changes
    // Compares the objects, not the pixels, so drawing an identical picture again would fail too.
    EXPECT_EQ(cell->imageView()->image(), shown);

    auto [flat, flatRow] = make<OvPDeveloperCellModern>("OvPDeveloperCellModern", {{"imageSize", Value(0)}});
    flat->setImage(picture);
    // At size 0 the very object passed in is shown, neither scaled nor rounded.
    EXPECT_EQ(flat->imageView()->image(), picture);
}

}  // namespace
}  // namespace ovp
