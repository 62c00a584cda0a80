#include "tools/export/UiThreadCalls.h"

#include "platform/window/MessagePayload.h"
#include "platform/window/WindowSystem.h"

#include <condition_variable>
#include <mutex>
#include <optional>

struct CUiThreadCalls::Gate {
    std::mutex mutex;
    std::condition_variable answered;
    bool closed = false;
};

namespace {

// A posted call; one never run answers its question with the closed window's answer.
struct PostedCall {
    std::function<void()> call;
    std::function<int()> question;
    std::shared_ptr<CUiThreadCalls::Gate> gate;
    std::shared_ptr<std::optional<int>> answer;
    int answerIfGone = 0;

    ~PostedCall() {
        if (question)
            give(answerIfGone);
    }
    void run() {
        if (call)
            call();
        if (question)
            give(question());
    }
    void give(int value) {
        {
            std::lock_guard lock(gate->mutex);
            if (!*answer)
                *answer = value;
        }
        gate->answered.notify_all();
    }
};

} // namespace

CUiThreadCalls::CUiThreadCalls(HWND target, UINT message)
    : m_target(target), m_message(message), m_gate(std::make_shared<Gate>()) {}

void CUiThreadCalls::post(std::function<void()> call) const {
    {
        std::lock_guard lock(m_gate->mutex);
        if (m_gate->closed)
            return;
    }
    auto posted = std::make_unique<PostedCall>();
    posted->call = std::move(call);
    posted->gate = m_gate;
    platform::window::postOwned(m_target, m_message, std::move(posted));
}

int CUiThreadCalls::ask(std::function<int()> question, int answerIfGone) const {
    auto answer = std::make_shared<std::optional<int>>();
    {
        std::lock_guard lock(m_gate->mutex);
        if (m_gate->closed)
            return answerIfGone;
    }
    auto posted = std::make_unique<PostedCall>();
    posted->question = std::move(question);
    posted->gate = m_gate;
    posted->answer = answer;
    posted->answerIfGone = answerIfGone;
    platform::window::postOwned(m_target, m_message, std::move(posted));
    std::unique_lock lock(m_gate->mutex);
    m_gate->answered.wait(lock, [&] { return answer->has_value() || m_gate->closed; });
    return answer->has_value() ? **answer : answerIfGone;
}

void CUiThreadCalls::close() const {
    {
        std::lock_guard lock(m_gate->mutex);
        m_gate->closed = true;
    }
    m_gate->answered.notify_all();
}

void CUiThreadCalls::runPosted(WPARAM wParam) {
    std::unique_ptr<PostedCall> posted = platform::window::ownedPayload<PostedCall>(wParam);
    posted->run();
}
