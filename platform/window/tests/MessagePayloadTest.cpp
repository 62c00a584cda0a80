/*
 * Exercises the helpers that carry typed values through window messages, and the run-once
 * registration helper. A query lends the receiver a place to write into and returns what was
 * written, or the sender's own value when no handler answers. A posted object travels through the
 * queue and is adopted by the handler, so it shows up only after the host pumps.
 */
#include "platform/window/MessagePayload.h"
#include "platform/testhost/TestHost.h"
#include "platform/window/RegisterOnce.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>

using platform::testhost::TestHost;

namespace {

constexpr UINT kAskNumber = WM_APP + 0x70;
constexpr UINT kAskName = WM_APP + 0x71;
constexpr UINT kTakeText = WM_APP + 0x72;

// Answers two queries and adopts posted texts, as the view does.
class Answerer : public CWnd {
public:
    int number = 42;
    std::string name = "second";
    std::vector<std::string> taken;
    Answerer() {
        // The WPARAM is the place the sender lends for the answer. The member is read when the
        // query arrives, so setting number to 7 later changes the next answer.
        mapMessage(kAskNumber, [this](WPARAM place, LPARAM) {
            return platform::window::answerQuery(place, number);
        });
        mapMessage(kAskName, [this](WPARAM place, LPARAM) {
            return platform::window::answerQuery(place, name);
        });
        mapMessage(kTakeText, [this](WPARAM wParam, LPARAM) -> LRESULT {
            // The returned owner is a temporary: the string is copied into taken, then the posted
            // one is freed at the end of the statement.
            taken.push_back(*platform::window::ownedPayload<std::string>(wParam));
            return 0;
        });
    }
};

TEST(MessagePayload, AQueryGetsTheAnswerOrItsOwnValueWhenNobodyAnswers) {
    TestHost host;
    Answerer answerer;
    answerer.Create(nullptr, "a", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    CWnd silent;
    silent.Create(nullptr, "s", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    struct Case {
        const char* name;
        CWnd* to;
        int expected;
    };
    // The silent window maps no handler for the message, so the caller's -1 has to come back
    // unchanged.
    const Case cases[] = {{"answered", &answerer, 42}, {"not mapped", &silent, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::window::sendQuery(*c.to, kAskNumber, -1), c.expected);
    }
    answerer.number = 7;
    EXPECT_EQ(platform::window::sendQuery<int>(answerer, kAskNumber), 7);
    EXPECT_EQ(platform::window::sendQuery<std::string>(answerer, kAskName, "none"), "second");
    // A sender that lends no place gets nothing written, and the receiver survives it.
    EXPECT_EQ(answerer.SendMessage(kAskNumber, 0), 0);
}

TEST(MessagePayload, APostedObjectArrivesWholeAndIsAdoptedOnce) {
    TestHost host;
    Answerer answerer;
    answerer.Create(nullptr, "a", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    platform::window::postOwned(answerer.m_hWnd, kTakeText,
                                std::make_unique<std::string>("mixer stopped"));
    // An empty string is still an object to deliver, so it must arrive as a second entry and not
    // vanish.
    platform::window::postOwned(answerer.m_hWnd, kTakeText, std::make_unique<std::string>(""));
    EXPECT_TRUE(answerer.taken.empty()) << "posted, not sent";
    host.pump();
    EXPECT_EQ(answerer.taken, (std::vector<std::string>{"mixer stopped", ""}));
}

TEST(MessagePayload, ABorrowedParameterGivesBackThePointerItWasLent) {
    std::string text = "lent";
    EXPECT_EQ(platform::window::borrowedPayload<std::string>(platform::window::lentW(&text)),
              &text);
    EXPECT_EQ(platform::window::borrowedPayload<std::string>(platform::window::lentL(&text)),
              &text);
    EXPECT_EQ(platform::window::borrowedPayload<std::string>(WPARAM{0}), nullptr);
}

// The counters live outside the tests because the registered lambdas capture nothing.
int firstRuns = 0;
int secondRuns = 0;

void registerFirst() {
    platform::window::registerOnce([] { ++firstRuns; });
}

void registerSecond() {
    platform::window::registerOnce([] { ++secondRuns; });
}

TEST(RegisterOnce, EachCallSiteRunsItsRegistrationOnceAProcess) {
    for (int i = 0; i < 3; ++i)
        registerFirst();
    // Three calls pass through one call site, so the count stays at 1.
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0) << "another site keeps a flag of its own";
    registerSecond();
    registerSecond();
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(firstRuns, 1);
}

} // namespace
