// Keyed archives: Apple-made samples decode to their stated content; the archiver writes
// Foundation's object order and class descriptions; trees round-trip; and hostile archives
// (bad UIDs, cycles, unknown classes, wrong shapes, blow-ups) give errors.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// The length comes from the string_view, so a literal is taken up to its first zero byte and
// without the terminator.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes sample(const std::string& name) { return test::readBytes(test::dataPath("vectors/keyed-archive/" + name)); }

// A file that cannot be parsed is recorded as a failure and gives a null value. The calling test
// goes on, and its comparison then fails instead of an empty result being dereferenced.
Value readPlist(const std::string& relative) {
    auto value = PropertyList::read(test::readBytes(test::dataPath(relative)));
    EXPECT_TRUE(value) << relative;
    return value ? *value : Value();
}

// A keyed archive's property list around the given $objects.
Value archiveOf(Array objects, Value root = Value(Uid{1})) {
    // The root defaults to UID 1 because a UID is an index into $objects and slot 0 is kept for
    // "$null", which stands for nil.
    return Value(Dictionary{{"$version", Value(100000)},
                            {"$archiver", Value("NSKeyedArchiver")},
                            {"$top", Value(Dictionary{{"root", std::move(root)}})},
                            {"$objects", Value(std::move(objects))}});
}

// The class chain is just the name and NSObject, also for mutable classes. The decoder therefore
// has to know a name such as NSMutableArray itself and cannot find NSArray further along the
// chain.
Value classNamed(const char* name) {
    return Value(Dictionary{{"$classname", Value(name)}, {"$classes", Value(Array{Value(name), Value("NSObject")})}});
}

// The fields keep the order given, which matters where a record is compared with sameAs.
Value record(std::initializer_list<Dictionary::Entry> fields) { return Value(Dictionary(fields)); }

// Wraps plain slot numbers as an array of UIDs, the form that NS.keys and NS.objects take.
Value uids(std::initializer_list<uint64_t> values) {
    Array array;
    for (uint64_t value : values) array.emplace_back(Uid{value});
    return Value(std::move(array));
}

TEST(KeyedUnarchiver, ReadsAppleSamplesToTheirContent) {
    struct Case { const char* file; Value expected; };
    // The order key1, key3, key2 is deliberate: sorting the entries would make the strict
    // comparison below fail.
    const Case cases[] = {
        {"mutable-dictionary-of-strings.archive",
         Value(Dictionary{{"key1", Value("obj1")}, {"key3", Value("obj3")}, {"key2", Value("obj2")}})},
        {"dictionary-strings-and-array.archive",
         Value(Dictionary{{"Array key", Value(Array{Value(1), Value(2), Value(3)})},
                          {"First key", Value("First value")},
                          {"Second key", Value("Second value")}})},
        {"mutable-data-root.archive", Value(bytesOf("Some data!"))},
        // The attributed string reads as its text.
        {"mutable-attributed-string.archive", Value("0123456789")},
    };
    for (const auto& c : cases) {
        auto decoded = KeyedUnarchiver::unarchiveObjectWithData(sample(c.file));
        ASSERT_TRUE(decoded) << c.file << ": " << decoded.error().description;
        // Strict: same kinds, and dictionaries in archive (enumeration) order.
        EXPECT_TRUE(decoded->sameAs(c.expected)) << c.file;
    }
}

