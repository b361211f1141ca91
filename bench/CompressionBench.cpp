// Speed of NSData(Compression)'s buffer shape (the streams plus its 1024-byte output chunk)
// in every algorithm, on 1 MB and 64 MB of text-like and binary data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "src/util/NSDataCompression.h"

namespace {

using ovp::Bytes;
using ovp::CompressionType;

// Words from a settings-flavoured vocabulary, in lines, with a skewed choice: compresses
// about as well as property lists and logs do.
Bytes textLike(size_t size) {
    // The order matters: the six property list tags come first because the skew below folds picks
    // into indexes 0 to 5. The modulus 24 is the length of this table, so both must change
    // together.
    static const char* const words[] = {"<key>", "</key>", "<string>", "</string>", "<true/>", "<false/>",
                                        "enabled", "tintColor", "PostNotification", "com.example.tweak",
                                        "defaults", "cell", "PSSwitchCell", "label", "value", "the", "of",
                                        "and", "backup", "1.2.3", "#FF9500", "\n\t", "\n", " "};
    Bytes out;
    out.reserve(size);
    // A fixed start value gives the same bytes on each run, which keeps timings and ratios
    // comparable.
    uint32_t state = 12345;
    while (out.size() < size) {
        // Unsigned arithmetic wraps at 32 bits, which is the modulus this generator relies on.
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after very few steps, so the pick drops the
        // bottom eight.
        uint32_t pick = (state >> 8) % 24;
        // The top four bits give 0 to 15, so 6 draws in 16 are folded onto the tags: a pick of 20
        // becomes 2, "<string>".
        if ((state >> 28) < 6) pick %= 6;  // some words much more often than others
        // The size is tested for each character too, so the last word may be cut and the result
        // has exactly the requested length.
        for (const char* c = words[pick]; *c && out.size() < size; ++c) out.push_back(static_cast<uint8_t>(*c));
    }
    return out;
}

// Records of little-endian counters, small numbers and a random tail: partly compressible.
Bytes binaryLike(size_t size) {
    Bytes out(size);
    // The start value must not be zero, since shifts and exclusive-ors would then yield zero for
    // ever.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < size; ++i) {
        size_t field = i % 32;
        if (field < 8) {
            // Bytes 0 to 7 of each 32-byte record hold the record number, lowest byte first.
            // Record 300 starts at offset 9600 and begins with 44, 1, 0, since 300 is 1 * 256 +
            // 44.
            out[i] = static_cast<uint8_t>((i / 32) >> (8 * field));
        } else if (field < 16) {
            // Byte 8 is the record number modulo 7 (6 for record 300), and bytes 9 to 15 are zero.
            out[i] = static_cast<uint8_t>(field == 8 ? (i / 32) % 7 : 0);
        } else {
            // The generator advances once per byte over the last 16 bytes, so half of each record
            // is noise that a compressor can hardly shrink.
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            out[i] = static_cast<uint8_t>(state);
        }
    }
    return out;
}

// Keeps each generated input for the whole run, as the library may call a benchmark several times
// while it settles the iteration count. The returned reference stays valid when other inputs are
// added, because a std::map does not move its elements.
const Bytes& sample(bool text, size_t size) {
    static std::map<std::pair<bool, size_t>, Bytes> cache;
    auto& bytes = cache[{text, size}];
    if (bytes.empty()) bytes = text ? textLike(size) : binaryLike(size);
    return bytes;
}

void compress(benchmark::State& state, CompressionType type, bool text, size_t size) {
    const Bytes& input = sample(text, size);
    size_t outputSize = 0;
    for (auto _ : state) {
        auto output = ovp::NSDataCompression::compressedDataUsingAlgorithm(input, type);
        if (!output) {
            state.SkipWithError("compression failed");
            return;
        }
        outputSize = output->size();
        benchmark::DoNotOptimize(output->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    // Output over input, so smaller is better: 0.25 means the data shrank to a quarter.
    state.counters["ratio"] = static_cast<double>(outputSize) / static_cast<double>(input.size());
}

void decompress(benchmark::State& state, CompressionType type, bool text, size_t size) {
    const Bytes& plain = sample(text, size);
    auto input = ovp::NSDataCompression::compressedDataUsingAlgorithm(plain, type);
    if (!input) {
        state.SkipWithError("compression failed");
        return;
    }
    for (auto _ : state) {
        auto output = ovp::NSDataCompression::decompressedDataUsingAlgorithm(*input, type);
        // Compares the length alone, which catches a truncated result without adding a comparison
        // of all bytes to the timed loop.
        if (!output || output->size() != plain.size()) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(output->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}

// Initialising this constant runs the lambda before main, so the benchmarks are registered by the
// time the library looks for them. Two sizes, two kinds of data, five algorithms and two
// directions make 40, with names such as "Compress/lz4/text/1MB".
const bool registered = [] {
    const std::pair<const char*, CompressionType> types[] = {{"lz4", ovp::CompressionTypeLZ4},
                                                             {"lz4raw", ovp::CompressionTypeLZ4RAW},
                                                             {"zlib", ovp::CompressionTypeZLIB},
                                                             {"lzma", ovp::CompressionTypeLZMA},
                                                             {"lzfse", ovp::CompressionTypeLZFSE}};
    for (size_t size : {size_t{1} << 20, size_t{64} << 20}) {
        for (bool text : {true, false}) {
            for (const auto& [name, type] : types) {
                std::string suffix = std::string("/") + name + (text ? "/text/" : "/binary/") +
                                     (size == (size_t{1} << 20) ? "1MB" : "64MB");
                auto* c = benchmark::RegisterBenchmark(("Compress" + suffix).c_str(), compress, type, text, size);
                auto* d = benchmark::RegisterBenchmark(("Decompress" + suffix).c_str(), decompress, type, text, size);
                for (auto* b : {c, d}) {
                    b->Unit(benchmark::kMillisecond);
                    if (size > (size_t{1} << 20)) b->Iterations(1);  // LZMA alone takes tens of seconds here
                }
            }
        }
    }
    return true;
}();

}  // namespace
