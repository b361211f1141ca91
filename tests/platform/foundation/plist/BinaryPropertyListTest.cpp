// The binary property-list form: the bytes our writer lays out (sizes, markers, counts,
// uniquing, reference and offset widths) and what the reader accepts and refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/plist/BinaryPropertyListToXml.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/XmlPropertyListWriter.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Takes int so that character literals, hex markers and computed references can share one braced
// list without narrowing errors. Each value keeps its low 8 bits, so an int above 255 loses its
// upper part silently.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int value : values) out.push_back(static_cast<uint8_t>(value));
    return out;
}

// Writes the highest of the `width` bytes first: 300 in width 2 becomes 0x01 0x2C. Width must be
// at most 8, since a larger one would shift a 64-bit value by 64 or more, and a value too big for
// its width loses its top bytes without notice.
void putBigEndian(Bytes& out, uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A binary property list assembled from the given objects (object i is objects[i]),
// with a trailer that may be tampered with afterwards.
struct Assembly {
    // Raw encoded objects, marker byte first. References inside them are indices into this vector,
    // and the test has to write them by hand.
    std::vector<Bytes> objects;
    unsigned offsetSize = 1;
    // Goes into the trailer only. build() copies the objects as they are, so the references inside
    // them must already have this width.
    unsigned referenceSize = 1;
    uint64_t topObject = 0;

    // Lays out the 8-byte header, the objects back to back, the offset table and the 32-byte
    // trailer. Nothing is checked, which is what lets a test declare sizes, counts or references
    // that contradict the objects.
    Bytes build() const {
        Bytes out = bytes({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        std::vector<uint64_t> offsets;
        for (const Bytes& object : objects) {
            offsets.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        // Must be taken before the offsets are appended, because the trailer stores where the
        // table starts and not where it ends.
        uint64_t table = out.size();
        for (uint64_t offset : offsets) putBigEndian(out, offset, offsetSize);
        // The trailer is 6 zero bytes, two 1-byte sizes and three 8-byte numbers: 6 + 2 + 24 = 32.
        // Tests that patch the trailer count on this order: offset size at 6, reference size at 7,
        // object count at 8, top object at 16, table position at 24.
        putBigEndian(out, 0, 6);
        out.push_back(static_cast<uint8_t>(offsetSize));
        out.push_back(static_cast<uint8_t>(referenceSize));
        putBigEndian(out, objects.size(), 8);
        putBigEndian(out, topObject, 8);
        putBigEndian(out, table, 8);
        return out;
    }
};

// The lone object is number 0, the root, and starts at offset 8, so the default 1-byte offset fits
// however long the object is.
Bytes single(Bytes object) { return Assembly{{std::move(object)}}.build(); }

// The object table of a written file: the bytes between the header and the first offset.
Bytes objectTable(const Bytes& file) {
    // The last 8 bytes of the file are the table position, read big-endian. The file must be a
    // complete one, as nothing here checks its length.
    uint64_t table = 0;
    for (size_t i = file.size() - 8; i < file.size(); ++i) table = table << 8 | file[i];
    return Bytes(file.begin() + 8, file.begin() + static_cast<std::ptrdiff_t>(table));
}

// A failed read is recorded without ending the test, and a null value is returned so that the
// caller can go on to its comparison instead of dereferencing an error.
Value readOrFail(const Bytes& file) {
    auto value = PropertyList::read(file);
    EXPECT_TRUE(value.ok()) << (value ? "" : value.error().description);
    return value ? *value : Value();
}

// Each value here encodes to a single object, so the whole object table can be compared with that
// object's bytes.
TEST(BinaryPropertyListWriter, ScalarsUseApplesSizesAndMarkers) {
    struct Case {
        const char* name;
        Value value;
        Bytes expected;
    };
    // An integer marker 0x1n is followed by 2^n bytes. Non-negative values take the smallest of 1,
    // 2, 4 or 8 bytes: 255 fits one, 256 needs two. Negative values take 8, because narrower
    // integers are read as unsigned, and values above the signed 64-bit range take 16 with a zero
    // upper half. A UID marker holds the byte count minus one, so 0x83 has 4 bytes. String counts
    // are in characters or UTF-16 units, which makes U+1F600 count as 2.
    const Case cases[] = {
        {"0", Value(0), bytes({0x10, 0x00})},
        {"255", Value(255), bytes({0x10, 0xFF})},
        {"256", Value(256), bytes({0x11, 0x01, 0x00})},
        {"65535", Value(65535), bytes({0x11, 0xFF, 0xFF})},
        {"100000", Value(100000), bytes({0x12, 0x00, 0x01, 0x86, 0xA0})},
        {"4294705151", Value(int64_t{4294705151}), bytes({0x12, 0xFF, 0xFB, 0xFF, 0xFF})},
        {"2^32", Value(int64_t{4294967296}), bytes({0x13, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"-1", Value(-1), bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"-5", Value(-5), bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB})},
        {"2^64-1", Value(uint64_t{18446744073709551615u}),
         bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"2^63+44", Value(uint64_t{9223372036854775852u}),
         bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x2C})},
        {"true", Value(true), bytes({0x09})},
        {"false", Value(false), bytes({0x08})},
        {"0.5", Value(0.5), bytes({0x23, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0})},
        {"date", Value(Date{120479613}), bytes({0x33, 0x41, 0x9C, 0xB9, 0x7D, 0xF4, 0, 0, 0})},
        {"empty string", Value(""), bytes({0x50})},
        {"ASCII", Value("abc"), bytes({0x53, 'a', 'b', 'c'})},
        {"15 characters", Value("NSKeyedArchiver"),
         bytes({0x5F, 0x10, 0x0F, 'N', 'S', 'K', 'e', 'y', 'e', 'd', 'A', 'r', 'c', 'h', 'i', 'v', 'e', 'r'})},
        {"U+1F600 as a surrogate pair", Value("\xF0\x9F\x98\x80"), bytes({0x62, 0xD8, 0x3D, 0xDE, 0x00})},
        {"a", Value("\xC3\xA4"), bytes({0x61, 0x00, 0xE4})},
        {"UID 5", Value(Uid{5}), bytes({0x80, 0x05})},
        {"UID 256", Value(Uid{256}), bytes({0x81, 0x01, 0x00})},
        {"UID 2^32-1", Value(Uid{0xFFFFFFFF}), bytes({0x83, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"empty array", Value(Array{}), bytes({0xA0})},
        {"empty dictionary", Value(Dictionary{}), bytes({0xD0})},
    };
    for (const auto& c : cases) {
        auto file = PropertyList::write(c.value, PropertyListFormat::Binary);
        ASSERT_TRUE(file.ok()) << c.name;
        EXPECT_EQ(objectTable(*file), c.expected) << c.name;
        EXPECT_TRUE(readOrFail(*file).sameAs(c.value)) << c.name;
    }
}

// A low nibble of 0xF means that the count follows as an integer object. For 250 bytes of data
// that is 0x4F, then 0x10 0xFA, then the data: 3 + 250 = 253 bytes.
TEST(BinaryPropertyListWriter, LongCountsUseAnIntegerObject) {
    auto file = PropertyList::write(Value(Bytes(250, 7)), PropertyListFormat::Binary);
    ASSERT_TRUE(file.ok());
    Bytes table = objectTable(*file);
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 3), bytes({0x4F, 0x10, 0xFA}));
    EXPECT_EQ(table.size(), 253u);

    file = PropertyList::write(Value(Array(300, Value(1))), PropertyListFormat::Binary);
    ASSERT_TRUE(file.ok());
    table = objectTable(*file);
    // The array (count 300 as a 2-byte integer) references the one shared integer.
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 4), bytes({0xAF, 0x11, 0x01, 0x2C}));
}

