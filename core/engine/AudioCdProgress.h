#pragma once

#include <functional>
#include <string>

// The status label and progress bar that show a burn.
class IAudioCdProgress {
public:
    virtual ~IAudioCdProgress() = default;
    virtual void setStatusText(const std::string& text) = 0;
    // 0 to 1.
    virtual void setProgress(double fraction) = 0;
};

// Hands every update to the user-interface thread through post, so the burn thread never
// touches a widget. The target must outlive the posted updates.
class CPostedAudioCdProgress final : public IAudioCdProgress {
public:
    using PostFunction = std::function<void(std::function<void()>)>;

    CPostedAudioCdProgress(IAudioCdProgress& uiTarget, PostFunction post);

    void setStatusText(const std::string& text) override;
    void setProgress(double fraction) override;

private:
    IAudioCdProgress& m_target;
    PostFunction m_post;
};
