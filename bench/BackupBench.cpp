// Speed of the backup exchange form for a preference file of 1,000 keys (a mix of switches,
// numbers, strings and colour strings, as a binary property list): the whole share string
// both ways, and the keyed archive alone both ways.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "src/backup/OvPShareString.h"

namespace {

// Builds one synthetic backup and times four operations on it, two on the share string and two on
// the keyed archive inside it. Each benchmark prepares its input before its loop, so making the
// settings and writing the property list stay out of the measured time. The decoders start from
// what the matching encoder produced, so an encoding has to succeed before a decoding can be
// timed. The bundle identifier below goes into the backup and is also the one the reader is given.
constexpr const char* kTweak = "com.example.tweak";

// The index modulo 4 picks the kind of value, so there are 250 keys of each kind. Key 5 gives
// remainder 1 and holds the number 1.25; key 12 gives remainder 0 and holds true, because 12 also
// divides by 3.
ovp::OvPBackupBundle backupOfThousandKeys() {
    ovp::Dictionary settings;
    for (int index = 0; index < 1000; ++index) {
        std::string key = "setting" + std::to_string(index);
        switch (index % 4) {
            case 0: settings.set(key, ovp::Value(index % 3 == 0)); break;
            case 1: settings.set(key, ovp::Value(index * 0.25)); break;
            case 2: settings.set(key, ovp::Value("value of " + key)); break;
            default: settings.set(key, ovp::Value("#5856D6")); break;
        }
    }
    ovp::OvPBackupBundle backup;
    backup.name = "Backup (12-18-17, 3:45:12 PM)";
    backup.bundle = kTweak;
    backup.plist = *ovp::PropertyList::write(ovp::Value(std::move(settings)), ovp::PropertyListFormat::Binary);
    return backup;
}

void BM_ShareStringEncode(benchmark::State& state) {
    ovp::OvPBackupBundle backup = backupOfThousandKeys();
    for (auto _ : state) benchmark::DoNotOptimize(ovp::OvPShareString::encode(backup));
    state.counters["plist bytes"] = static_cast<double>(backup.plist.size());
    // Encodes once more after the loop just to learn the size, so this call adds nothing to the
    // timing.
    state.counters["share string bytes"] = static_cast<double>(ovp::OvPShareString::encode(backup)->size());
}
BENCHMARK(BM_ShareStringEncode)->Unit(benchmark::kMicrosecond);

void BM_ShareStringDecode(benchmark::State& state) {
    std::string text = *ovp::OvPShareString::encode(backupOfThousandKeys());
    for (auto _ : state) {
        ovp::OvPShareStringReading reading = ovp::OvPShareString::read(text, kTweak);
        if (!reading.accepted()) state.SkipWithError("the share string did not read");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_ShareStringDecode)->Unit(benchmark::kMicrosecond);

void BM_KeyedArchiveEncode(benchmark::State& state) {
    // The root object is taken out once, so the loop times the archiver without the building of
    // the dictionary.
    ovp::Value root = backupOfThousandKeys().dictionary();
    for (auto _ : state) benchmark::DoNotOptimize(ovp::KeyedArchiver::archivedDataWithRootObject(root));
}
BENCHMARK(BM_KeyedArchiveEncode)->Unit(benchmark::kMicrosecond);

void BM_KeyedArchiveDecode(benchmark::State& state) {
    ovp::Bytes archive = *backupOfThousandKeys().archivedData();
    for (auto _ : state) benchmark::DoNotOptimize(ovp::KeyedUnarchiver::unarchiveObjectWithData(archive));
}
BENCHMARK(BM_KeyedArchiveDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
