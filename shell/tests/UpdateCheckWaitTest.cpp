/*
 * Checks that the window stays painted and refuses to close while a look for a newer version waits
 * for a slow fetch, at start-up and from the menu. The check used here blocks its fetch on a
 * condition variable and notes each step under a lock. A callback registered beforehand runs when
 * the host is idle during the wait, records what the screen shows and releases the fetch. The
 * tests then compare the order of the notes, the recorded screen and the state of the program
 * afterwards.
 */
#include "FramePixels.h"
#include "Studio.h"

#include "online/UsageLog.h"
#include "platform/window/Services.h"
#include "shell/UpdateCheck.h"
#include "ui/UiMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A look for a newer version whose fetch waits until the test lets it go, as a slow service
// does; what it notes comes from the user-interface thread and the fetch's thread.
struct HeldCheck : CUpdateCheck {
    bool takeUpdate = false;
    // Stays false when the fetch gave up waiting before the release came.
    bool releasedInTime = false;
    bool fetchedOnTheUiThread = false;

    // The fetch uses this call's locals by reference, so runAside must not return before the fetch
    // has finished. The expected order of the notes, with fetched ahead of checked, depends on
    // that too.
    bool checkForUpdates(bool atStartup, const CUpdateCheckHost& host) override {
        note(atStartup ? "check at start-up" : "check from the menu");
        const std::thread::id uiThread = std::this_thread::get_id();
        const auto fetch = [&] {
            note("fetch");
            fetchedOnTheUiThread = std::this_thread::get_id() == uiThread;
            std::unique_lock lock(mutex);
            // Gives up after 3 seconds, so a test that fails to release ends with a false flag
            // instead of hanging. If the release came first, go is already true and there is no
            // wait.
            releasedInTime = released.wait_for(lock, 3s, [this] { return go; });
            // note() takes the same mutex, which one thread may not lock twice, so it has to be
            // given up first.
            lock.unlock();
            note("fetched");
        };
        if (host.runAside)
            host.runAside(fetch);
        else
            fetch();
        // As the software updater: the splash goes once the remote version is known.
        if (atStartup && host.hideSplash)
            host.hideSplash();
        note("checked");
        return takeUpdate;
    }

