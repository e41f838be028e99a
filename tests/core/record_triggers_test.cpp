/*
 * Tests RecordingTriggers: a table of cases checks how TriggerTest combines the throttle, knock
 * and new-code triggers against fixed thresholds, and a second test steps the post-trigger
 * countdown one sample at a time. Caption, PostTriggerSeconds and Label8Text are read after
 * TriggerTest, so they report the state that call left.
 */
#include "record/recording_triggers.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace th {
namespace {

// Which triggers are on, the throttle and knock readings, the mask of active trouble codes, and
// whether TriggerTest should report triggered.
struct TriggerCase {
    bool tpsOn;
    bool knockOn;
    bool codeOn;
    float throttle;
    float knock;
    std::uint32_t mask;
    bool triggered;
};

class TriggerTestCase : public ::testing::TestWithParam<TriggerCase> { };

TEST_P(TriggerTestCase, AndWhenBothOrNeitherOrWhenOne)
{
    const TriggerCase& c = GetParam();
    TriggerSettings settings;
    // Thresholds shared by every row; a reading equal to its threshold counts as reached, as the
    // 2.0 throttle and 5.0 knock rows show.
    settings.tps = 2.0f;
    settings.knr = 5.0f;
    // Triggered rows expect PostTriggerSeconds of 12 from this value, untriggered rows expect 0.
    settings.minRecordingSec = 12.0f;
    settings.tpsEnabled = c.tpsOn;
    settings.knrEnabled = c.knockOn;
    settings.newDtcEnabled = c.codeOn;
    RecordingTriggers triggers;
    EXPECT_EQ(triggers.TriggerTest(settings, c.throttle, c.knock, c.mask), c.triggered);
    // The triggered caption carries a trailing space, so the two texts must match exactly.
    EXPECT_EQ(triggers.Caption(),
        c.triggered ? "TKC Recording Triggers **Triggered** " : "TKC Recording Triggers");
    EXPECT_EQ(triggers.PostTriggerSeconds(), c.triggered ? 12 : 0);
}

// With throttle and knock both on, both must hold: 3.0 throttle with 0 knock fails, and 3.0 with
// 5.0 passes. Any set bit in the code mask triggers whenever the code trigger is on, even when the
// throttle/knock "and" fails.
INSTANTIATE_TEST_SUITE_P(Rules, TriggerTestCase,
    ::testing::Values(TriggerCase{true, true, false, 3.0f, 0.0f, 0, false}, // both on: and
        TriggerCase{true, false, false, 3.0f, 0.0f, 0, true}, // only throttle: or
        TriggerCase{true, true, false, 3.0f, 5.0f, 0, true},
        TriggerCase{false, true, false, 0.0f, 5.0f, 0, true}, // equal to the threshold
        TriggerCase{true, false, false, 2.0f, 0.0f, 0, true},
        TriggerCase{true, false, false, 1.99f, 0.0f, 0, false},
        TriggerCase{false, false, false, 5.0f, 50.0f, 0, false}, // neither on
        TriggerCase{false, false, true, 0.0f, 0.0f, 0x40, true}, // any active code
        TriggerCase{false, false, true, 0.0f, 0.0f, 0, false},
        TriggerCase{true, true, true, 3.0f, 0.0f, 1, true}, // a code overrides the "and"
        TriggerCase{false, false, false, 0.0f, 0.0f, 1, false})); // code trigger off

TEST(PostTriggerTest, RecordingEndsAtTheTwelfthSampleAfterTheLastTriggeredTick)
{
    TriggerSettings settings;
    settings.tpsEnabled = true;
    settings.tps = 2.0f;
    // The countdown starts from the whole seconds, so 12.7 gives 12.
    settings.minRecordingSec = 12.7f; // truncated
    RecordingTriggers triggers;
    ASSERT_TRUE(triggers.TriggerTest(settings, 4.0f, 0.0f, 0));
    EXPECT_FALSE(triggers.PostTriggerSecond(true)); // a sample on a triggered tick counts nothing
    EXPECT_FALSE(triggers.PostTriggerSecond(false));
    // Triggering again restarts the countdown at 12, whatever the earlier samples did.
    ASSERT_TRUE(triggers.TriggerTest(settings, 4.0f, 0.0f, 0)); // the condition holds again
    EXPECT_EQ(triggers.Label8Text(), "12");
    // Eleven untriggered samples each count one down, taking the label from 12 to 1 without ending
    // the recording.
    for (int sample = 1; sample <= 11; ++sample) {
        ASSERT_FALSE(triggers.TriggerTest(settings, 1.0f, 0.0f, 0));
        EXPECT_FALSE(triggers.PostTriggerSecond(false)) << "sample " << sample;
    }
    EXPECT_EQ(triggers.Label8Text(), "1");
    EXPECT_TRUE(triggers.PostTriggerSecond(false)); // the twelfth: Review
    EXPECT_EQ(triggers.Label8Text(), "0");
    EXPECT_FALSE(triggers.PostTriggerSecond(false)); // and only once
}

} // namespace
} // namespace th
