/*
 * Covers how messages and timers travel through the test host: sent ones run their handler at
 * once, posted ones wait in a queue until the host pumps. Receiver records what reaches it and
 * adopts heap payloads, while Payload counts its destructions so that a leak or a double free
 * shows in the number. The timer cases move the host's clock by hand, so the ticks are exact and
 * need no real waiting.
 */
#include "platform/testhost/TestHost.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessagePayload.h"
#include "platform/window/WindowSystem.h"

#include "Probe.h"

#include <gtest/gtest.h>

#include <thread>

using platform::testhost::TestHost;
using probe::Log;
using probe::Probe;

namespace {

// Counts its own destruction, standing in for a posted heap payload.
struct Payload {
    explicit Payload(int& freed) : freedCount(freed) {}
    ~Payload() { ++freedCount; }
    // Refers to the test's own counter, which therefore has to outlive the payload.
    int& freedCount;
};

class Receiver : public CWnd {
public:
    static constexpr UINT kMessage = WM_APP + 0x52;
    Receiver() { mapMessage(kMessage, &Receiver::onPayload); }
    std::vector<std::pair<WPARAM, LPARAM>> received;
    int adopted = 0;

private:
    LRESULT onPayload(WPARAM wParam, LPARAM lParam) {
        received.emplace_back(wParam, lParam);
        // An LPARAM of 1 marks a WPARAM that really holds a Payload pointer. The other tests send
        // plain numbers there with an LPARAM of 0 or 100 to 103, and adopting one of those would
        // free a made-up address.
        if (wParam && lParam == 1) {
            std::unique_ptr<Payload> payload = platform::window::ownedPayload<Payload>(wParam);
            ++adopted;
        }
        return 0;
    }
};

// Keeps just the timer entries, since a Probe also logs focus and mouse messages that would
// disturb an exact comparison.
Log timerEntries(const Log& log) {
    Log timers;
    for (const auto& entry : log) {
        if (entry.find(":timer") != std::string::npos)
            timers.push_back(entry);
    }
    return timers;
}

TEST(Messages, PostedPayloadIsFreedByItsDeleterWhenTheWindowIsGone) {
    struct Case {
        const char* name;
        bool destroyFirst;
        int expectedFreed;
        int expectedAdopted;
    };
    // Both rows expect one free. What differs is who does it: the handler that adopted the
    // payload, or the queue that found no window for it.
    const Case cases[] = {
        {"deliveredToLiveWindow", false, 1, 1},
        {"droppedForDestroyedWindow", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Receiver receiver;
        receiver.Create(nullptr, "r", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        int freed = 0;
        platform::window::postOwned(receiver.m_hWnd, Receiver::kMessage,
                                    std::make_unique<Payload>(freed), 1);
        if (c.destroyFirst)
            receiver.DestroyWindow();
        // Destroying the window does not free the payload yet; that happens when the pump reaches
        // the message.
        EXPECT_EQ(freed, 0);
        host.pump();
        EXPECT_EQ(freed, c.expectedFreed);
        EXPECT_EQ(receiver.adopted, c.expectedAdopted);
    }
}

TEST(Messages, PayloadsStillQueuedWhenTheHostGoesAreFreed) {
    // Declared outside the block so that it is still there when the host and its queue are torn
    // down, which is when the three payloads are freed without a pump.
    int freed = 0;
    {
        TestHost host;
        Receiver receiver;
        receiver.Create(nullptr, "r", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        for (int i = 0; i < 3; ++i)
            platform::window::postOwned(receiver.m_hWnd, Receiver::kMessage,
                                        std::make_unique<Payload>(freed), 1);
    }
    EXPECT_EQ(freed, 3);
}

TEST(Messages, StaleHandleReachesNoNewerWindow) {
    TestHost host;
    auto first = std::make_unique<Receiver>();
    first->Create(nullptr, "first", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    // The handle is copied while the window exists, to be used after its destruction.
    const HWND stale = first->m_hWnd;
    first->DestroyWindow();
    Receiver second;
    // Created right after the first window went, when a reused handle value would be most likely
    // to lead the stale one here.
    second.Create(nullptr, "second", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_EQ(SendMessage(stale, Receiver::kMessage, 7, 0), 0);
    PostMessage(stale, Receiver::kMessage, 8, 0);
    host.pump();
    EXPECT_TRUE(second.received.empty());
}

TEST(Messages, PostsFromOtherThreadsArriveInOrderPerThread) {
    TestHost host;
    Receiver receiver;
    receiver.Create(nullptr, "r", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                PostMessage(receiver.m_hWnd, Receiver::kMessage, static_cast<WPARAM>(i),
                            static_cast<LPARAM>(100 + t));
        });
    }
    // Joining first means all 2000 messages are queued before the pump, so the count below does
    // not depend on timing.
    for (auto& thread : threads)
        thread.join();
    host.pump();
    ASSERT_EQ(receiver.received.size(), std::size_t(kThreads * kPerThread));
    // Holds the next value expected from each thread. Threads may interleave freely, but within
    // one thread the values must run 0, 1, 2 and so on; the LPARAM, 100 plus the thread's index,
    // tells them apart.
    std::vector<int> next(kThreads, 0);
    for (auto [w, l] : receiver.received) {
        const int thread = static_cast<int>(l - 100);
        ASSERT_EQ(static_cast<int>(w), next[thread]) << "thread " << thread;
        ++next[thread];
    }
}

TEST(Messages, SendIsSynchronousAndPostWaitsForTheLoop) {
    TestHost host;
    Receiver receiver;
    receiver.Create(nullptr, "r", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    receiver.SendMessage(Receiver::kMessage, 1, 0);
    receiver.PostMessage(Receiver::kMessage, 2, 0);
    // The sent message has been handled already, while the posted one is still waiting.
    ASSERT_EQ(receiver.received.size(), 1u);
    host.pump();
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(receiver.received[1].first, 2u);
}

TEST(Timers, FireByIntervalAndStopWhenKilledOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(Probe&)> after; // what happens after the first tick
        Log expected;
    };
    // The first tick comes at 100, then the action runs and the clock moves on to 300. Left alone,
    // the timer ticks again at 200 and 300, three in all. Reset at 100 to an interval of 250, it
    // is next due at 350, past the end, so one tick remains.
    const Case cases[] = {
        {"repeats", [](Probe&) {}, {"p:timer5", "p:timer5", "p:timer5"}},
        {"killed", [](Probe& p) { p.KillTimer(5); }, {"p:timer5"}},
        {"destroyed", [](Probe& p) { p.DestroyWindow(); }, {"p:timer5"}},
        {"resetRestartsTheInterval", [](Probe& p) { p.SetTimer(5, 250, nullptr); }, {"p:timer5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Log log;
        Probe p("p", log);
        p.createTop(CRect(0, 0, 10, 10));
        log.clear();
        p.SetTimer(5, 100, nullptr);
        host.advance(100);
        c.after(p);
        host.advance(200);
        EXPECT_EQ(timerEntries(log), c.expected);
    }
}

TEST(Timers, KeepFiringInsideAModalLoop) {
    TestHost host;
    Log log;
    Probe owner("owner", log);
    owner.createTop(CRect(0, 0, 300, 200));
    AfxSetMainWnd(&owner);
    platform::window::DialogTemplate dialogTemplate;
    dialogTemplate.cx = 100;
    dialogTemplate.cy = 50;
    CDialog dialog(&dialogTemplate);
    owner.SetTimer(1, 100, nullptr);
    int ticksBeforeEnd = 0;
    // The test host runs the modal loop on its fake clock: the owner's timer ticks three
    // times, then the dialog ends from a timer of its own.
    host.whenIdle([&] { dialog.SetTimer(9, 350, nullptr); });
    // The owner's ticks fall at 100, 200 and 300 and the dialog's own at 350, before a fourth at
    // 400. The count is taken before EndDialog, to show that the ticks came while the loop was
    // running.
    dialog.mapMessage(WM_TIMER, [&](WPARAM id, LPARAM) -> LRESULT {
        if (id == 9) {
            ticksBeforeEnd = static_cast<int>(timerEntries(log).size());
            dialog.EndDialog(IDOK);
        }
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ticksBeforeEnd, 3);
    EXPECT_EQ(timerEntries(log), (Log{"owner:timer1", "owner:timer1", "owner:timer1"}));
    EXPECT_EQ(host.stuckLoops, 0);
    // The owner is a local, so the global main window must not keep pointing at it after the test.
    AfxSetMainWnd(nullptr);
}

} // namespace

namespace {

TEST(Messages, MonitorChangesReachEveryTopLevelWindow) {
    TestHost host;
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    CWnd first, second;
    // Both windows are created without a parent, which makes each a top-level window that gets the
    // notice itself.
    for (CWnd* wnd : {&first, &second}) {
        wnd->Create(nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        wnd->mapMessage(WM_DISPLAYCHANGE, [&](WPARAM w, LPARAM l) -> LRESULT {
            seen.emplace_back(w, l);
            return 0;
        });
    }
    platform::window::MonitorInfo wide;
    wide.bounds = wide.workArea = CRect(0, 0, 2560, 1440);
    wide.primary = true;
    host.fakes.monitors->change({wide});
    // Stops here if the count is wrong, because the next lines index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 32u);
    // The new size is packed with the width in the low word and the height in the high word.
    EXPECT_EQ(seen[0].second, MAKELPARAM(2560, 1440));
}

} // namespace