// Objects are numbered in the order they are met: 0 root, 1 "b", 2 "a", 3 the array, 4 "v", 5 the
// integer, 6 the real, 7 true, 8 the inner dictionary, 9 "k". A dictionary lists its key
// references first and then its values, so the root is D2, 1 2, 3 8. Keys stay in the order given
// and are not sorted.
TEST(BinaryPropertyListWriter, OrderTrailerAndUniquing) {
    Dictionary inner{{"k", "v"}};
    Value root(Dictionary{{"b", Value(Array{Value("v"), Value(1), Value(1.0), Value(true)})}, {"a", inner}});
    auto file = PropertyList::write(root, PropertyListFormat::Binary);
    ASSERT_TRUE(file.ok());
    // dict, its keys "b" "a", then the values depth first: array "v" 1 1.0 true, dict "k".
    // "v" is written once; the integer 1 and the real 1.0 stay distinct.
    Bytes expected = bytes({0xD2, 1, 2, 3, 8,  // root: keys b a, values array, inner dict
                            0x51, 'b', 0x51, 'a',
                            0xA4, 4, 5, 6, 7,  // array
                            0x51, 'v', 0x10, 0x01, 0x23, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x09,
                            0xD1, 9, 4,  // inner: key "k", value "v" (shared)
                            0x51, 'k'});
    EXPECT_EQ(objectTable(*file), expected);
    const Bytes& f = *file;
    Bytes trailer(f.end() - 32, f.end());
    // Both widths are 1. Then come 10 objects, root 0 and the table position: the objects take 33
    // bytes after the 8-byte header, so the table starts at 41.
    Bytes expectedTrailer = bytes({0, 0, 0, 0, 0, 0, 1, 1});
    putBigEndian(expectedTrailer, 10, 8);
    putBigEndian(expectedTrailer, 0, 8);
    putBigEndian(expectedTrailer, 8 + expected.size(), 8);
    EXPECT_EQ(trailer, expectedTrailer);
    EXPECT_TRUE(readOrFail(f).sameAs(root));
}

