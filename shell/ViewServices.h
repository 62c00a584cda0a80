#pragma once

#include "dialogs/properties/PropertyPanels.h"
#include "platform/audio/AudioVersion.h"

#include <functional>

class CBackgroundVideo;
class CUpdateCheck;
class CUsageLog;

// What the view reaches outside the window tree. Without a log nothing is logged, without
// an update check no update is looked for; without the last two the view reads the audio
// layer's versions and the mixer's processor load itself.
struct CViewServices {
    CUsageLog* usageLog = nullptr;
    CUpdateCheck* updateCheck = nullptr;
    std::function<platform::audio::AudioVersions()> audioVersions;
    std::function<double()> playbackLoad;
    // The panels of the properties pane; the program's own when not set.
    std::function<CPropertyPanels()> propertyPanels;
    // The background video's player and window; none: sessions keep their video unplayed.
    CBackgroundVideo* video = nullptr;
};
