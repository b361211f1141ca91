// The specifier plist loader: cell names to kinds, every framework key to its field,
// localisation through the plist's own strings table, the four physical plist forms, data
// sources, and the confinement of plist names to the bundle.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/pages/PSListItemsController.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/TestSupport.h"

namespace ovp {

// A row target that answers a list's data-source selectors, as bundle controllers do.
class LoaderTestTarget : public Object {
    OVP_CLASS(LoaderTestTarget, Object)
public:
    // The order matters: titles are matched to values by index, so "Terminal", second here, shows
    // as "Shell", second in styleTitles.
    Array styleValues() const { return {Value("SSH"), Value("Terminal")}; }
    // Takes the row asking for titles but ignores it, so each row with this data source gets the
    // same two titles.
    Array styleTitles(const std::shared_ptr<PSSpecifier>&) const { return {Value("Lock"), Value("Shell")}; }
};

// The loader test plist names these methods by selector text, so the strings must match it
// exactly. The colon is part of the name and marks the one argument of styleTitles.
OVP_DEFINE_CLASS(LoaderTestTarget) {
    builder.method("styleValues", OVP_IMPL(styleValues)).method("styleTitles:", OVP_IMPL(styleTitles));
}

namespace {

namespace fs = std::filesystem;

// GoogleTest makes a new fixture object for each test, so each one has its own folder and may
// reuse names such as Root.plist.
class SpecifierPlistLoaderTest : public ::testing::Test {
protected:
    // The language list is static state of Bundle, shared by the whole process. English is fixed
    // here so that the choice of en.lproj does not hang on the machine running the test.
    void SetUp() override { Bundle::setPreferredLanguages({"en"}); }
    // Leaves an empty list behind rather than the list found at the start, so tests outside this
    // fixture do not inherit English from it.
    void TearDown() override { Bundle::setPreferredLanguages({}); }

    // A source-form bundle in a temporary folder with the given resources.
    std::shared_ptr<Bundle> makeBundle(const std::vector<std::pair<std::string, std::string>>& files) {
        // A name may contain folders, as "en.lproj/Root.strings" or "Pages/Inner.plist" do, so the
        // parent folder is made before the file is written.
        for (const auto& [name, text] : files) {
            fs::path path = resources() / name;
            fs::create_directories(path.parent_path());
            test::writeText(path, text);
        }
        // Needed when the list of files is empty and the loop made nothing. For a folder that
        // already exists create_directories does nothing and reports no error.
        fs::create_directories(resources());
        return Bundle::bundleWithPath((folder_ / "Bundle").string());
    }

    // Tests that add files or links after makeBundle go through this path too, so it has to agree
    // with the folder name "Bundle" used there.
    fs::path resources() const { return folder_ / "Bundle/Resources"; }