TEST(KeyedUnarchiver, ReadsTheIosArrayWithSharedReference) {
    auto decoded = KeyedUnarchiver::unarchiveObjectWithData(sample("ios-array-with-inline-data.archive"));
    ASSERT_TRUE(decoded) << decoded.error().description;
    // The outer array is the number 1 followed by an inner array of eight: two data values, then
    // six integers. The ASSERTs on the counts guard the indexing that follows.
    ASSERT_EQ(decoded->count(), 2u);
    EXPECT_TRUE((*decoded)[0].sameAs(Value(1)));
    // This refers into decoded, which must outlive it.
    const Value& inner = (*decoded)[1];
    ASSERT_EQ(inner.count(), 8u);
    for (size_t index : {0u, 1u}) {
        ASSERT_TRUE(inner[index].isData());
        EXPECT_EQ(inner[index].count(), 28u);
        EXPECT_EQ((*inner[index].asData())[0], 0x1C);
        EXPECT_EQ((*inner[index].asData())[1], 0x1E);
    }
    const int64_t rest[] = {10, -2, 131072, 0, 4, 1};
    // The integers start at slot 2, after the two data values, so rest[0], which is 10, is
    // compared with inner[2].
    for (size_t index = 0; index < 6; ++index) EXPECT_TRUE(inner[index + 2].sameAs(Value(rest[index]))) << index;
}

TEST(KeyedUnarchiver, ReadsGenericTopLevelKeysInBinaryAndXml) {
    const Value hello("Hello, World!");
    // Kinds matter as well as values: 1 under "$0", 1.0 under "$2" and true under "$5" are equal
    // under ==, but the sameAs below tells them apart.
    const std::pair<const char*, Value> expected[] = {
        {"$0", Value(1)},   {"$1", Value(1)},   {"$2", Value(1.0)},  {"$3", Value(1.5)},
        {"$4", Value(bytesOf("asdfasdfadsfadsf"))}, {"$5", Value(true)}, {"$6", hello}, {"$7", hello},
        {"$8", hello},      {"$9", Value(false)}, {"$10", Value(false)}, {"$11", Value(42)},
    };
    const Bytes binary = sample("inline-primitives-generic-keys.archive");
    const Bytes xml = test::readBytes(test::dataPath("vectors/plist/keyed-archive-primitives-xml.plist"));
    // Both formats go through one table, so the XML archive has to give the same kinds as the
    // binary one, not just similar text.
    for (const Bytes* archive : {&binary, &xml}) {
        for (const auto& [key, value] : expected) {
            auto decoded = KeyedUnarchiver::unarchiveTopLevelObjectWithData(*archive, key);
            ASSERT_TRUE(decoded) << key << ": " << decoded.error().description;
            EXPECT_TRUE(decoded->sameAs(value)) << key;
        }
        // unarchiveObjectWithData: wants "root", which these archives do not have.
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(*archive));
    }
}

TEST(KeyedUnarchiver, ReadsAnXmlDate) {
    // The same entry point takes XML as well as binary data; the caller does not name the format.
    auto decoded = KeyedUnarchiver::unarchiveObjectWithData(
        test::readBytes(test::dataPath("vectors/plist/keyed-archive-date-xml.plist")));
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_TRUE(decoded->sameAs(Value(Date{1210536312.0})));
}

TEST(KeyedArchiver, WritesFoundationsObjectOrder) {
    // The literal of dictionary-strings-and-array.archive, in that archive's enumeration order.
    Value root(Dictionary{{"Array key", Value(Array{Value(1), Value(2), Value(3)})},
                          {"First key", Value("First value")},
                          {"Second key", Value("Second value")}});
    auto archive = KeyedArchiver::archivedPropertyListWithRootObject(root);
    ASSERT_TRUE(archive) << archive.error().description;
    // The sample is read as a bare property list, not decoded, so that UIDs and class records can
    // be compared as they stand.
    Value apple = readPlist("vectors/keyed-archive/dictionary-strings-and-array.archive");
    // $objects must match slot for slot, because the UIDs are positions in it: one object out of
    // order would shift the references to those after it.
    EXPECT_TRUE((*archive)["$objects"].sameAs(apple["$objects"]));
    // The whole archive is compared with ==, which leaves the order of the dictionary keys free.
    EXPECT_TRUE(*archive == apple);

    // An NSDate record and its class, as in Apple's XML date archive.
    auto date = KeyedArchiver::archivedPropertyListWithRootObject(Value(Date{1210536312.0}));
    ASSERT_TRUE(date);
    EXPECT_TRUE(*date == readPlist("vectors/plist/keyed-archive-date-xml.plist"));
}

