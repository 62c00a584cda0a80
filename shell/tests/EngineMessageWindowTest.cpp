#include "shell/EngineMessageWindow.h"

#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(EngineMessageWindow, MessagesFromAnyThreadAreShownOnTheUserInterfaceThread) {
    platform::testhost::TestHost host;
    std::vector<std::string> shown;
    std::vector<std::thread::id> shownOn;
    {
        CEngineMessageWindow window([&](const CEngineMessage& message) {
            shown.push_back(message.caption + ": " + message.text);
            shownOn.push_back(std::this_thread::get_id());
        });
        showEngineMessage({"Recorder", "here", ""});
        std::thread worker([] { showEngineMessage({"File Encoder", "there", "details"}); });
        worker.join();
        ASSERT_EQ(shown.size(), 1u); // the worker's waits for the loop
        host.pump();
        // Queued when the window goes: freed, never shown.
        std::thread late([] { showEngineMessage({"Audio Mixer", "late", ""}); });
        late.join();
    }
    host.pump();
    EXPECT_EQ(shown, (std::vector<std::string>{"Recorder: here", "File Encoder: there"}));
    for (const auto& id : shownOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    showEngineMessage({"After", "uninstalled", ""}); // goes nowhere
    EXPECT_EQ(shown.size(), 2u);
}