    // Held by the fixture rather than by makeBundle, so the files outlast that call and are still
    // there when the test loads from the bundle.
    test::TemporaryFolder folder_;
};

// The body goes in as it is, without escaping: callers must pass one complete element, and
// characters such as & must already be XML entities.
std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Works on a dictionary in memory, so a test of row building needs neither files nor a strings
// table. Without a target argument the rows are loaded with a null target.
PSSpecifierArray load(const Dictionary& plist, const std::shared_ptr<Object>& target = nullptr) {
    return SpecifierPlistLoader::specifiersFromPlist(plist, target, nullptr, "Root");
}

// Puts the items under the "items" key, where the loader looks for rows. The array is taken by
// value and moved, so a caller can pass a braced list without a second copy.
Dictionary page(Array items) { return Dictionary{{"title", Value("Page")}, {"items", Value(std::move(items))}}; }

TEST_F(SpecifierPlistLoaderTest, CellNamesBecomeKinds) {
    struct Case {
        Value cell;
        PSCellType expected;
    };
    // A cell that is missing, unknown or not text must give the plain row kind. Were it to become
    // a group instead, an ordinary row would turn into a section header.
    const Case cases[] = {
        {Value("PSGroupCell"), PSGroupCell},         {Value("PSLinkCell"), PSLinkCell},
        {Value("PSLinkListCell"), PSLinkListCell},   {Value("PSSliderCell"), PSSliderCell},
        {Value("PSSwitchCell"), PSSwitchCell},       {Value("PSStaticTextCell"), PSStaticTextCell},
        {Value("PSEditTextCell"), PSEditTextCell},   {Value("PSSegmentCell"), PSSegmentCell},
        {Value("PSButtonCell"), PSButtonCell},       {Value("PSSecureEditTextCell"), PSSecureEditTextCell},
        {Value("PSEditTextViewCell"), PSEditTextViewCell}, {Value("PSSpinnerCell"), PSSpinnerCell},
        {Value("PSTitleValueCell"), PSTitleValueCell},
        // Not kind names: plain rows, never group headers.
        {Value(), kPSPlainRowCellType},              {Value("PSDefaultCell"), kPSPlainRowCellType},
        {Value("PSTableCell"), kPSPlainRowCellType}, {Value(7), kPSPlainRowCellType},
    };
    for (const Case& c : cases) {
        Dictionary item{{"label", Value("Row")}};
        // A null cell means the key is absent: the first plain-row case loads an item with only a
        // label, not one that stores null under "cell".
        if (!c.cell.isNull()) item.set("cell", c.cell);
        auto rows = load(page({Value(item)}));
        // An ASSERT, because the next line reads rows[0] and must not run on an empty result.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->cellType(), c.expected) << c.cell.stringValue();
    }
    // The way back from kind to name. Numbers that name no kind, here 16 and -1, give empty text,
    // so a caller can pass any integer and test for emptiness.
    EXPECT_EQ(PSStringFromCellType(PSSwitchCell), "PSSwitchCell");
    EXPECT_EQ(PSStringFromCellType(16), "");
    EXPECT_EQ(PSStringFromCellType(-1), "");
}

TEST_F(SpecifierPlistLoaderTest, FrameworkKeysFillTheirFields) {
    // Serves twice: as the object the rows point to, and as the registered class that "detail" and
    // "pane" find by name.
    auto target = std::make_shared<LoaderTestTarget>();
    // One item carries nearly every key at once, so a key that overwrote the field of another
    // would show up below. "subtitle" is a key the framework has no field for, and "height" is a
    // number written as text.
    Dictionary item{
        {"cell", Value("PSLinkListCell")},
        {"label", Value("Speed")},
        {"id", Value("speedRow")},
        {"key", Value("ASFactor")},
        {"defaults", Value("com.example.tweak")},
        {"default", Value(0.5)},
        {"detail", Value("LoaderTestTarget")},
        {"cellClass", Value("MyCell")},
        {"get", Value("getSpeed:")},
        {"set", Value("setSpeed:specifier:")},
        {"action", Value("tapped:")},
        {"pane", Value("LoaderTestTarget")},
        {"validValues", Value(Array{Value(0.5), Value(1), Value("fast")})},
        {"validTitles", Value(Array{Value("Half"), Value("Normal"), Value("Fast")})},
        {"shortTitles", Value(Array{Value("½"), Value("1")})},
        {"height", Value("88")},
        {"isContinuous", Value(true)},
        {"subtitle", Value("kept as it is")},
    };
    auto rows = load(page({Value(item)}), target);
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    EXPECT_EQ(row->cellType(), PSLinkListCell);
    EXPECT_EQ(row->name(), "Speed");
    EXPECT_EQ(row->identifier(), "speedRow");
    EXPECT_EQ(row->target(), target);
    EXPECT_EQ(row->getter(), "getSpeed:");
    EXPECT_EQ(row->setter(), "setSpeed:specifier:");
    EXPECT_EQ(row->action(), "tapped:");
    // The single "action" key fills both selectors; a row loaded from a plist need not give a
    // separate key for the button action.
    EXPECT_EQ(row->buttonAction(), "tapped:");
    // The plist holds only a name. The loader turns it into the runtime class, which works because
    // OVP_DEFINE_CLASS has registered LoaderTestTarget.
    EXPECT_EQ(row->detailControllerClass(), Class::of<LoaderTestTarget>());
    EXPECT_EQ(row->editPaneClass(), Class::of<LoaderTestTarget>());
    // Every key stays a property, the framework's and the bundle's own alike.
    for (const auto& [key, value] : item) EXPECT_TRUE(row->propertyForKey(key) == value) << key;
    // Reading through the framework's constants must reach the same values as the plain plist
    // spellings "key", "defaults" and "default" checked in the loop above.
    EXPECT_EQ(row->propertyForKey(PSKeyNameKey), Value("ASFactor"));
    EXPECT_EQ(row->propertyForKey(PSDefaultsKey), Value("com.example.tweak"));
    EXPECT_EQ(row->propertyForKey(PSDefaultValueKey), Value(0.5));
    // The property still holds the text "88", as the loop has shown; the conversion to a number
    // happens only when intValue reads it.
    EXPECT_EQ(row->propertyForKey(PSTableCellHeightKey).intValue(), 88);
    EXPECT_TRUE(row->propertyForKey(PSSliderIsContinuous).boolValue());
    ASSERT_EQ(row->values().size(), 3u);
    // The plist value is the integer 1 and the lookup uses 1.0: numbers match by amount, not by
    // how they are stored. It sits at index 1 of validValues, hence the title at index 1,
    // "Normal".
    EXPECT_EQ(row->titleForValue(Value(1.0)), "Normal");
    // shortTitles has two entries for three values. Indexes 0 and 1 have a short form, while index
    // 2, "fast", has none and falls back in the next check.
    EXPECT_EQ(row->shortTitleForValue(Value(0.5)), "½");
    EXPECT_EQ(row->shortTitleForValue(Value("fast")), "Fast");  // no short title: the title
    EXPECT_EQ(row->titleForValue(Value("1")), std::nullopt);   // a string is not the number
}

TEST_F(SpecifierPlistLoaderTest, RowsWithoutOwnSelectorsUseTheFrameworkStore) {
    // Each item leaves out something different: the selectors, a detail class that exists, the
    // detail key itself, and in one case the dictionary.
    auto rows = load(page({Value(Dictionary{{"cell", Value("PSSwitchCell")}}),
                           Value(Dictionary{{"cell", Value("PSLinkListCell")}, {"detail", Value("NoSuchClass")}}),
                           Value(Dictionary{{"cell", Value("PSLinkListCell")}}), Value("not a row"),
                           Value(Dictionary{{"cell", Value("PSGroupCell")}})}));
    // Five items go in and four rows come out. Rows after the skipped string move up by one, so
    // the group, the fifth item, is rows[3] below.
    ASSERT_EQ(rows.size(), 4u);  // the string item is skipped
    // With no "get" or "set" key the row gets the selectors that read and write the stored
    // preference, so a plain switch works without any code in the bundle.
    EXPECT_EQ(rows[0]->getter(), "readPreferenceValue:");
    EXPECT_EQ(rows[0]->setter(), "setPreferenceValue:specifier:");
    EXPECT_EQ(rows[0]->name(), "");
    // The list controller is a default for a missing "detail" key only. A name that cannot be
    // found leaves null and is not replaced, which keeps this row apart from rows[2].
    EXPECT_EQ(rows[1]->detailControllerClass(), nullptr);  // named, but no such class
    EXPECT_EQ(rows[2]->detailControllerClass(), Class::of<PSListItemsController>());
    EXPECT_EQ(rows[3]->cellType(), PSGroupCell);
}

TEST_F(SpecifierPlistLoaderTest, KeyboardKeysChooseTheKeyboard) {
    struct Case {
        Dictionary keys;
        PSSpecifier::KeyboardType keyboard;
        PSSpecifier::AutoCorrectionType correction;
    };
    // Flags count by their truth, not their presence: isNumeric false keeps the default keyboard,
    // while the text "1" is as good as true. Both noAutoCorrect and notAutoCorrect switch
    // correction off, and each case sets at most one key, so no precedence between keys is tested.
    const Case cases[] = {
        {{}, PSSpecifier::KeyboardDefault, PSSpecifier::AutoCorrectionDefault},
        {{{"keyboard", Value("numbers")}}, PSSpecifier::KeyboardNumbersAndPunctuation, PSSpecifier::AutoCorrectionDefault},
        {{{"keyboard", Value("phone")}}, PSSpecifier::KeyboardPhonePad, PSSpecifier::AutoCorrectionDefault},
        {{{"isNumeric", Value(true)}}, PSSpecifier::KeyboardNumberPad, PSSpecifier::AutoCorrectionDefault},
        {{{"isNumeric", Value("1")}}, PSSpecifier::KeyboardNumberPad, PSSpecifier::AutoCorrectionDefault},
        {{{"isNumeric", Value(false)}}, PSSpecifier::KeyboardDefault, PSSpecifier::AutoCorrectionDefault},
        {{{"isDecimalPad", Value(true)}}, PSSpecifier::KeyboardDecimalPad, PSSpecifier::AutoCorrectionDefault},
        {{{"isEmail", Value(true)}}, PSSpecifier::KeyboardEmailAddress, PSSpecifier::AutoCorrectionDefault},
        {{{"isURL", Value(true)}}, PSSpecifier::KeyboardURL, PSSpecifier::AutoCorrectionDefault},
        {{{"isIP", Value(true)}}, PSSpecifier::KeyboardNumbersAndPunctuation, PSSpecifier::AutoCorrectionDefault},
        {{{"noAutoCorrect", Value(true)}}, PSSpecifier::KeyboardDefault, PSSpecifier::AutoCorrectionNo},
        {{{"notAutoCorrect", Value(true)}}, PSSpecifier::KeyboardDefault, PSSpecifier::AutoCorrectionNo},
        {{{"autoCorrection", Value(2)}}, PSSpecifier::KeyboardDefault, PSSpecifier::AutoCorrectionYes},
    };
    for (const Case& c : cases) {
        // The cases are const, so the cell kind is added to a copy.
        Dictionary item = c.keys;
        item.set("cell", Value("PSEditTextCell"));
        auto rows = load(page({Value(item)}));
        ASSERT_EQ(rows.size(), 1u);
        // By now the item holds at least "cell", so front() has a key to return even for the first
        // case, which has no keys of its own.
        EXPECT_EQ(rows[0]->keyboardType(), c.keyboard) << item.keys().front();
        EXPECT_EQ(rows[0]->autoCorrectionType(), c.correction) << item.keys().front();
    }
    EXPECT_EQ(PSSpecifier::autoCapsTypeForString("words"), PSSpecifier::AutoCapsWords);
    EXPECT_EQ(PSSpecifier::autoCapsTypeForString("sentences"), PSSpecifier::AutoCapsSentences);
    EXPECT_EQ(PSSpecifier::autoCapsTypeForString("all"), PSSpecifier::AutoCapsAll);
}

TEST_F(SpecifierPlistLoaderTest, DataSourcesFillTheChoices) {
    auto target = std::make_shared<LoaderTestTarget>();
    // The first row names two selectors the target answers, the second one that it does not. Both
    // rows share the target, so only the selector text makes the difference.
    auto rows = load(page({Value(Dictionary{{"cell", Value("PSLinkListCell")},
                                             {"valuesDataSource", Value("styleValues")},
                                             {"titlesDataSource", Value("styleTitles:")}}),
                           Value(Dictionary{{"cell", Value("PSLinkListCell")},
                                            {"valuesDataSource", Value("unanswered")}})}),
                     target);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->values(), (Array{Value("SSH"), Value("Terminal")}));
    // Titles from one selector are joined to values from the other by index: "Terminal" is at
    // index 1 of styleValues and "Shell" at index 1 of styleTitles.
    EXPECT_EQ(rows[0]->titleForValue(Value("Terminal")), "Shell");
    // An unanswered data source leaves an empty list rather than failing the load, so the row
    // itself still appears.
    EXPECT_TRUE(rows[1]->values().empty());
}

TEST_F(SpecifierPlistLoaderTest, TextsLocaliseThroughThePlistsOwnTable) {
    // There is no entry for "MISSING", which the second row uses as its label to show what happens
    // to text without a translation.
    const std::string strings =
        "\"TITLE\" = \"Settings\"; \"LABEL\" = \"Enabled\"; \"FOOTER\" = \"Needs a respring\";"
        "\"ONE\" = \"First\"; \"SHORT\" = \"1st\"; \"HINT\" = \"Type here\"; \"ASK\" = \"Sure?\";";
    // Both plists use the keys TITLE and LABEL, but the only strings table is named after Root.
    // That is what lets the same text be translated in one and left alone in the other.
    auto bundle = makeBundle({
        {"Root.plist", xmlPlist("<dict><key>title</key><string>TITLE</string><key>items</key><array>"
                                "<dict><key>cell</key><string>PSGroupCell</string><key>label</key><string>LABEL</string>"
                                "<key>footerText</key><string>FOOTER</string></dict>"
                                "<dict><key>cell</key><string>PSLinkListCell</string><key>label</key><string>MISSING</string>"
                                "<key>validValues</key><array><integer>1</integer></array>"
                                "<key>validTitles</key><array><string>ONE</string></array>"
                                "<key>shortTitles</key><array><string>SHORT</string></array>"
                                "<key>placeholder</key><string>HINT</string>"
                                "<key>confirmation</key><dict><key>prompt</key><string>ASK</string></dict></dict>"
                                "</array></dict>")},
        {"Other.plist", xmlPlist("<dict><key>title</key><string>TITLE</string><key>items</key><array>"
                                 "<dict><key>label</key><string>LABEL</string></dict></array></dict>")},
        {"en.lproj/Root.strings", strings},
    });
    std::string title;
    auto rows = SpecifierPlistLoader::loadSpecifiers(*bundle, "Root", nullptr, &title);
    // The result must be checked before it is dereferenced; on failure it carries an error, whose
    // description is printed.
    ASSERT_TRUE(rows) << rows.error().description;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(title, "Settings");
    EXPECT_EQ((*rows)[0]->name(), "Enabled");
    // The translation reaches the title property as well as the name, so code that reads either
    // one shows the same text.
    EXPECT_EQ((*rows)[0]->propertyForKey(PSTitleKey), Value("Enabled"));
    EXPECT_EQ((*rows)[0]->propertyForKey(PSFooterTextGroupKey), Value("Needs a respring"));
    EXPECT_EQ((*rows)[1]->name(), "MISSING");  // no translation: the text itself
    // Only the titles are translated. The value stays the integer 1, since it is what gets looked
    // up, and its title key ONE becomes "First".
    EXPECT_EQ((*rows)[1]->titleForValue(Value(1)), "First");
    EXPECT_EQ((*rows)[1]->shortTitleForValue(Value(1)), "1st");
    EXPECT_EQ((*rows)[1]->propertyForKey(PSPlaceholderKey), Value("Type here"));
    // The prompt lies one level down, inside the confirmation dictionary, so translating only the
    // row's top-level texts would miss it.
    EXPECT_EQ((*rows)[1]->propertyForKey(PSConfirmationKey)["prompt"], Value("Sure?"));
    // Other.plist looks in Other.strings, which does not exist: nothing is translated.
    auto other = SpecifierPlistLoader::loadSpecifiers(*bundle, "Other", nullptr, &title);
    ASSERT_TRUE(other);
    // The string is reused and held "Settings" from the first load, so finding "TITLE" proves that
    // the second load wrote it anew.
    EXPECT_EQ(title, "TITLE");
    EXPECT_EQ((*other)[0]->name(), "LABEL");
}

TEST_F(SpecifierPlistLoaderTest, EveryPlistFormLoads) {
    // The two old-style forms differ in the outer braces, which may be left out. The comma after
    // the only item in Braceless.plist is allowed and must not add an empty second row.
    auto bundle = makeBundle({
        {"Braces.plist", "{ title = Braces; items = ( { cell = PSSwitchCell; label = On; default = 1; } ); }"},
        {"Braceless.plist", "title = \"No braces\"; items = ( { cell = PSSliderCell; min = 0; max = \"2\"; }, );"},
        {"Xml.plist", xmlPlist("<dict><key>items</key><array><dict><key>cell</key><string>PSButtonCell</string>"
                               "</dict></array></dict>")},
    });
    // The binary form cannot be typed as text, so it is made with PropertyList::write from a page
    // built in memory.
    Dictionary binaryPage = page({Value(Dictionary{{"cell", Value("PSEditTextCell")}})});
    auto binary = PropertyList::write(Value(binaryPage), PropertyListFormat::Binary);
    ASSERT_TRUE(binary);
    // Written after the bundle was made: the loader has to find the file when it is asked for, not
    // from a list taken earlier.
    test::writeBytes(resources() / "Binary.plist", *binary);

    struct Case {
        const char* name;
        PSCellType cell;
    };
    for (const Case& c : {Case{"Braces", PSSwitchCell}, Case{"Braceless", PSSliderCell}, Case{"Xml", PSButtonCell},
                          Case{"Binary", PSEditTextCell}}) {
        auto rows = SpecifierPlistLoader::loadSpecifiers(*bundle, c.name, nullptr);
        ASSERT_TRUE(rows) << c.name << ": " << rows.error().description;
        ASSERT_EQ(rows->size(), 1u) << c.name;
        EXPECT_EQ((*rows)[0]->cellType(), c.cell) << c.name;
    }
    // Old-style text has only strings: the default "1" still reads as on.
    auto braces = SpecifierPlistLoader::loadSpecifiers(*bundle, "Braces", nullptr);
    EXPECT_TRUE((*braces)[0]->propertyForKey(PSDefaultValueKey).boolValue());
    // The real binary Root.plist of a fixture.
    auto resolution = Bundle::bundleWithPath(test::dataPath("fixtures/bundles/01-resolutionsetter").string());
    auto rows = SpecifierPlistLoader::loadSpecifiers(*resolution, "Root", nullptr);
    ASSERT_TRUE(rows);
    // Ties the test to the fixture's contents: it must keep four rows, with the numeric field at
    // index 1.
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[1]->keyboardType(), PSSpecifier::KeyboardNumberPad);
}

