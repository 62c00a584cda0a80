#pragma once

#include "core/engine/AudioCdMessages.h"
#include "core/engine/AudioCdProgress.h"
#include "platform/cd/DriveAccess.h"

#include <memory>
#include <string>
#include <vector>

// Turns the drive's write events into the status label and the progress bar.
class CPublishAudioEvent {
public:
    explicit CPublishAudioEvent(IAudioCdProgress& progress) : m_progress(progress) {}

    void Update(const platform::cd::WriteProgress& progress);

private:
    IAudioCdProgress& m_progress;
};

// Burns one WAV file of 44100 Hz 16-bit stereo samples to a blank CD as a single audio track,
// and lists the burners. Holds no state between calls; a burn blocks its thread.
class CAudioCdWriter {
public:
    // The machine's burners.
    CAudioCdWriter();
    explicit CAudioCdWriter(platform::cd::DriveAccess& drives) : m_drives(drives) {}

    bool writeAudioCd(IAudioCdProgress& progress, IAudioCdMessages& messages,
                      const std::string& wavPath, int burnerIndex);

    // The burner at burnerIndex of a fresh scan, opened; null after showing why not.
    std::unique_ptr<platform::cd::Drive> openRecorder(platform::cd::BurnSession& session,
                                                      int burnerIndex, IAudioCdMessages& messages);

    // One "product [vendor]" entry per burner; the position is the burner index.
    std::vector<std::string> buildBurnerList(IAudioCdMessages& messages);

private:
    platform::cd::DriveAccess& m_drives;
};