    void note(const std::string& step) {
        std::lock_guard lock(mutex);
        steps.push_back(step);
    }
    // Returns a copy made under the lock, because the fetch's thread may add a step while the
    // caller reads.
    std::vector<std::string> notes() {
        std::lock_guard lock(mutex);
        return steps;
    }
    // Holds the next fetch again.
    void rearm() {
        std::lock_guard lock(mutex);
        go = false;
        steps.clear();
    }
    void release() {
        {
            // Changing go under the lock keeps the wake-up from falling between the fetch's look
            // at go and the start of its wait.
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::vector<std::string> steps;
};

// What the screen shows at one moment.
struct Seen {
    bool splashShown = false;
    bool splashOnTop = false;
    bool frameShown = false;
    bool closeRefused = false;
    bool sessionBuilt = false;
    Pixels toolbar;
};

// Moves the screen rectangle by the frame's corner, so it can index the frame's pixels. A toolbar
// at (10, 50) on the screen in a frame at (0, 20) gives (10, 30).
CRect toolbarRect(Studio& studio) {
    CRect rect;
    studio.view->toolbar().GetWindowRect(&rect);
    CRect frame;
    studio.frame->GetWindowRect(&frame);
    rect.OffsetRect(-frame.left, -frame.top);
    return rect;
}

// Cuts the toolbar out of the frame's pixels, which lie row by row, so a point is found at y times
// the width plus x. The mask drops the top byte, which leaves the three lower ones to compare.
Pixels toolbarPixels(Studio& studio) {
    const Pixels all = framePixels(studio);
    const CRect rect = toolbarRect(studio);
    Pixels part;
    part.width = rect.Width();
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            part.values.push_back(all.values[static_cast<std::size_t>(y * all.width + x)] &
                                  0xffffff);
    return part;
}

// Looks at the screen once the fetch waits, then lets it go.
void lookWhileWaiting(Studio& studio, HeldCheck& check, Seen& seen) {
    // This only registers the callback, which runs later. It holds references to the caller's
    // objects, so they must live until then.
    studio.host.whenIdle([&] {
        // Two notes, the start of the check and the fetch, mean that the fetch has been entered.
        // Should the wait run out, the callback goes on, and the order of the notes shows it.
        Studio::waitUntil([&] { return check.notes().size() >= 2; }, 3000);
        check.note("looked");
        const HWND splash = studio.view->splash().window();
        seen.splashShown = splash && studio.host.isNativeVisible(splash);
        seen.splashOnTop =
            splash &&
            studio.host.topAt(platform::window::primaryMonitor().bounds.CenterPoint()) == splash;
        const HWND frame = studio.frame->m_hWnd;
        seen.frameShown = studio.host.isNativeVisible(frame);
        seen.toolbar = toolbarPixels(studio);
        // The window manager's close button: a window that is waiting must not go.
        platform::window::inputClose(frame);
        seen.closeRefused = IsWindow(frame);
        seen.sessionBuilt = studio.session().startupDone;
        check.release();
    });
}

// Counts the distinct values: a toolbar filled with a single colour gives 1, which tells a blank
// one from a drawn one.
int colours(const Pixels& pixels) {
    return static_cast<int>(
        std::set<std::uint32_t>(pixels.values.begin(), pixels.values.end()).size());
}

// The studio as the program shows it before its start-up timer runs, asking the held check.
struct HeldStudio {
    // Declared before the studio, whose services hold its address, so it is built first and
    // destroyed last.
    HeldCheck check;
    Studio studio;

    explicit HeldStudio(CUsageLog* log = nullptr) : studio(false, services(check, log)) {
        studio.frame->ShowWindow(SW_SHOWMAXIMIZED);
    }
    static CViewServices services(HeldCheck& check, CUsageLog* log) {
        CViewServices services;
        services.usageLog = log;
        services.updateCheck = &check;
        return services;
    }
};

} // namespace

TEST(UpdateCheckWaitTest, AtStartupTheSplashAndThePaintedWindowStayWhileTheFetchWaits) {
    HeldStudio held;
    HeldCheck& check = held.check;
    Studio& studio = held.studio;
    Seen seen;
    // The callback has to be in place before the clock moves, because the start-up timer runs the
    // whole check inside advance.
    lookWhileWaiting(studio, check, seen);
    studio.host.advance(10);

    // The look stands between fetch and fetched, which proves that the screen was examined while
    // the fetch was still held.
    EXPECT_EQ(check.notes(), (std::vector<std::string>{"check at start-up", "fetch", "looked",
                                                       "fetched", "checked"}));
    EXPECT_TRUE(check.releasedInTime);
    EXPECT_FALSE(check.fetchedOnTheUiThread);
    EXPECT_TRUE(seen.splashShown);
    EXPECT_TRUE(seen.splashOnTop);
    EXPECT_TRUE(seen.frameShown);
    EXPECT_TRUE(seen.closeRefused);
    EXPECT_FALSE(seen.sessionBuilt);
    // The toolbar was drawn as it is once the session stands.
    EXPECT_GT(colours(seen.toolbar), 3);
    EXPECT_EQ(seen.toolbar.values, toolbarPixels(studio).values);

    // Then the start-up goes on as before: the splash goes, the session stands and the main
    // window takes input again.
    EXPECT_FALSE(studio.view->splash().isShown());
    EXPECT_TRUE(studio.session().startupDone);
    EXPECT_EQ(studio.session().tracks.getCount(), 7);
    EXPECT_TRUE(studio.view->IsWindowEnabled());
    EXPECT_TRUE(studio.frame->IsWindowEnabled());
    EXPECT_EQ(studio.host.activeWindow(), studio.frame->m_hWnd);
}

TEST(UpdateCheckWaitTest, AnUpdateTakenAfterTheWaitStillClosesTheProgramBeforeTheSession) {
    const auto logPath = testsupport::scratchFolder("update-wait") / "Orven.log";
    // A log left from an earlier run could supply the expected last line even if this run wrote
    // nothing.
    std::filesystem::remove(logPath);
    CUsageLog::Options options;
    options.path = logPath.string();
    CUsageLog log(options);
    HeldStudio held(&log);
    HeldCheck& check = held.check;
    Studio& studio = held.studio;
    check.takeUpdate = true;
    // Kept now, because the window should be gone when the handle is tested.
    const HWND frame = studio.frame->m_hWnd;
    Seen seen;
    lookWhileWaiting(studio, check, seen);
    studio.host.advance(10);

    EXPECT_TRUE(check.releasedInTime);
    // A close request during the wait is refused, yet the update taken afterwards does close the
    // window.
    EXPECT_TRUE(seen.closeRefused);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(studio.session().startupDone);
    std::ifstream in(logPath);
    std::string line, last;
    // Keeps the text after the last bar of each line. Without a bar, rfind gives npos, adding 1
    // wraps to 0, and the whole line is kept.
    while (std::getline(in, line))
        last = line.substr(line.rfind('|') + 1);
    EXPECT_EQ(last, "New version is available - restarting the program.");
}

TEST(UpdateCheckWaitTest, FromTheMenuTheWindowStaysPaintedAndTakesNoInputWhileTheFetchWaits) {
    HeldStudio held;
    HeldCheck& check = held.check;
    Studio& studio = held.studio;
    // Released ahead of the start-up, so the first check passes without being held. The rearm
    // below then holds the second one and clears the notes of the first.
    check.release();
    studio.host.advance(10);
    ASSERT_TRUE(studio.session().startupDone);
    check.rearm();
    const Pixels before = toolbarPixels(studio);
    Seen seen;
    // Registered before the command is sent, because the send returns only when the check is over.
    // Without it nothing would release the fetch before its time limit.
    lookWhileWaiting(studio, check, seen);
    studio.send(UWM_CHECK_UPDATES);

    EXPECT_EQ(check.notes(), (std::vector<std::string>{"check from the menu", "fetch", "looked",
                                                       "fetched", "checked"}));
    EXPECT_TRUE(check.releasedInTime);
    EXPECT_FALSE(check.fetchedOnTheUiThread);
    EXPECT_TRUE(seen.frameShown);
    EXPECT_TRUE(seen.closeRefused);
    EXPECT_FALSE(seen.splashShown);
    EXPECT_EQ(seen.toolbar.values, before.values);
    EXPECT_TRUE(studio.frame->IsWindowEnabled());
    EXPECT_EQ(studio.host.activeWindow(), studio.frame->m_hWnd);
}
