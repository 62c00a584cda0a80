#pragma once

#include "core/engine/EngineMessage.h"

#include <mutex>
#include <vector>

// Collects the messages engine helpers show, for the duration of a test.
class CCollectedMessages {
public:
    CCollectedMessages() {
        installEngineMessageSink([this](const CEngineMessage& message) {
            std::lock_guard guard(mutex_);
            messages_.push_back(message);
        });
    }
    ~CCollectedMessages() { installEngineMessageSink({}); }

    std::vector<CEngineMessage> all() const {
        std::lock_guard guard(mutex_);
        return messages_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<CEngineMessage> messages_;
};
