#include "shell/SplashWindow.h"

#include "platform/testhost/TestHost.h"
#include "platform/window/WindowSystem.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An installation folder of its own, with or without the picture.
struct SplashFixture : ::testing::Test {
    platform::testhost::TestHost host;
    CWnd owner;
    fs::path folder;
    std::optional<testsupport::ScopedVariable> dataFolder;

    void SetUp() override {
        folder = testsupport::freshFolder("splash");
        fs::create_directories(folder / "UI");
        dataFolder.emplace("ORVEN_DATA_DIR", folder.string());
        owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    }
    void TearDown() override {
        owner.DestroyWindow();
        dataFolder.reset();
    }
    void writePicture(int width, int height) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, (folder / "UI" / "splash.png").c_str());
        cairo_surface_destroy(surface);
    }
    int visibleTopLevels() {
        int count = 0;
        for (HWND top : platform::window::topLevelWindows())
            count += host.isNativeVisible(top) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(SplashFixture, MissingPictureShowsNothing) {
    CSplashWindow splash;
    EXPECT_FALSE(splash.show(&owner));
    EXPECT_FALSE(splash.isShown());
    EXPECT_EQ(visibleTopLevels(), 1);
}

TEST_F(SplashFixture, QuarterOfThePrimaryMonitorCentredWithThePictureProportions) {
    writePicture(400, 200);
    const CRect monitor = platform::window::primaryMonitor().bounds;
    CSplashWindow splash;
    ASSERT_TRUE(splash.show(&owner));
    const auto* native = host.native(splash.window());
    ASSERT_NE(native, nullptr);
    const int width = monitor.Width() / 4;
    EXPECT_EQ(native->rect.Width(), width);
    EXPECT_EQ(native->rect.Height(), width / 2);
    EXPECT_EQ(native->rect.left, (monitor.Width() - width) / 2 + monitor.left);
    EXPECT_EQ(native->rect.top, (monitor.Height() - width / 2) / 2 + monitor.top);
    EXPECT_TRUE(native->visible);
    // The picture fills the window.
    EXPECT_EQ(host.pixel(splash.window(), width / 2, width / 4), RGB(0, 0, 255));
}

TEST_F(SplashFixture, TwoShowsAndOneHideLeaveNoSplash) {
    writePicture(300, 100);
    CSplashWindow splash;
    ASSERT_TRUE(splash.show(&owner));
    const HWND first = splash.window();
    ASSERT_TRUE(splash.show(&owner));
    EXPECT_EQ(splash.window(), first);
    EXPECT_EQ(visibleTopLevels(), 2);
    splash.hide();
    EXPECT_FALSE(splash.isShown());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(visibleTopLevels(), 1);
}
