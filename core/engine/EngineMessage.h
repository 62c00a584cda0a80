#pragma once

#include <functional>
#include <string>

// Messages that engine helpers show to the user themselves (the exclamation icon and OK).
// The shell installs a sink that puts them into the program's message box; without one they
// go nowhere, so the engine runs headless. Shown from whichever thread failed.
struct CEngineMessage {
    std::string caption;
    std::string text;
    std::string details;
};

using EngineMessageSink = std::function<void(const CEngineMessage&)>;

void installEngineMessageSink(EngineMessageSink sink);
void showEngineMessage(const CEngineMessage& message);
