// Speed of our LZFSE codec: compressing and decompressing 1 MB and 64 MB of text-like and
// of binary data, generated deterministically. Reports bytes/second of uncompressed data
// and the compression ratio (input size / stream size).
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <utility>

#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseEncoder.h"

namespace {

// Generates repeatable text or binary input and runs the encoder and decoder over it directly,
// checking that decoding completes with the original length. Inputs are cached by kind and size,
// so the compress and decompress runs of one configuration work on the same bytes. The decompress
// benchmark makes its stream with the encoder before timing starts, so changes to the encoder also
// change what the decoder is given.
enum class Kind { Text, Binary };

// Pseudo-English: words from a fixed list in a seeded order, with punctuation and lines.
ovp::Bytes makeText(size_t size) {
    static const char* const words[] = {
        "the", "of", "and", "to", "in", "is", "that", "for", "it", "as", "was", "with", "be", "by", "on",
        "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have", "an", "had", "they",
        "you", "were", "their", "one", "all", "we", "can", "her", "has", "there", "been", "if", "more",
        "when", "will", "would", "who", "so", "no", "settings", "preference", "bundle", "switch", "value",
        "notification", "backup", "restore", "colour", "page", "row", "cell", "table", "default", "tweak",
        "device", "package", "version", "changelog", "font", "image", "video", "gesture", "alert", "sheet",
        "window", "garden", "yesterday", "morning", "breakfast", "travelled", "remembered", "question",
        "ordinary", "message", "picture", "careful", "listened", "returned", "quickly", "forest", "street"};
    // The standard fixes this generator's output for a given seed. Taking remainders of it, and
    // not a library distribution whose results may differ, gives the same text on each platform.
    std::mt19937 generator(20240101);
    ovp::Bytes b;
    // The loop can run past the size by one word and two separators, at most 13 bytes, so 32 spare
    // bytes avoid a reallocation.
    b.reserve(size + 32);
    bool capital = true;
    while (b.size() < size) {
        const char* w = words[generator() % (sizeof words / sizeof *words)];
        const size_t at = b.size();
        b.insert(b.end(), w, w + std::strlen(w));
        // Works because all the words start with a lower-case ASCII letter: "the" becomes "The".
        if (capital) b[at] = static_cast<uint8_t>(b[at] - 'a' + 'A');
        capital = false;
        // Of 40 outcomes, 0 ends the sentence and the line, 1 adds a comma, 2 ends the sentence on
        // the same line, and the other 37 add a plain space. A capital follows 0 and 2 only.
        const uint32_t r = generator() % 40;
        if (r == 0) {
            b.push_back('.');
            b.push_back('\n');
            capital = true;
        } else if (r < 3) {
            b.push_back(r == 1 ? ',' : '.');
            b.push_back(' ');
            capital = r == 2;
        } else {
            b.push_back(' ');
        }
    }
    // Cuts the overshoot, possibly in the middle of a word, so the length is exact.
    b.resize(size);
    return b;
}

// Binary records as a program or a database keeps them: counters, timestamps, small flags,
// floats, identifiers from a small set, a few random bytes, zero padding; now and then a
// stretch of random (already compressed) bytes.
ovp::Bytes makeBinary(size_t size) {
    std::mt19937 generator(4242);
    ovp::Bytes b;
    b.reserve(size + 128);
    uint32_t id = 1000;
    uint32_t time = 700000000;
    static const char* const names[] = {"com.example.tweak", "enabled", "tintColor", "fontSize", "backup",
                                        "com.example.springboard", "PostNotification", "defaults"};
    while (b.size() < size) {
        // One draw in 64 adds a run of 256 to 1279 random bytes in place of a record. As its
        // length is seldom a multiple of 64, later records no longer start at multiples of 64.
        if (generator() % 64 == 0) {
            for (uint32_t n = 256 + generator() % 1024; n > 0; --n) {
                b.push_back(static_cast<uint8_t>(generator()));
            }
            continue;
        }
        // Starts as zeros, so bytes no field writes, such as 10 and 11 and those after the name,
        // form the padding.
        uint8_t record[64] = {};
        id += 1;
        time += generator() % 300;
        const float level = static_cast<float>(generator() % 1000) / 10.0f;
        // Sets a single bit, giving 1, 2, 4 or 8.
        const uint16_t flags = static_cast<uint16_t>(1u << (generator() % 4));
        // memcpy stores the fields in the machine's own byte order, so the bytes depend on the
        // platform's endianness.
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, &time, 4);
        std::memcpy(record + 8, &flags, 2);
        std::memcpy(record + 12, &level, 4);
        for (int i = 16; i < 24; ++i) record[i] = static_cast<uint8_t>(generator());
        const char* name = names[generator() % (sizeof names / sizeof *names)];
        // Copies the name without its terminator. Names have 40 bytes of room from offset 24; the
        // longest here takes 23, and a longer one than 40 would write past the record.
        std::memcpy(record + 24, name, std::strlen(name));
        b.insert(b.end(), record, record + sizeof record);
    }
    b.resize(size);
    return b;
}

// An empty slot means the input has not been made yet. References to the slots stay valid as the
// map grows, so callers may hold them through their loops.
const ovp::Bytes& input(Kind kind, size_t size) {
    static std::map<std::pair<Kind, size_t>, ovp::Bytes> cache;
    auto& slot = cache[{kind, size}];
    if (slot.empty()) slot = kind == Kind::Text ? makeText(size) : makeBinary(size);
    return slot;
}

void compress(benchmark::State& state, Kind kind, size_t size) {
    const ovp::Bytes& data = input(kind, size);
    size_t compressed = 0;
    for (auto _ : state) {
        ovp::Bytes stream = ovp::LzfseEncoder::encode(data.data(), data.size());
        compressed = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    // Input over stream, so larger is better: 4 means the stream is a quarter of the input. This
    // is the inverse of the ratio in bench/CompressionBench.cpp.
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(compressed);
}

void decompress(benchmark::State& state, Kind kind, size_t size) {
    const ovp::Bytes& data = input(kind, size);
    const ovp::Bytes stream = ovp::LzfseEncoder::encode(data.data(), data.size());
    ovp::Bytes output;
    // Reserved before the loop, and clear() keeps the capacity, so the passes reuse one buffer and
    // the time is not spent on allocating it.
    output.reserve(size + 64);
    for (auto _ : state) {
        // The output must be emptied on each pass, or the length check below would count bytes
        // left from the one before.
        output.clear();
        const auto outcome = ovp::LzfseDecoder::decode(stream.data(), stream.size(), output);
        // Both tests are needed: the status tells that the stream ended properly, the length that
        // it gave as much data as went in.
        if (outcome.status != ovp::LzfseDecoder::Status::Complete || output.size() != size) {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(output.data());
    }
    // Counts uncompressed bytes, as compress does, so the two rates can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(stream.size());
}

constexpr size_t kSmall = size_t{1} << 20;
constexpr size_t kLarge = size_t{64} << 20;

}  // namespace

BENCHMARK_CAPTURE(compress, text_1MB, Kind::Text, kSmall)->Unit(benchmark::kMillisecond);
// The 64 MB runs set no iteration count, so the library chooses one from the time a pass takes.
BENCHMARK_CAPTURE(compress, text_64MB, Kind::Text, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compress, binary_1MB, Kind::Binary, kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compress, binary_64MB, Kind::Binary, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompress, text_1MB, Kind::Text, kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompress, text_64MB, Kind::Text, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompress, binary_1MB, Kind::Binary, kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decompress, binary_64MB, Kind::Binary, kLarge)->Unit(benchmark::kMillisecond);
