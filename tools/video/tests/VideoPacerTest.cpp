/*
 * Checks the due times of a CVideoPacer with plain numbers for ticks, so no time passes. A restart
 * sets the tick at which the first picture is due, and each further picture moves it by one 40 ms
 * frame.
 */
#include "tools/video/VideoPacer.h"

#include <gtest/gtest.h>

TEST(VideoPacer, TheSessionClockMovesTheDueTimeWithinItsLimits) {
    // The correction is video time minus session time, kept within -1000 and 100: 2000 - 4000
    // gives -2000, cut to -1000, and 4000 - 2000 is cut to 100.
    const struct {
        const char* name;
        std::uint64_t sessionMs;
        double videoMs;
        double correction;
    } cases[] = {
        {"in step", 2000, 2000.0, 0.0},
        {"session 2 s ahead", 4000, 2000.0, -1000.0},
        {"video 2 s ahead", 2000, 4000.0, 100.0},
        {"session 300 ms ahead", 2300, 2000.0, -300.0},
        {"video 60 ms ahead", 2000, 2060.0, 60.0},
    };
    for (const auto& c : cases) {
        CVideoPacer pacer(40.0);
        pacer.restart(10000);
        pacer.nextPicture();
        const double before = pacer.due();
        EXPECT_DOUBLE_EQ(pacer.follow(10000, c.sessionMs, c.videoMs), c.correction) << c.name;
        EXPECT_DOUBLE_EQ(pacer.due(), before + c.correction) << c.name;
    }
}

TEST(VideoPacer, PicturesFollowOneFrameApartAndLateOnesAreDroppedAfterTheFirstFew) {
    CVideoPacer pacer(40.0);
    pacer.restart(1000);
    pacer.nextPicture();
    EXPECT_DOUBLE_EQ(pacer.due(), 1000.0);
    pacer.nextPicture();
    EXPECT_DOUBLE_EQ(pacer.due(), 1040.0);
    EXPECT_EQ(pacer.waitMs(1000, 0), 40);
    EXPECT_EQ(pacer.waitMs(1000, 5), 35);
    // Two frames late, but too soon after the restart to drop.
    EXPECT_FALSE(pacer.isLate(1120));
    pacer.nextPicture();
    pacer.nextPicture();
    EXPECT_DOUBLE_EQ(pacer.due(), 1120.0);
    // A picture due at 1120 counts as late from a full frame after that, at 1160.
    const struct {
        std::uint64_t now;
        bool late;
    } cases[] = {{1100, false}, {1120, false}, {1159, false}, {1160, true}, {1300, true}};
    for (const auto& c : cases)
        EXPECT_EQ(pacer.isLate(c.now), c.late) << c.now;
}