// The width follows the object count and not the highest index. With 255 strings and the array
// there are 256 objects, whose highest index 255 would still fit one byte, yet 2-byte references
// are expected. In the same way 65536 objects move to 4 bytes.
TEST(BinaryPropertyListWriter, ReferenceAndOffsetWidthsGrowWithTheFile) {
    struct Case {
        size_t distinctStrings;  // objects = strings + the array
        unsigned referenceSize;
    };
    for (const auto& c : {Case{254, 1}, Case{255, 2}, Case{65534, 2}, Case{65535, 4}}) {
        Array array;
        // The strings have to differ, since equal ones would be written once and the object count
        // would no longer be strings + 1.
        for (size_t i = 0; i < c.distinctStrings; ++i) array.emplace_back(std::to_string(i));
        auto file = PropertyList::write(Value(array), PropertyListFormat::Binary);
        ASSERT_TRUE(file.ok());
        const Bytes& f = *file;
        EXPECT_EQ(f[f.size() - 32 + 7], c.referenceSize) << c.distinctStrings + 1 << " objects";
        uint64_t table = 0;
        for (size_t i = f.size() - 8; i < f.size(); ++i) table = table << 8 | f[i];
        // The offset width is judged by the table position, which lies beyond every object offset,
        // and steps from 2 to 4 without using 3.
        unsigned offsetSize = table <= 0xFF ? 1 : table <= 0xFFFF ? 2 : 4;
        EXPECT_EQ(f[f.size() - 32 + 6], offsetSize);
        EXPECT_TRUE(readOrFail(f).sameAs(Value(array)));
    }
}

TEST(BinaryPropertyListWriter, RefusesWhatNoReaderTakesBack) {
    Value deep = Value(Array{});
    // Starts with one array and wraps it kMaxDepth times, giving kMaxDepth + 1 levels, one more
    // than is allowed.
    for (size_t i = 0; i < PropertyListLimits::kMaxDepth; ++i) deep = Value(Array{deep});
    struct Case {
        const char* name;
        Value value;
    };
    // In the two text cases 0xC3 opens a two-byte sequence that '(' cannot continue, and 0xFF
    // occurs nowhere in UTF-8. Bad text must be caught in keys as well as in values, and a null at
    // any place inside a container as well as at the root.
    const Case cases[] = {
        {"null", Value()},
        {"null inside an array", Value(Array{Value(1), Value()})},
        {"UID above 2^32-1", Value(Uid{0x100000000})},
        {"invalid UTF-8", Value(std::string("\xC3("))},
        {"invalid UTF-8 key", Value(Dictionary{{std::string("\xFF"), Value(1)}})},
        {"nested too deep", deep},
    };
    for (const auto& c : cases) {
        auto file = PropertyList::write(c.value, PropertyListFormat::Binary);
        ASSERT_FALSE(file.ok()) << c.name;
        EXPECT_EQ(file.error().code, kPropertyListWriteInvalidError) << c.name;
    }
    Value deepest = Value(Array{});
    // Starting at 1 makes one wrap fewer, so this value has exactly kMaxDepth levels. Writing and
    // reading it back pins the limit from the accepted side for both directions.
    for (size_t i = 1; i < PropertyListLimits::kMaxDepth; ++i) deepest = Value(Array{deepest});
    auto file = PropertyList::write(deepest, PropertyListFormat::Binary);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(readOrFail(*file).sameAs(deepest));
}

