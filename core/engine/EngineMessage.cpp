#include "core/engine/EngineMessage.h"

#include <mutex>

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

EngineMessageSink& installedSink() {
    static EngineMessageSink sink;
    return sink;
}

} // namespace

void installEngineMessageSink(EngineMessageSink sink) {
    std::lock_guard guard(sinkMutex());
    installedSink() = std::move(sink);
}

void showEngineMessage(const CEngineMessage& message) {
    EngineMessageSink sink;
    {
        std::lock_guard guard(sinkMutex());
        sink = installedSink();
    }
    if (sink)
        sink(message);
}