TEST(KeyedArchiver, LaysOutTheBackupBundleDictionary) {
    Value root(Dictionary{{"plist", Value(bytesOf("<plist/>"))},
                          {"image", Value(bytesOf("\xFF\xD8"))},
                          {"name", Value("Backup")},
                          {"bundle", Value("Backup")}});
    auto archive = KeyedArchiver::archivedPropertyListWithRootObject(root);
    ASSERT_TRUE(archive);
    // Slots go to the root first (1), then its keys (2 to 5), its values (6 to 9) and last its
    // class (10). The class comes last because it is added once the object's contents are written.
    Array expected = {Value("$null"),
                      record({{"NS.keys", uids({2, 3, 4, 5})}, {"NS.objects", uids({6, 7, 8, 9})}, {"$class", Value(Uid{10})}}),
                      Value("plist"), Value("image"), Value("name"), Value("bundle"),
                      Value(bytesOf("<plist/>")), Value(bytesOf("\xFF\xD8")),
                      Value("Backup"), Value("Backup"),  // equal values are not merged
                      classNamed("NSDictionary")};
    EXPECT_TRUE((*archive)["$objects"].sameAs(Value(expected)));
    EXPECT_TRUE((*archive)["$top"].sameAs(Value(Dictionary{{"root", Value(Uid{1})}})));
    EXPECT_TRUE((*archive)["$version"].sameAs(Value(100000)));
    EXPECT_TRUE((*archive)["$archiver"].sameAs(Value("NSKeyedArchiver")));

    // The data form is the same archive written out as a binary property list, known by its first
    // eight bytes.
    auto bytes = KeyedArchiver::archivedDataWithRootObject(root);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
}

TEST(KeyedArchiver, SharesOneClassDescriptionPerClass) {
    Value root(Array{Value(Dictionary{}), Value(Array{Value(Dictionary{{"a", Value(Array{})}})})});
    auto archive = KeyedArchiver::archivedPropertyListWithRootObject(root);
    ASSERT_TRUE(archive);
    // @1 root array, @2 empty dict, @3 NSDictionary, @4 array, @5 dict, @6 "a", @7 empty array,
    // @8 NSArray (first array to finish), nothing more: the root array reuses @8.
    const Value& objects = (*archive)["$objects"];
    // Nine is "$null" in slot 0 plus the eight slots listed above. A class record per object
    // instead of per class would make it longer.
    ASSERT_EQ(objects.count(), 9u);
    EXPECT_TRUE(objects[3]["$classname"].sameAs(Value("NSDictionary")));
    EXPECT_TRUE(objects[8]["$classname"].sameAs(Value("NSArray")));
    // The root has the first slot but points forward to 8. If a class were written when its object
    // starts, NSArray would sit at 2 instead.
    EXPECT_TRUE(objects[1]["$class"].sameAs(Value(Uid{8})));
    EXPECT_TRUE(objects[5]["$class"].sameAs(Value(Uid{3})));
    EXPECT_TRUE(objects[6].sameAs(Value("a")));
}

TEST(KeyedArchive, RoundTripsEveryArchivableKind) {
    // The values sit where kinds are easily confused: booleans beside integers, empty text beside
    // empty data, an unsigned number above the int64_t range, a date before the reference point
    // with a fraction, and text beyond ASCII, in a key too.
    Value tree(Dictionary{
        {"string", Value("text")},
        {"empty string", Value("")},
        {"unicode \xE2\x9C\x93", Value("caf\xC3\xA9 \xF0\x9F\x98\x80")},
        {"data", Value(Bytes{0, 1, 2, 255})},
        {"empty data", Value(Bytes{})},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"integer", Value(-7)},
        {"big unsigned", Value(uint64_t{18446744073709551615ull})},
        {"real", Value(0.1)},
        {"date", Value(Date{-12345.5})},
        {"empty array", Value(Array{})},
        {"empty dictionary", Value(Dictionary{})},
        {"nested", Value(Array{Value(Dictionary{{"z", Value(1)}, {"a", Value(Array{Value("deep")})}})})},
    });
    // The three roots are a dictionary, the same tree one level further down, and a string with no
    // container around it.
    for (const Value& root : {tree, Value(Array{tree, Value("x")}), Value("just a string")}) {
        auto bytes = KeyedArchiver::archivedDataWithRootObject(root);
        ASSERT_TRUE(bytes) << bytes.error().description;
        auto back = KeyedUnarchiver::unarchiveObjectWithData(*bytes);
        ASSERT_TRUE(back) << back.error().description;
        // With == a boolean that came back as 1, or entries in another order, would go unnoticed.
        EXPECT_TRUE(back->sameAs(root));
    }
}

