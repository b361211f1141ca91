// Property-list speed: reading and writing generated lists of about 1 MB and 10 MB in the
// binary and XML forms, and reading the same content as old-style text. The content looks
// like settings: many small dictionaries of strings, numbers, booleans, dates and data.
//
// Set OVP_PLIST_BENCH_DUMP to a folder to also write the generated files there (named
// plist-<size>mb.<form>), for timing other tools on the very same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/foundation/plist/PropertyList.h"

namespace {

using ovp::PropertyList;
using ovp::PropertyListFormat;
using ovp::Value;

Value makeEntry(size_t i) {
    ovp::Bytes blob(16);
    for (size_t k = 0; k < blob.size(); ++k) blob[k] = static_cast<uint8_t>(i * 31 + k);
    return Value(ovp::Dictionary{
        {"name", "Setting number " + std::to_string(i)},
        {"enabled", i % 3 == 0},
        {"count", static_cast<int64_t>(i * 7919 % 100003) - 5000},
        {"ratio", static_cast<double>(i % 1000) / 7.0},
        {"label", i % 5 == 0 ? "Gr\xC3\xB6\xC3\x9F" "e " + std::to_string(i) : "Size " + std::to_string(i)},
        {"tags", Value(ovp::Array{Value("alpha"), Value("tag" + std::to_string(i % 97)), Value(i % 2 == 0)})},
        {"blob", Value(blob)},
        {"when", Value(ovp::Date{700000000.0 + static_cast<double>(i) * 60})},
    });
}

Value makeTree(size_t entries) {
    ovp::Dictionary root;
    root.reserve(entries);
    for (size_t i = 0; i < entries; ++i) root.set("key" + std::to_string(i), makeEntry(i));
    return Value(std::move(root));
}

// The same content as old-style text (which has only strings, data and containers).
void appendText(const Value& value, std::string& out) {
    if (const auto* dictionary = value.asDictionary()) {
        out += "{\n";
        for (const auto& [key, element] : *dictionary) {
            out += '"' + key + "\" = ";
            appendText(element, out);
            out += ";\n";
        }
        out += "}";
    } else if (const auto* array = value.asArray()) {
        out += "(";
        for (size_t i = 0; i < array->size(); ++i) {
            if (i) out += ", ";
            appendText((*array)[i], out);
        }
        out += ")";
    } else if (const auto* data = value.asData()) {
        const char digits[] = "0123456789abcdef";
        out += '<';
        for (uint8_t byte : *data) out += {digits[byte >> 4], digits[byte & 15]};
        out += '>';
    } else if (value.isDate()) {
        out += '"' + std::to_string(value.date().secondsSinceReferenceDate) + '"';
    } else {
        out += '"' + value.stringValue() + '"';
    }
}

ovp::Bytes encode(const Value& tree, PropertyListFormat format) {
    if (format == PropertyListFormat::OpenStep) {
        std::string text;
        appendText(tree, text);
        return ovp::Bytes(text.begin(), text.end());
    }
    return PropertyList::write(tree, format).value();
}

struct Sample {
    Value tree;
    ovp::Bytes file;
};

// A tree whose file in `format` is about `megabytes` MB, made once per form and size.
const Sample& sample(PropertyListFormat format, size_t megabytes) {
    static std::map<std::pair<int, size_t>, Sample> samples;
    auto key = std::make_pair(static_cast<int>(format), megabytes);
    auto found = samples.find(key);
    if (found != samples.end()) return found->second;
    // Sizes grow a little faster than the entry count (wider references in the binary
    // form), so the count is estimated from a probe and corrected once.
    size_t target = megabytes * 1000000;
    size_t entries = 1000;
    Sample made;
    for (int pass = 0; pass < 2; ++pass) {
        size_t size = encode(makeTree(entries), format).size();
        entries = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(entries) * static_cast<double>(target) /
                                                          static_cast<double>(size)));
    }
    made.tree = makeTree(entries);
    made.file = encode(made.tree, format);
    if (const char* folder = std::getenv("OVP_PLIST_BENCH_DUMP")) {
        const char* extension = format == PropertyListFormat::Xml ? "xml" : format == PropertyListFormat::Binary ? "binary" : "txt";
        auto path = std::filesystem::path(folder) / ("plist-" + std::to_string(megabytes) + "mb." + extension);
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(made.file.data(), 1, made.file.size(), out);
            std::fclose(out);
        }
    }
    return samples.emplace(key, std::move(made)).first->second;
}

void readBench(benchmark::State& state, PropertyListFormat format) {
    const Sample& input = sample(format, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto value = PropertyList::read(input.file);
        if (!value) state.SkipWithError(value.error().description.c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.file.size()));
    state.counters["file_bytes"] = static_cast<double>(input.file.size());
}

void writeBench(benchmark::State& state, PropertyListFormat format) {
    const Sample& input = sample(format, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto bytes = PropertyList::write(input.tree, format);
        if (!bytes) state.SkipWithError(bytes.error().description.c_str());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.file.size()));
    state.counters["file_bytes"] = static_cast<double>(input.file.size());
}

void BM_ReadBinary(benchmark::State& state) { readBench(state, PropertyListFormat::Binary); }
void BM_ReadXml(benchmark::State& state) { readBench(state, PropertyListFormat::Xml); }
void BM_ReadOldStyleText(benchmark::State& state) { readBench(state, PropertyListFormat::OpenStep); }
void BM_WriteBinary(benchmark::State& state) { writeBench(state, PropertyListFormat::Binary); }
void BM_WriteXml(benchmark::State& state) { writeBench(state, PropertyListFormat::Xml); }

}  // namespace

// Argument: the file size in MB.
BENCHMARK(BM_ReadBinary)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOldStyleText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinary)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
