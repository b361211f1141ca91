// The system preference store across real processes: two writers setting 1,000 keys
// each at the same time lose none, and a writer killed at any moment leaves the old
// file or the new one, never a broken one, and no lock held.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

constexpr const char* kDomain = "com.example.concurrent";
constexpr size_t kBlobSize = 256 * 1024;

// Sets COUNT keys "<PREFIX><i>" = i once a byte arrives on stdin (so that the two
// writers start together).
const test::HelperRole setKeys("set-keys", [] {
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    char go;
    if (::read(0, &go, 1) != 1) return 2;
    const std::string prefix = test::helperSetting("PREFIX");
    const int count = std::stoi(test::helperSetting("COUNT"));
    for (int i = 0; i < count; ++i) {
        if (!CFPreferencesSetAppValue(prefix + std::to_string(i), Value(i), kDomain)) return 1;
    }
    return 0;
});

// Rewrites the domain forever, each version a counter and a large blob made of it; one
// byte on stdout after each write.
const test::HelperRole rewriteForever("rewrite-forever", [] {
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    for (int64_t round = 1;; ++round) {
        auto written = PreferenceStore::update(kDomain, [&](Dictionary& settings) {
            settings.set("counter", Value(round));
            settings.set("blob", Value(Bytes(kBlobSize, static_cast<uint8_t>(round % 251))));
            return true;
        });
        if (!written) return 1;
        if (::write(1, "w", 1) != 1) return 2;
    }
});

class PreferencesAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(root.path()); }
    test::TemporaryFolder root;
};

TEST_F(PreferencesAcrossProcesses, ConcurrentWritersLoseNoKey) {
    constexpr int kKeys = 1000;
    auto first = test::ChildProcess::helper(
        "set-keys", {{"ROOT", root.path().string()}, {"PREFIX", "first-"}, {"COUNT", std::to_string(kKeys)}});
    auto second = test::ChildProcess::helper(
        "set-keys", {{"ROOT", root.path().string()}, {"PREFIX", "second-"}, {"COUNT", std::to_string(kKeys)}});
    first->write("g");
    second->write("g");
    EXPECT_EQ(first->wait(), 0);
    EXPECT_EQ(second->wait(), 0);

    auto settings = PreferenceStore::read(kDomain);
    ASSERT_TRUE(settings) << settings.error().description;
    EXPECT_EQ(settings->size(), 2u * kKeys);
    for (const char* prefix : {"first-", "second-"}) {
        for (int i = 0; i < kKeys; ++i) {
            EXPECT_EQ(settings->get(prefix + std::to_string(i)), Value(i)) << prefix << i;
        }
    }
    // And the file itself is the binary form the store writes.
    auto path = PreferenceStore::pathForDomain(kDomain);
    auto bytes = test::readBytes(*path);
    PropertyListFormat format = PropertyListFormat::Xml;
    EXPECT_TRUE(PropertyList::read(bytes, &format));
    EXPECT_EQ(format, PropertyListFormat::Binary);
}

TEST_F(PreferencesAcrossProcesses, AKilledWriterLeavesAWholeFile) {
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        auto writer = test::ChildProcess::helper("rewrite-forever", {{"ROOT", root.path().string()}});
        // Let it finish a few writes, then kill it somewhere inside a later one.
        ASSERT_TRUE(writer->readOutputBytes(1 + random() % 3));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        writer->kill(SIGKILL);
        EXPECT_EQ(writer->wait(), 128 + SIGKILL);

        auto settings = PreferenceStore::read(kDomain);
        ASSERT_TRUE(settings) << "round " << round << ": " << settings.error().description;
        const Value& counter = settings->get("counter");
        const Bytes* blob = settings->get("blob").asData();
        ASSERT_TRUE(counter.isInteger() && blob) << "round " << round;
        ASSERT_EQ(blob->size(), kBlobSize);
        const auto expected = static_cast<uint8_t>(counter.integer() % 251);
        EXPECT_TRUE(std::all_of(blob->begin(), blob->end(), [&](uint8_t byte) { return byte == expected; }))
            << "round " << round << " mixes two versions";
        EXPECT_GE(counter.integer(), 1);

        // The dead writer holds no lock: this process can change the domain at once.
        EXPECT_TRUE(CFPreferencesSetAppValue("after-" + std::to_string(round), Value(true), kDomain));
        EXPECT_EQ(CFPreferencesCopyAppValue("after-" + std::to_string(round), kDomain), Value(true));
    }
}

}  // namespace
}  // namespace ovp
