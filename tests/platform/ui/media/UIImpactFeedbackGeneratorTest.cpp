// UIImpactFeedbackGenerator and AudioServicesPlaySystemSound: what a haptic tap and the
// vibration of older systems leave behind for a test to read, and UIMediaHost's reset of it.
#include <gtest/gtest.h>

#include "platform/ui/media/AudioServices.h"
#include "platform/ui/media/UIImpactFeedbackGenerator.h"
#include "platform/ui/host/UIMediaHost.h"
#include "platform/ui/app/UIPasteboard.h"

namespace ovp {
namespace {

// Recorded impacts are one list shared by all generators, while the prepare and impact counts
// belong to each object. The list is cleared first so that impacts from other tests cannot show up
// in the exact comparison.
TEST(UIImpactFeedbackGenerator, CountsAndRecordsEveryImpact) {
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    auto light = std::make_shared<UIImpactFeedbackGenerator>(UIImpactFeedbackStyle::Light);
    light->prepare();
    light->impactOccurred();
    auto byName = Class::createNamed<UIImpactFeedbackGenerator>("UIImpactFeedbackGenerator");
    ASSERT_TRUE(byName);
    // Medium is the style of a generator created by name until initWithStyle: sets another; the 2
    // passed below turns out as Heavy in the record.
    EXPECT_EQ(byName->style(), UIImpactFeedbackStyle::Medium);
    byName->performSelector("initWithStyle:", 2);
    byName->performSelector("impactOccurredWithIntensity:", 7.5);  // kept within 0 to 1
    byName->impactOccurredWithIntensity(0.25);

    EXPECT_EQ(light->prepareCount(), 1u);
    EXPECT_EQ(light->impactCount(), 1u);
    EXPECT_EQ(byName->impactCount(), 2u);
    using Impact = UIImpactFeedbackGenerator::Impact;
    // Entries stand in the order of the calls, across both objects. An impact without a given
    // intensity is recorded as 1, the 7.5 is cut to 1 and the 0.25 is kept; prepare adds no entry.
    EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts(),
              (std::vector<Impact>{{UIImpactFeedbackStyle::Light, 1}, {UIImpactFeedbackStyle::Heavy, 1},
                                   {UIImpactFeedbackStyle::Heavy, 0.25}}));
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty());
}

TEST(AudioServices, RecordsTheSoundsPlayed) {
    AudioServices::clearPlayedSounds();
    AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
    AudioServicesPlaySystemSound(1104);
    // The vibration goes into the same list as other sounds, under its id 4095, and the order of
    // play is kept.
    EXPECT_EQ(AudioServices::playedSounds(), (std::vector<SystemSoundID>{4095, 1104}));
    AudioServices::clearPlayedSounds();
    EXPECT_TRUE(AudioServices::playedSounds().empty());
}

// Each of the three shared records is filled before the reset, so finding it empty afterwards
// proves the reset cleared it. The pasteboard's change count has to go back to 0 as well, not just
// its content.
TEST(UIMediaHost, ResetsTheRecordsAndThePasteboard) {
    UIPasteboard::generalPasteboard()->setString("left over");
    UIImpactFeedbackGenerator().impactOccurred();
    AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
    UIMediaHost::reset();
    EXPECT_EQ(UIPasteboard::generalPasteboard()->changeCount(), 0);
    EXPECT_FALSE(UIPasteboard::generalPasteboard()->hasStrings());
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty());
    EXPECT_TRUE(AudioServices::playedSounds().empty());
}

}  // namespace
}  // namespace ovp