TEST(KeyedArchiver, RefusesWhatCannotBeArchived) {
    Value tooDeep("leaf");
    // The loop runs kMaxDepth + 1 times, so the leaf sits inside one array more than the limit
    // allows.
    for (size_t level = 0; level <= KeyedArchiver::kMaxDepth; ++level) tooDeep = Value(Array{tooDeep});
    // Null and UIDs are refused both as the root and inside a container, so the check has to be
    // made for each value on the way down, not just at the top. A UID is the archive's own
    // reference form; stored as a value it could not be told from a reference.
    const Value cases[] = {Value(), Value(Uid{1}), Value(Dictionary{{"a", Value()}}), Value(Array{Value(Uid{3})}),
                           tooDeep};
    for (const Value& root : cases) {
        auto archive = KeyedArchiver::archivedDataWithRootObject(root);
        ASSERT_FALSE(archive) << root.typeName();
        EXPECT_EQ(archive.error().code, kCoderInvalidValueError);
    }
    // Right at the limit still archives and reads back.
    Value deepest("leaf");
    // With < in place of <= there are exactly kMaxDepth arrays, the deepest tree that is accepted.
    for (size_t level = 0; level < KeyedArchiver::kMaxDepth; ++level) deepest = Value(Array{deepest});
    auto bytes = KeyedArchiver::archivedDataWithRootObject(deepest);
    ASSERT_TRUE(bytes) << bytes.error().description;
    // Reading it back shows that the decoder goes at least as deep as the archiver. If its limit
    // were lowered below kMaxDepth, archives could be written that cannot be read.
    auto back = KeyedUnarchiver::unarchiveObjectWithData(*bytes);
    ASSERT_TRUE(back) << back.error().description;
    EXPECT_TRUE(back->sameAs(deepest));
}

TEST(KeyedUnarchiver, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    // The keys are slots 2, 3, 2, that is "k", "other", "k", with the values "first", "second",
    // "last". The third pair meets "k" again and replaces "first", yet "k" stays ahead of "other",
    // just as Dictionary::set behaves.
    Value archive = archiveOf({Value("$null"),
                               record({{"NS.keys", uids({2, 3, 2})}, {"NS.objects", uids({4, 5, 6})}, {"$class", Value(Uid{7})}}),
                               Value("k"), Value("other"), Value("first"), Value("second"), Value("last"),
                               classNamed("NSMutableDictionary")});
    auto decoded = KeyedUnarchiver::unarchiveObjectWithPropertyList(archive);
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_TRUE(decoded->sameAs(Value(Dictionary{{"k", Value("last")}, {"other", Value("second")}})));
}

