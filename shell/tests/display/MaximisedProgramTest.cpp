// The studio's main window opens maximised under the window manager, as the window
// manager's own state says.
#include "shell/tests/display/StudioDesk.h"

#include <gtest/gtest.h>

using namespace studiodesk;

TEST(MaximisedProgramTest, MainWindowHoldsBothMaximisedStates) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the X server of test.sh";
    Studio studio(testsupport::freshFolder("maximised-program"));
    ASSERT_TRUE(studio.open());
    // Kept outside the wait because the wait's own result is dropped: the two checks below judge
    // the last xprop output and print it when one fails.
    std::string state;
    desktop().waitUntil(
        [&] {
            state = testsupport::display::runProcess(
                        {"xprop", "-id", std::to_string(studio.main()), "_NET_WM_STATE"}, 5s)
                        .output;
            // A window maximised in one direction holds just one of the two states, so the polling
            // goes on until both names are in the same output.
            return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                   state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
        },
        5s);
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
    studio.quit();
}
