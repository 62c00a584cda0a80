#include "tools/export/UiThreadCalls.h"

#include "platform/window/WindowSystem.h"

#include <future>
#include <memory>

namespace {

// A posted call; one never run answers its question with the closed window's answer.
struct PostedCall {
    std::function<void()> call;
    std::function<int()> question;
    std::promise<int> answer;
    int answerIfGone = 0;
    bool answered = false;

    ~PostedCall() {
        if (question && !answered)
            answer.set_value(answerIfGone);
    }
    void run() {
        if (call)
            call();
        if (question) {
            int value = question();
            answered = true;
            answer.set_value(value);
        }
    }
};

} // namespace

void CUiThreadCalls::post(std::function<void()> call) const {
    auto posted = std::make_unique<PostedCall>();
    posted->call = std::move(call);
    platform::window::postOwned(m_target, m_message, std::move(posted));
}

int CUiThreadCalls::ask(std::function<int()> question, int answerIfGone) const {
    auto posted = std::make_unique<PostedCall>();
    posted->question = std::move(question);
    posted->answerIfGone = answerIfGone;
    std::future<int> answer = posted->answer.get_future();
    platform::window::postOwned(m_target, m_message, std::move(posted));
    return answer.get();
}

void CUiThreadCalls::runPosted(WPARAM wParam) {
    std::unique_ptr<PostedCall> posted(reinterpret_cast<PostedCall*>(wParam));
    posted->run();
}