TEST(BinaryPropertyListReader, ReadsWhatAppleWrites) {
    struct Case {
        const char* name;
        Bytes object;
        Value expected;
    };
    // Integers of 1 and 4 bytes are unsigned and those of 8 bytes signed, so eight bytes ending in
    // 0xFE give -2. For 16 bytes the upper half is dropped and the lower half read as unsigned.
    // Counts and integers need not use their shortest form: 0x5F 0x10 0x02 is a valid way to give
    // a length of 2. Only the value is compared, because writing it again may give different
    // bytes.
    const Case cases[] = {
        {"1-byte integers are unsigned", bytes({0x10, 0xFF}), Value(255)},
        {"4-byte integers are unsigned", bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF}), Value(int64_t{4294967295})},
        {"8-byte integers are signed", bytes({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}), Value(-2)},
        {"non-minimal integer", bytes({0x13, 0, 0, 0, 0, 0, 0, 0, 7}), Value(7)},
        {"16 bytes keep the low half", bytes({0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 9}),
         Value(uint64_t{9})},
        {"16 bytes above 2^63", bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         Value(uint64_t{18446744073709551615u})},
        {"single-precision real", bytes({0x22, 0x3E, 0x99, 0x99, 0x9A}), Value(0.3f)},
        {"negative date", bytes({0x33, 0xC1, 0xC2, 0x76, 0x00, 0x65, 0x00, 0x00, 0x00}), Value(Date{-619446474})},
        {"long count given for a short string", bytes({0x5F, 0x10, 0x02, 'h', 'i'}), Value("hi")},
        {"count as an 8-byte integer", bytes({0x4F, 0x13, 0, 0, 0, 0, 0, 0, 0, 1, 0xAB}), Value(bytes({0xAB}))},
        {"UTF-16", bytes({0x62, 0xD8, 0x3D, 0xDE, 0x00}), Value("\xF0\x9F\x98\x80")},
        {"UID of 16 bytes keeps the low 64 bits",
         bytes({0x8F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 3}), Value(Uid{3})},
        {"UID 2^32-1", bytes({0x83, 0xFF, 0xFF, 0xFF, 0xFF}), Value(Uid{0xFFFFFFFF})},
    };
    for (const auto& c : cases) {
        auto value = PropertyList::read(single(c.object));
        ASSERT_TRUE(value.ok()) << c.name << ": " << value.error().description;
        EXPECT_TRUE(value->sameAs(c.expected)) << c.name;
    }
}

TEST(BinaryPropertyListReader, AcceptsAnyEighthHeaderByteWideSizesAndOrphans) {
    Assembly assembly;
    // root array of object 2 twice; object 1 is an orphan, object 3 overlaps nothing.
    assembly.objects = {bytes({0xA2, 0, 0, 0, 2, 0, 0, 0, 2}), bytes({0x09}), bytes({0x51, 'x'}), bytes({0x08})};
    // The writer tests expect only widths 1, 2 and 4, so a 3-byte offset shows that the reader
    // takes widths in between. The first object is 1 + 2 * 4 = 9 bytes long, and the second
    // therefore starts at 17.
    assembly.offsetSize = 3;
    assembly.referenceSize = 4;
    Bytes file = assembly.build();
    // Replaces the last digit of the "00" version in the header.
    file[7] = '1';  // "bplist01"
    Value value = readOrFail(file);
    EXPECT_TRUE(value.sameAs(Value(Array{Value("x"), Value("x")})));

    // The root need not be object 0.
    Assembly rooted{{bytes({0x51, 'y'}), bytes({0xA1, 0})}, 1, 1, 1};
    // The trailer names object 1 as the root. A reader that started at object 0 would return the
    // string "y" instead of the array.
    EXPECT_TRUE(readOrFail(rooted.build()).sameAs(Value(Array{Value("y")})));
}

TEST(BinaryPropertyListReader, DictionariesNeedStringKeysAndTheLastDuplicateWins) {
    // The root's bytes are keys 1 1 and values 2 3, so "k" is set to 1 and then to 2. One entry
    // remains, with the later value.
    Assembly duplicate{{bytes({0xD2, 1, 1, 2, 3}), bytes({0x51, 'k'}), bytes({0x10, 1}), bytes({0x10, 2})}};
    Value value = readOrFail(duplicate.build());
    ASSERT_TRUE(value.isDictionary());
    EXPECT_EQ(value.count(), 1u);
    EXPECT_TRUE(value["k"].sameAs(Value(2)));

    // Marker 0x61 is a string of one UTF-16 unit, here 0x00C5. The key is looked up by its UTF-8
    // form 0xC3 0x85, so the reader must convert keys just as it converts values.
    Assembly unicodeKey{{bytes({0xD1, 1, 2}), bytes({0x61, 0x00, 0xC5}), bytes({0x09})}};
    EXPECT_TRUE(readOrFail(unicodeKey.build())["\xC3\x85"].sameAs(Value(true)));

    // The key is the integer 1. The whole file is refused; the entry is not merely skipped.
    Assembly numberKey{{bytes({0xD1, 1, 2}), bytes({0x10, 1}), bytes({0x09})}};
    EXPECT_FALSE(PropertyList::read(numberKey.build()).ok());
}

