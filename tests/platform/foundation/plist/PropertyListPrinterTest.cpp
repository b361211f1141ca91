// The readable listing of values (the layout `plutil -p` prints) that the `ovp` verbs share.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/plist/PropertyListPrinter.h"

namespace ovp {
namespace {

// Compares the printer's whole output, final newline included, with literal text: first a table of
// single values, then one nested tree. Each expectation is exact, so a change in spacing, number
// format or bracket placement fails here.
TEST(PropertyListPrinter, ScalarsOnOneLine) {
    // More than the printer shows in full: of bytes 0 to 29 it prints the first 16 in groups of
    // four, then "...", then the last eight, 0x16 to 0x1d.
    Bytes longData(30);
    for (size_t i = 0; i < longData.size(); ++i) longData[i] = static_cast<uint8_t>(i);
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value("text"), "\"text\"\n"},
        {Value(42), "42\n"},
        {Value(-5), "-5\n"},
        {Value(uint64_t{18446744073709551615u}), "18446744073709551615\n"},
        {Value(0.5), "0.5\n"},
        {Value(1.0), "1\n"},
        {Value(true), "true\n"},
        {Value(false), "false\n"},
        {Value(Date{0}), "2001-01-01 00:00:00 +0000\n"},
        {Value(Date{773323669.081678}), "2025-07-04 12:07:49 +0000\n"},
        {Value(Bytes{0x0B, 0xAD, 0xF0, 0x0D}), "{length = 4, bytes = 0x0badf00d}\n"},
        {Value(Bytes{}), "{length = 0, bytes = 0x}\n"},
        {Value(longData), "{length = 30, bytes = 0x00010203 04050607 08090a0b 0c0d0e0f ... 16171819 1a1b1c1d}\n"},
        {Value(Uid{3}), "<CFKeyedArchiverUID>{value = 3}\n"},
        {Value(Array{}), "[\n]\n"},
        {Value(Dictionary{}), "{\n}\n"},
    };
    // The expected text doubles as the failure label, which tells the table rows apart.
    for (const auto& c : cases) EXPECT_EQ(PropertyListPrinter::print(c.value), c.text) << c.text;
}

TEST(PropertyListPrinter, NestsWithTwoSpacesAndKeepsOrder) {
    // "zeta" comes before "alpha" on purpose: a printer that sorted its keys would fail.
    Value value(Dictionary{{"zeta", Value(Array{Value(1), Value(Dictionary{{"k", "v"}})})}, {"alpha", Value(Array{})}});
    EXPECT_EQ(PropertyListPrinter::print(value),
              "{\n"
              "  \"zeta\" => [\n"
              "    0 => 1\n"
              "    1 => {\n"
              "      \"k\" => \"v\"\n"
              "    }\n"
              "  ]\n"
              "  \"alpha\" => [\n"
              "  ]\n"
              "}\n");
}

}  // namespace
}  // namespace ovp