TEST_F(SpecifierPlistLoaderTest, PlistNamesStayInsideTheBundle) {
    // The one row is an empty dictionary, which still counts as a row; that is why each name that
    // loads gives a size of 1 below.
    const std::string body = xmlPlist("<dict><key>items</key><array><dict/></array></dict>");
    auto bundle = makeBundle({{"Root.plist", body}, {"Pages/Inner.plist", body}});
    // Both files outside Resources are valid plists that exist, so names leading to them are
    // refused for where they lie and not because loading would fail anyway. Outside.plist is in
    // the bundle folder itself, Escaped.plist next to it.
    test::writeText(folder_ / "Bundle/Outside.plist", body);
    test::writeText(folder_ / "Escaped.plist", body);
    // The link's own path is inside Resources and only its target is not, so comparing the text of
    // the path would not be enough to refuse it. Alias is the counterpart whose target stays
    // inside.
    fs::create_symlink(folder_ / "Escaped.plist", resources() / "Linked.plist");
    fs::create_symlink(resources() / "Root.plist", resources() / "Alias.plist");
    // Given without ".plist", like the other names, so that it would reach Escaped.plist if
    // absolute names were accepted.
    std::string absolute = (folder_ / "Escaped").string();

    struct Case {
        std::string name;
        bool loads;
    };
    // "Pages/../../Outside" starts in a real subfolder, climbs from Resources/Pages to the bundle
    // folder and ends at Outside.plist. The last name is built with its length of 5, since without
    // it the string would stop at the zero character and be just "Ro".
    const Case cases[] = {
        {"Root", true},          {"Pages/Inner", true},   {"Alias", true},  // a link that stays inside
        {"../Outside", false},   {"../../Escaped", false}, {"Pages/../../Outside", false},
        {absolute, false},       {"/etc/passwd", false},  {"", false},
        {"Linked", false},       {"Missing", false},      {std::string("Ro\0ot", 5), false},
    };
    for (const Case& c : cases) {
        auto rows = SpecifierPlistLoader::loadSpecifiers(*bundle, c.name, nullptr);
        EXPECT_EQ(rows.ok(), c.loads) << c.name;
        // A refused name leaves no rows to read, so the size is checked only where loading was
        // expected to work.
        if (c.loads) {
            EXPECT_EQ(rows->size(), 1u) << c.name;
        }
    }
}

}  // namespace
}  // namespace ovp