// A chain of arrays each holding the previous one twice: 2^60 leaves from 60 objects.
Bytes exponentialFile() {
    Assembly assembly;
    assembly.objects.push_back(bytes({0x10, 1}));
    // Array i refers twice to object i - 1, and object 0 is an integer. All references point
    // backwards, so there is no cycle for a reader to find. The objects take 2 + 60 * 3 = 182
    // bytes, which keeps each offset within one byte.
    for (int i = 1; i <= 60; ++i) assembly.objects.push_back(bytes({0xA2, i - 1, i - 1}));
    assembly.topObject = 60;
    return assembly.build();
}

// Each array holds the next object, and the last one is empty: depth 3 gives array 0 holding 1, 1
// holding 2, and an empty 2. Arrays take 3 bytes each, so 2-byte offsets suffice up to a depth of
// about 21,800; beyond that putBigEndian would cut them off. Depths 0 and 1 give the same file.
Bytes deepFile(size_t depth) {
    Assembly assembly;
    assembly.referenceSize = 2;
    assembly.offsetSize = 2;
    for (size_t i = 0; i + 1 < depth; ++i) {
        Bytes array = bytes({0xA1});
        putBigEndian(array, i + 1, 2);
        assembly.objects.push_back(array);
    }
    assembly.objects.push_back(bytes({0xA0}));
    return assembly.build();
}

// The name identifies the file in failure messages. The conversion test uses the same type for
// files that are valid.
struct NamedFile {
    const char* name;
    Bytes file;
};

