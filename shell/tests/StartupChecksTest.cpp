#include "shell/OrvenApp.h"

#include <gtest/gtest.h>

TEST(StartupChecksTest, DisplaySizeAtTheLimitPassesAndOnePixelLessRefuses) {
    struct Case {
        int width;
        int height;
        double scale;
        bool passes;
    };
    const Case cases[] = {
        {1180, 768, 1.0, true},  {1179, 768, 1.0, false},  {1180, 767, 1.0, false},
        {1770, 1152, 1.5, true}, {1769, 1152, 1.5, false}, {1770, 1151, 1.5, false},
        {1475, 960, 1.25, true}, {1920, 1080, 1.5, false},
    };
    for (const Case& c : cases) {
        std::string message, logText;
        EXPECT_EQ(checkDisplaySize(c.width, c.height, c.scale, message, logText), c.passes)
            << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(message.empty(), c.passes);
    }
}

TEST(StartupChecksTest, DisplaySizeMessageRecommendsFromTheHeightOnly) {
    std::string message, logText;
    ASSERT_FALSE(checkDisplaySize(1920, 1080, 1.5, message, logText));
    EXPECT_EQ(message, "The display settings are too small to run ORVEN Studio.\n\nYour display "
                       "settings are:\n\n\tResolution: 1920 x 1080\n\tDPI: 150%\n\nPlease "
                       "increase your screen resolution or decrease your DPI setting. With the "
                       "current screen resolution, you should set the DPI not higher than 140%.");
    EXPECT_EQ(logText, "Screen resolution error - width=1920, height=1080, dpi=1.50");
}