TEST(KeyedUnarchiver, ReadsMutableAndRecordForms) {
    // Slot 1 is the dictionary, with keys in 2 and 4 and values in 5 and 6. Slot 2 is a string in
    // record form that reads as "key"; it serves as a dictionary key and also twice as an element
    // of the array in slot 6. Repeated references are therefore fine as long as they do not form a
    // cycle.
    Value archive = archiveOf({Value("$null"),
                               record({{"NS.keys", uids({2, 4})}, {"NS.objects", uids({5, 6})}, {"$class", Value(Uid{8})}}),
                               record({{"NS.string", Value("key")}, {"$class", Value(Uid{3})}}),
                               classNamed("NSMutableString"),
                               Value("plain"),
                               record({{"NS.data", Value(bytesOf("abc"))}, {"$class", Value(Uid{7})}}),
                               record({{"NS.objects", uids({2, 2})}, {"$class", Value(Uid{9})}}),
                               classNamed("NSMutableData"),
                               classNamed("NSMutableDictionary"),
                               classNamed("NSMutableArray")});
    auto decoded = KeyedUnarchiver::unarchiveObjectWithPropertyList(archive);
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_TRUE(decoded->sameAs(Value(Dictionary{{"key", Value(bytesOf("abc"))},
                                                 {"plain", Value(Array{Value("key"), Value("key")})}})));
}