// Files every binary reading must refuse, each for one reason.
std::vector<NamedFile> hostileFiles() {
    // The base of the patched cases is 43 bytes: header 0 to 7, string 8 to 9, a one-byte offset
    // table at 10, trailer 11 to 42. Both lambdas change a fresh copy, so one case does not leak
    // into the next.
    Bytes valid = single(bytes({0x51, 'x'}));
    auto tampered = [&](size_t position, uint8_t byte) {
        Bytes file = valid;
        file[position] = byte;
        return file;
    };
    auto trailerField = [&](size_t field, uint64_t value) {  // field offset within the trailer
        Bytes file = valid;
        // Fills the 8-byte field from its last byte to its first, taking the low byte of the value
        // each time. Field 8 is the object count, 16 the top object and 24 the table position.
        for (int i = 7; i >= 0; --i, value >>= 8) file[file.size() - 32 + field + static_cast<size_t>(i)] = value & 0xFF;
        return file;
    };
    // Position 11 here, so `trailer - 1` is the single byte of the offset table.
    size_t trailer = valid.size() - 32;
    // Several cases declare more than they hold: 0x5E announces 14 characters and has one. Others
    // sit just past a limit: the five bytes after 0x84 make 2^32, one above the largest UID. Keep
    // the rest of a new case well formed, or it may be refused for a different reason than its
    // name says.
    return {
        {"header only", bytes({'b', 'p', 'l', 'i', 's', 't', '0', '0'})},
        {"truncated", Bytes(valid.begin(), valid.end() - 1)},
        {"trailing byte", [&] { Bytes f = valid; f.push_back(0); return f; }()},
        {"offset size 0", tampered(trailer + 6, 0)},
        {"offset size 9", tampered(trailer + 6, 9)},
        {"reference size 0", tampered(trailer + 7, 0)},
        {"no objects", trailerField(8, 0)},
        {"absurd object count", trailerField(8, 0xFFFFFFFFFFFFFFFFull)},
        {"top object out of range", trailerField(16, 1)},
        {"offset table before the objects", trailerField(24, 8)},
        {"offset table past the end", trailerField(24, 0xFFFFFFFFFFFFFFF0ull)},
        {"offset out of range", tampered(trailer - 1, 200)},
        {"offset into the header", tampered(trailer - 1, 3)},
        {"string runs into the offset table", single(bytes({0x5E, 'a'}))},
        {"long count runs past the end", single(bytes({0x4F, 0x12, 0xFF, 0xFF, 0xFF, 0xF0}))},
        {"negative count", single(bytes({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))},
        {"count that is not an integer", single(bytes({0x4F, 0x23, 0, 0, 0, 0, 0, 0, 0, 0}))},
        {"absurd array count", single(bytes({0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))},
        {"integer cut short", single(bytes({0x13, 0, 0}))},
        {"integer of 32 bytes", single(bytes({0x15, 0}))},
        {"real of 2 bytes", single(bytes({0x21, 0, 0}))},
        {"date marker 0x32", single(bytes({0x32, 0, 0, 0, 0}))},
        {"null object", single(bytes({0x00}))},
        {"fill byte", single(bytes({0x0F}))},
        {"URL marker", single(bytes({0x0C}))},
        {"UTF-8 string marker", single(bytes({0x71, 'a'}))},
        {"set", single(bytes({0xC0}))},
        {"ordered set", single(bytes({0xB0}))},
        {"unknown marker 0x90", single(bytes({0x90}))},
        {"ASCII string with a high byte", single(bytes({0x52, 'a', 0xC3}))},
        {"unpaired high surrogate", single(bytes({0x61, 0xD8, 0x3D}))},
        {"unpaired low surrogate", single(bytes({0x62, 0xDE, 0x00, 0x00, 0x41}))},
        {"UID above 2^32-1", single(bytes({0x84, 1, 0, 0, 0, 0}))},
        {"reference out of range", single(bytes({0xA1, 5}))},
        {"array refers to itself", single(bytes({0xA1, 0}))},
        {"cycle through a dictionary",
         Assembly{{bytes({0xA1, 1}), bytes({0xD1, 2, 0}), bytes({0x51, 'k'})}}.build()},
        {"references too narrow for the count",
         [] {
             Assembly a;
             // The last of 256 one-byte objects starts at 8 + 255 = 263, too far for a 1-byte
             // offset. Wider offsets leave the reference width as the only fault.
             a.offsetSize = 2;
             a.objects.assign(256, bytes({0x09}));
             // The root is an empty array, so the file contains no reference at all. It must be
             // refused from the declared width and object count alone.
             a.objects[0] = bytes({0xA0});
             return a.build();
         }()},
        {"shared references that expand exponentially", exponentialFile()},
        {"nested deeper than the limit", deepFile(PropertyListLimits::kMaxDepth + 1)},
    };
}

TEST(BinaryPropertyListReader, RefusesHostileFiles) {
    for (const auto& c : hostileFiles()) {
        auto value = PropertyList::read(c.file);
        // Must stop the test here, because the lines below read error(), which exists only after a
        // failure.
        ASSERT_FALSE(value.ok()) << c.name;
        EXPECT_EQ(value.error().domain, kCocoaErrorDomain) << c.name;
        EXPECT_EQ(value.error().code, kPropertyListReadCorruptError) << c.name;
        EXPECT_FALSE(value.error().description.empty()) << c.name;
    }
    // The same builder one level shallower is accepted, which shows that the deep hostile file
    // fails for its depth and not for its form.
    EXPECT_TRUE(PropertyList::read(deepFile(PropertyListLimits::kMaxDepth)).ok());
}

// One 1 MiB string referenced `copies` times from an array: a file of 1 MiB whose tree holds
// `copies` MiB.
Bytes sharedStringFile(size_t copies) {
    Assembly assembly;
    // The array follows the 6-byte string head and 2^20 characters, at 8 + 6 + 1048576 = 1048590,
    // which is too large for a 2-byte offset.
    assembly.offsetSize = 4;
    Bytes string = bytes({0x5F, 0x12});
    putBigEndian(string, size_t{1} << 20, 4);
    string.resize(string.size() + (size_t{1} << 20), 'a');
    Bytes array = bytes({0xAF, 0x11});
    // The count is written in 2 bytes, so `copies` must stay at or below 65535.
    putBigEndian(array, copies, 2);
    // Each added zero byte is a 1-byte reference to object 0, the string.
    array.resize(array.size() + copies, 0);
    assembly.objects = {string, array};
    // The string is object 0, so the array has to be named as the root explicitly.
    assembly.topObject = 1;
    return assembly.build();
}

// Reads a file that expands to 200 MiB in a process of its own, so that its peak memory can
// be read: exits 0 when it is refused.
// The same process doing nothing, for comparison.
const test::HelperRole baselineRole("plist-baseline", [] { return sharedStringFile(1).empty() ? 1 : 0; });

// The test starts this role by its name, so the text here and in the helper() call must match.
const test::HelperRole expandingPlistRole("plist-expanding", [] {
    return PropertyList::read(sharedStringFile(200)).ok() ? 1 : 0;
});

TEST(BinaryPropertyListReader, SharedReferencesStopAtTheMemoryLimitWhileReading) {
    // The children first, while this process is small (a child's peak counts from its fork).
    const auto measuring = test::ChildProcess::environmentForMeasuringMemory();
    auto baseline = test::ChildProcess::helper("plist-baseline", {}, measuring);
    // The exit codes are checked before the peaks are used: a child that failed, or that accepted
    // the large file, would make the comparison meaningless.
    ASSERT_EQ(baseline->wait(), 0);
    auto expanding = test::ChildProcess::helper("plist-expanding", {}, measuring);
    ASSERT_EQ(expanding->wait(), 0);
    // The file is 1 MiB; the limit lets its tree take about 33 MiB before it is refused.
    const long base = baseline->peakKilobytes() / 1024;
    const long peak = expanding->peakKilobytes() / 1024;
    RecordProperty("peak_mib", std::to_string(peak));
    RecordProperty("baseline_mib", std::to_string(base));
    // A margin over the baseline is used because a process that does nothing already occupies
    // memory. 56 MiB leaves room above the permitted tree, yet is far below the 200 MiB that a
    // full expansion would need.
    EXPECT_LT(peak, base + 56) << "baseline " << base << " MiB";

    // Eight copies make a tree of about 8 MiB, which must still be read. Sharing as such is
    // allowed; only the expanded size counts.
    auto read = PropertyList::read(sharedStringFile(8));
    ASSERT_TRUE(read.ok());  // within 16 MiB and 16 times the file
    ASSERT_EQ(read->asArray()->size(), 8u);
    auto refused = PropertyList::read(sharedStringFile(200));
    ASSERT_FALSE(refused.ok());
    // Checks the message, so that a refusal for some other reason, such as a badly built file,
    // does not pass for the memory limit.
    EXPECT_NE(refused.error().description.find("memory limit"), std::string::npos) << refused.error().description;
}

TEST(BinaryPropertyListReader, SharedContainersAreCopiedIntoEachPlace) {
    // Object 1 is reached twice without being its own ancestor. A cycle check may therefore refuse
    // only objects that are still open on the current path, not every object it has met before.
    Assembly assembly{{bytes({0xA2, 1, 1}), bytes({0xA2, 2, 2}), bytes({0x51, 's'})}};
    Value inner(Array{Value("s"), Value("s")});
    EXPECT_TRUE(readOrFail(assembly.build()).sameAs(Value(Array{inner, inner})));
}

// What a binary-to-XML conversion gives: the chunks the sink had, then the error if any.
struct Conversion {
    // Also keeps the chunks that arrived before a failure, so two conversions that fail must have
    // sent the same text up to that point.
    Bytes text;
    // Empty on success. The prefix "read: " or "write: " records the stage that failed, which
    // makes the stage part of the comparison.
    std::string error;
    bool operator==(const Conversion&) const = default;
};

// The reference result: the file is read into a full tree, and the tree is then written as XML.
// The sink returns true to ask for more.
Conversion throughTree(const Bytes& file) {
    Conversion out;
    auto value = PropertyList::read(file);
    if (!value) {
        out.error = "read: " + value.error().description;
        return out;
    }
    auto written = XmlPropertyListWriter::write(*value, [&](std::span<const uint8_t> chunk) {
        out.text.insert(out.text.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (!written) out.error = "write: " + written.error().description;
    return out;
}

// The direct route, without a tree in between. A failure of open() is labelled "read: " as in
// throughTree, so a corrupt file has to be refused by open() already, before write() sends
// anything.
Conversion throughTranscoder(const Bytes& file) {
    Conversion out;
    auto opened = BinaryPropertyListToXml::open(file.data(), file.size());
    if (!opened) {
        out.error = "read: " + opened.error().description;
        return out;
    }
    auto written = opened->write([&](std::span<const uint8_t> chunk) {
        out.text.insert(out.text.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (!written) out.error = "write: " + written.error().description;
    return out;
}

// On failure the test is marked as failed and an empty file is returned, so there is no error to
// dereference.
Bytes binaryOf(const Value& value) {
    auto file = PropertyList::write(value, PropertyListFormat::Binary);
    EXPECT_TRUE(file.ok());
    return file ? *file : Bytes();
}

// Expected texts are not spelled out: whatever throughTree gives, throughTranscoder must give too,
// including the wording of errors. The hostile files come first, followed by valid files and files
// that can be read but have no XML form.
TEST(BinaryPropertyListToXml, WritesWhatTheTreeWriterWritesAndRefusesWhatTheReaderRefuses) {
    std::vector<NamedFile> files = hostileFiles();
    for (const char* vector : {"cfprefsd-apple-domain.plist", "cfprefsd-third-party-domain.plist",
                               "foundation-serialization-binary.plist", "xcode-compiled-info.plist"})
        files.push_back({vector, test::readBytes(test::dataPath(std::string("vectors/plist/") + vector))});
    Bytes blob(200);
    // The multiplication wraps at 256, so byte 37 is 259 - 256 = 3 and the data is varied without
    // being random.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 7);
    Value deep = Value(Array{});
    // Every level carries the data again next to the deeper dictionary, so the same bytes are
    // written at 20 different indentations.
    for (int i = 0; i < 20; ++i) deep = Value(Dictionary{{"d", deep}, {"b", Value(blob)}});
    files.push_back({"keys out of order, scalars of every kind, data deep enough for short lines",
                     binaryOf(Value(Dictionary{
                         {"zeta", Value(Array{Value(0), Value(-1), Value(uint64_t{18446744073709551615u}),
                                              Value(std::numeric_limits<int64_t>::min())})},
                         {"\xC3\x85", Value(0.1)},
                         {"Z", Value(Date{-63114076800.0})},
                         {"alpha", Value(Date{120479613.5})},
                         {"uid", Value(Uid{7})},
                         {"a<&>", Value("x < y & \xF0\x9F\x98\x80")},
                         {"deep", deep},
                         {"empty", Value(Dictionary{})},
                         {"none", Value(Array{})},
                         {"reals", Value(Array{Value(std::numeric_limits<double>::infinity()), Value(-0.0), Value(1e300)})},
                     }))});
    // The keys are k a k a with the values 1 2 3 4. What remains is a = 4 and k = 3, with "a"
    // written first.
    files.push_back({"repeated keys: the last wins, in sorted place",
                     Assembly{{bytes({0xD4, 1, 2, 1, 2, 3, 4, 5, 6}), bytes({0x51, 'k'}), bytes({0x51, 'a'}),
                               bytes({0x10, 1}), bytes({0x10, 2}), bytes({0x10, 3}), bytes({0x10, 4})}}
                         .build()});
    // Two different objects decode to the same key, so duplicates must be found by comparing
    // decoded text, not references or raw bytes. The second value, true, wins.
    files.push_back({"the same key as ASCII and as UTF-16",
                     Assembly{{bytes({0xD2, 1, 2, 3, 4}), bytes({0x51, 'k'}), bytes({0x61, 0, 'k'}), bytes({0x08}),
                               bytes({0x09})}}
                         .build()});
    // The nearest single-precision value to 0.1. Widened to a double it is no longer the double
    // 0.1, and both routes have to print the same digits for it.
    files.push_back({"a float", single(bytes({0x22, 0x3D, 0xCC, 0xCC, 0xCD}))});
    // The upper half is not zero and has to be ignored. The lower half is 2^63 + 1, which does not
    // fit a signed 64-bit integer.
    files.push_back({"a 16-byte integer", single(bytes({0x14, 1, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 1}))});
    // The array starts with a string that can be written, so the failure comes at its second
    // element and any text already sent is compared too.
    files.push_back({"U+0000 has no XML form",
                     Assembly{{bytes({0xA2, 1, 2}), bytes({0x51, 'a'}), bytes({0x52, 'b', 0})}}.build()});
    files.push_back({"a NaN date has no XML form", single(bytes({0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}))});
    // The value that cannot be written belongs to the first "k", which the second one replaces.
    // The direct route must pass over it and not fail on a value that the tree no longer holds.
    files.push_back({"a repeated key whose first value has no XML form",
                     Assembly{{bytes({0xD2, 1, 1, 2, 3}), bytes({0x51, 'k'}), bytes({0x51, 0}), bytes({0x09})}}.build()});
    files.push_back({"shared containers", Assembly{{bytes({0xA2, 1, 1}), bytes({0xA2, 2, 2}), bytes({0x51, 's'})}}.build()});
    // Both routes must share the same depth limit: this file is the deepest accepted one, and the
    // hostile list holds the one a level deeper.
    files.push_back({"nested to the limit", deepFile(PropertyListLimits::kMaxDepth)});
    for (const auto& [name, file] : files) {
        Conversion expected = throughTree(file);
        Conversion actual = throughTranscoder(file);
        EXPECT_EQ(actual.error, expected.error) << name;
        // Compares with == inside EXPECT_TRUE so that a failure prints the XML as text instead of
        // a list of byte values.
        EXPECT_TRUE(actual.text == expected.text) << name << ":\n"
                                                  << std::string(actual.text.begin(), actual.text.end());
    }
}

TEST(BinaryPropertyListToXml, StopsWhenTheSinkRefuses) {
    // The repeated string is stored once, so the binary file stays small while its XML runs to
    // more than 2 MB, enough to need more than one chunk.
    Bytes file = binaryOf(Value(Array(100000, Value("a string of some length"))));
    auto opened = BinaryPropertyListToXml::open(file.data(), file.size());
    ASSERT_TRUE(opened.ok());
    int chunks = 0;
    // Accepts the first chunk and refuses the second.
    auto written = opened->write([&](std::span<const uint8_t>) { return ++chunks < 2; });
    ASSERT_FALSE(written.ok());
    // Exactly 2 means that the sink is not called again once it has refused, not even to flush
    // remaining text.
    EXPECT_EQ(chunks, 2);
    EXPECT_EQ(written.error().code, kPropertyListWriteInvalidError);
}

}  // namespace
}  // namespace ovp
