#include "platform/testhost/TestHost.h"
#include "platform/window/Icon.h"

#include <gtest/gtest.h>

using platform::testhost::TestHost;
using platform::window::createIconFromPicture;

TEST(WindowIcon, ReachesTheNativeWindowOfATopLevelWindowOnly) {
    TestHost host;
    const HICON wave = createIconFromPicture("/ui/wave_icon.png");
    const HICON other = createIconFromPicture("/ui/other_icon.png");
    EXPECT_EQ(createIconFromPicture("/ui/wave_icon.png"), wave);
    ASSERT_NE(other, wave);

    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, "top", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 50, 50), &top, 1));
    const auto iconOfTop = [&] { return host.native(top.m_hWnd)->iconPicture; };

    top.SetIcon(wave, TRUE);
    EXPECT_EQ(iconOfTop(), "/ui/wave_icon.png");
    // A child has no native window; its icon changes nothing on the desktop.
    child.SetIcon(other, TRUE);
    EXPECT_EQ(iconOfTop(), "/ui/wave_icon.png");
    EXPECT_EQ(host.native(child.m_hWnd), nullptr);
    // One picture serves both sizes.
    top.SetIcon(other, FALSE);
    EXPECT_EQ(iconOfTop(), "/ui/other_icon.png");
    top.SetIcon(nullptr, TRUE);
    EXPECT_EQ(iconOfTop(), "");
}
