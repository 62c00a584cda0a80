#pragma once

#include <string>

inline constexpr const char* kAudioCdCaption = "Audio-CD";

// The message boxes of a burn. Both calls come from the burn thread and wait for the user.
class IAudioCdMessages {
public:
    virtual ~IAudioCdMessages() = default;
    // Information icon, OK and Cancel; true for OK.
    virtual bool askToInsertDisc(const std::string& text) = 0;
    // Exclamation icon and OK, under kAudioCdCaption; details may be empty.
    virtual void showError(const std::string& text, const std::string& details) = 0;
};