// Each case breaks one rule in an otherwise valid archive {@2: @3} of strings.
TEST(KeyedUnarchiver, RefusesHostileArchives) {
    // The class defaults to UID 4, the slot where the valid archive below keeps NSDictionary. If
    // the layout of that archive changes, this number and the UIDs in the cases must change too.
    auto dictionaryWith = [](Value keys, Value objects, Value cls = Value(Uid{4})) {
        return record({{"NS.keys", std::move(keys)}, {"NS.objects", std::move(objects)}, {"$class", std::move(cls)}});
    };
    // Slot 1 is the root dictionary, 2 its key, 3 its value and 4 the class. A new array is built
    // on each call, so changing one case leaves the others alone.
    auto valid = [&] {
        return Array{Value("$null"), dictionaryWith(uids({2}), uids({3})), Value("key"), Value("value"),
                     classNamed("NSDictionary")};
    };
    // Replaces one slot and leaves the rest valid, so that a refusal can be put down to that slot.
    auto with = [&](size_t index, Value entry) {
        Array objects = valid();
        objects[index] = std::move(entry);
        return archiveOf(std::move(objects));
    };
    // Changes an entry of the outer dictionary, beside $objects, in place; asDictionary gives
    // access to the dictionary held by the value.
    auto topChanged = [&](const char* key, Value value) {
        Value archive = archiveOf(valid());
        archive.asDictionary()->set(key, std::move(value));
        return archive;
    };
    auto withoutTop = [&](const char* key) {
        Value archive = archiveOf(valid());
        archive.asDictionary()->remove(key);
        return archive;
    };
    Array chain = {Value("$null")};  // 200 arrays, each holding the next
    // Arrays 1 to 200 each hold the next slot, so array 200 holds the leaf in 201, and the class
    // is in 202. The references and shapes are valid; depth alone is at fault.
    for (uint64_t uid = 1; uid <= 200; ++uid) chain.push_back(record({{"NS.objects", uids({uid + 1})}, {"$class", Value(Uid{202})}}));
    chain.push_back(Value("leaf"));
    chain.push_back(classNamed("NSArray"));
    Array doubling = {Value("$null")};  // 60 arrays, each holding the next twice: 2^60 leaves
    // Arrays 1 to 60 each name the next slot twice, the leaf is in 61 and the class in 62. There
    // is no cycle and there are just 63 entries, so neither a cycle check nor the size of $objects
    // reveals the problem. The decoder has to limit what it expands, or this test would in
    // practice not end.
    for (uint64_t uid = 1; uid <= 60; ++uid) doubling.push_back(record({{"NS.objects", uids({uid + 1, uid + 1})}, {"$class", Value(Uid{62})}}));
    doubling.push_back(Value("leaf"));
    doubling.push_back(classNamed("NSArray"));
    // One entry more than allowed. The case below takes slot 2, a plain string, as its root, so it
    // would decode at once if the number of entries were not checked.
    Array tooMany(KeyedUnarchiver::kMaxObjects + 1, Value("x"));
    tooMany[0] = Value("$null");

    // The name tells the cases apart in failure messages, as they share one loop.
    struct Case { const char* name; Value archive; };
    // UID 5 is the first index past the five slots, so it catches a bounds check that is off by
    // one, and UINT64_MAX catches one that adds 1 and wraps to 0. MyDictionary lists NSDictionary
    // in its chain and is still refused: the decoder must not fall back to a known parent class.
    const Case cases[] = {
        {"not a dictionary", Value(Array{})},
        {"wrong $archiver", topChanged("$archiver", Value("NSArchiver"))},
        {"no $archiver", withoutTop("$archiver")},
        {"wrong $version", topChanged("$version", Value(99999))},
        {"$version as text", topChanged("$version", Value("100000"))},
        {"$top not a dictionary", topChanged("$top", Value(Array{Value(Uid{1})}))},
        {"no root in $top", topChanged("$top", Value(Dictionary{{"$0", Value(Uid{1})}}))},
        {"$objects not an array", topChanged("$objects", Value(Dictionary{}))},
        {"$objects empty", archiveOf({}, Value(Uid{0}))},
        {"$objects without $null", with(0, Value("null"))},
        {"root is nil", archiveOf(valid(), Value(Uid{0}))},
        {"root is not a UID", archiveOf(valid(), Value(1))},
        {"root beyond $objects", archiveOf(valid(), Value(Uid{5}))},
        {"value beyond $objects", with(1, dictionaryWith(uids({2}), uids({99})))},
        {"huge UID", with(1, dictionaryWith(uids({2}), uids({UINT64_MAX})))},
        {"nil key", with(1, dictionaryWith(uids({0}), uids({3})))},
        {"nil value", with(1, dictionaryWith(uids({2}), uids({0})))},
        {"key not a UID", with(1, dictionaryWith(Value(Array{Value("key")}), uids({3})))},
        {"key not a string", with(2, Value(7))},
        {"counts differ", with(1, dictionaryWith(uids({2, 3}), uids({3})))},
        {"no NS.keys", with(1, record({{"NS.objects", uids({3})}, {"$class", Value(Uid{4})}}))},
        {"NS.objects not an array", with(1, dictionaryWith(uids({2}), Value(Uid{3})))},
        {"self-containing dictionary", with(1, dictionaryWith(uids({2}), uids({1})))},
        {"indirect cycle", with(3, dictionaryWith(uids({2}), uids({1})))},
        {"no $class", with(1, record({{"NS.keys", uids({2})}, {"NS.objects", uids({3})}}))},
        {"$class not a UID", with(1, dictionaryWith(uids({2}), uids({3}), Value(4)))},
        {"$class is nil", with(1, dictionaryWith(uids({2}), uids({3}), Value(Uid{0})))},
        {"$class beyond $objects", with(1, dictionaryWith(uids({2}), uids({3}), Value(Uid{50})))},
        {"object used as a class", with(1, dictionaryWith(uids({2}), uids({3}), Value(Uid{3})))},
        {"class used as an object", with(1, dictionaryWith(uids({2}), uids({4})))},
        {"$classname not a string", with(4, record({{"$classname", Value(1)}}))},
        {"$classes not an array", with(4, record({{"$classname", Value("NSDictionary")}, {"$classes", Value("NSObject")}}))},
        {"$classes holds a number", with(4, record({{"$classname", Value("NSDictionary")}, {"$classes", Value(Array{Value(1)})}}))},
        {"dictionary without fields", with(3, record({{"$class", Value(Uid{4})}}))},
        {"unknown class", with(4, classNamed("NSURL"))},
        {"unknown class via $classes", with(4, record({{"$classname", Value("MyDictionary")},
                                                        {"$classes", Value(Array{Value("MyDictionary"), Value("NSDictionary")})}}))},
        {"mutable string without text", with(1, record({{"NS.string", Value(Bytes{})}, {"$class", Value(Uid{4})}}))},
        {"inline array as object", with(3, Value(Array{}))},
        {"inline date as object", with(3, Value(Date{0}))},
        {"inline UID as object", with(3, Value(Uid{2}))},
        {"nesting too deep", archiveOf(chain)},
        {"shared references that blow up", archiveOf(doubling)},
        {"too many objects", archiveOf(tooMany, Value(Uid{2}))},
    };
    for (const auto& c : cases) {
        auto decoded = KeyedUnarchiver::unarchiveObjectWithPropertyList(c.archive);
        // The ASSERT has to come before error() is read, since a decoded result holds no error.
        ASSERT_FALSE(decoded) << c.name;
        // Bad structure, limits passed and unknown classes share one code, so callers can tell
        // these cases apart just by the description, which must not be empty.
        EXPECT_EQ(decoded.error().code, kCoderReadCorruptError) << c.name;
        EXPECT_FALSE(decoded.error().description.empty()) << c.name;
    }
    // The valid archive itself decodes.
    auto decoded = KeyedUnarchiver::unarchiveObjectWithPropertyList(archiveOf(valid()));
    // This is the control for the table: if the shared archive were itself broken, the cases above
    // would be refused for the wrong reason and still pass.
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_TRUE(decoded->sameAs(Value(Dictionary{{"key", Value("value")}})));
}

TEST(KeyedUnarchiver, RefusesClassSpecificShapes) {
    struct Case { const char* name; Value entry; Value cls; };
    // Each record names UID 2 as its class, matching the three-slot archive built in the loop:
    // "$null", the record, the class. The attributed string of itself points back to slot 1, so
    // following its text must end in an error and not in endless recursion. The text "0" is not
    // converted to a time.
    const Case cases[] = {
        {"string record without NS.string", record({{"$class", Value(Uid{2})}}), classNamed("NSMutableString")},
        {"data record with text", record({{"NS.data", Value("abc")}, {"$class", Value(Uid{2})}}), classNamed("NSMutableData")},
        {"date without NS.time", record({{"$class", Value(Uid{2})}}), classNamed("NSDate")},
        {"date with text", record({{"NS.time", Value("0")}, {"$class", Value(Uid{2})}}), classNamed("NSDate")},
        {"array without NS.objects", record({{"$class", Value(Uid{2})}}), classNamed("NSArray")},
        {"attributed string without text", record({{"$class", Value(Uid{2})}}), classNamed("NSAttributedString")},
        {"attributed string of itself", record({{"NSString", Value(Uid{1})}, {"$class", Value(Uid{2})}}),
         classNamed("NSAttributedString")},
        {"NSNull", record({{"$class", Value(Uid{2})}}), classNamed("NSNull")},
    };
    for (const auto& c : cases) {
        auto decoded = KeyedUnarchiver::unarchiveObjectWithPropertyList(archiveOf({Value("$null"), c.entry, c.cls}));
        // Just the refusal is checked here, not the error code.
        EXPECT_FALSE(decoded) << c.name;
    }
}

TEST(KeyedUnarchiver, RefusesBytesThatAreNoArchive) {
    // The cases fail at different stages: no bytes, a header with nothing after it, text in no
    // known format, and a well-formed property list that lacks the archive's keys.
    const Bytes cases[] = {Bytes{}, bytesOf("bplist00"), bytesOf("not a property list at all"),
                           *PropertyList::write(Value(Dictionary{{"a", Value(1)}}), PropertyListFormat::Binary)};
    for (const Bytes& bytes : cases) {
        auto decoded = KeyedUnarchiver::unarchiveObjectWithData(bytes);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().code, kCoderReadCorruptError);
    }
    // Truncating a real archive anywhere never decodes.
    Bytes whole = sample("mutable-dictionary-of-strings.archive");
    // Sizes go up in steps of 7 from 0 and stay below the full length, so the complete archive,
    // which does decode, is not among them. Cutting the end off a binary property list also
    // removes its trailer, which a reader needs to find the objects.
    for (size_t size = 0; size < whole.size(); size += 7) {
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(Bytes(whole.begin(), whole.begin() + size))) << size;
    }
}

}  // namespace
}  // namespace ovp
