#include "core/engine/AudioCdWriter.h"

#include "core/base/TimeTexts.h"
#include "core/engine/AudioCdTrack.h"

#include <cmath>

using platform::cd::MediaInfo;
using platform::cd::MediaStatus;
using platform::cd::WritePhase;

namespace {

constexpr const char* kClientName = "ORVEN Studio";
constexpr const char* kInsertDisc = "Please insert an empty disc into the CD/DVD drive, wait a few "
                                    "seconds and click the OK button to continue.";
constexpr const char* kCheckBurnerDetails =
    "Please select \"Options\" from the top toolbar and check the selected burning device.";

std::string minutesText(std::int64_t seconds) {
    return formatStdString("%lld:%02lld", static_cast<long long>(seconds / 60),
                           static_cast<long long>(seconds % 60));
}

// Nothing is written when the track does not fit: a burn that fails halfway spoils a CD-R.
std::string tooLongText(std::int64_t trackSectors, std::int64_t freeSectors) {
    const std::int64_t needed =
        (trackSectors + kAudioCdSectorsPerSecond - 1) / kAudioCdSectorsPerSecond;
    const std::int64_t available = freeSectors / kAudioCdSectorsPerSecond;
    return "The session is too long for the disc in the drive: it lasts " + minutesText(needed) +
           " minutes, but the disc holds only " + minutesText(available) + " minutes.";
}

} // namespace

void CPublishAudioEvent::Update(const platform::cd::WriteProgress& progress) {
    const double t =
        progress.sectorCount > 0 ? double(progress.sector) / double(progress.sectorCount) : 0.0;
    if (progress.phase == WritePhase::preparing || t < 0.06)
        m_progress.setStatusText("Preparing...");
    else if (progress.phase == WritePhase::finishing || t > 0.94)
        m_progress.setStatusText("Finishing...");
    else if (progress.phase == WritePhase::writing)
        m_progress.setStatusText(formatStdString("Writing...%d%%", int(std::floor(t * 100))));
    else
        return;
    m_progress.setProgress(t);
}

CAudioCdWriter::CAudioCdWriter() : m_drives(platform::cd::systemDriveAccess()) {}

std::unique_ptr<platform::cd::Drive>
CAudioCdWriter::openRecorder(platform::cd::BurnSession& session, int burnerIndex,
                             IAudioCdMessages& messages) {
    std::vector<platform::cd::BurnerInfo> burners;
    if (!session.scanBurners(burners)) {
        messages.showError("Failed to write to disc (getting disc recorder CoCreateInstance 1).",
                           "");
        return nullptr;
    }
    if (burnerIndex < 0 || static_cast<std::size_t>(burnerIndex) >= burners.size()) {
        messages.showError("Failed to write to disc (getting disc recorder / get item).", "");
        return nullptr;
    }
    auto drive = session.openDrive(burners[static_cast<std::size_t>(burnerIndex)].address);
    if (!drive)
        messages.showError("Failed to write to disc (initializing the disc recorder).", "");
    return drive;
}

bool CAudioCdWriter::writeAudioCd(IAudioCdProgress& progress, IAudioCdMessages& messages,
                                  const std::string& wavPath, int burnerIndex) {
    auto fail = [&messages](const std::string& text, const std::string& details = {}) {
        messages.showError(text, details);
        return false;
    };
    auto session = m_drives.start();
    if (!session)
        return fail("Failed to write to disc (CoCreateInstance start).");
    auto drive = openRecorder(*session, burnerIndex, messages);
    if (!drive)
        return false;
    if (!drive->canWriteCd())
        return fail("Failed to write to disc (audioWriter put_Recorder).", kCheckBurnerDetails);
    if (!session->setClientName(kClientName))
        return fail("Failed to write to disc (set client name).");

    MediaInfo media;
    for (;;) {
        media = drive->queryMedia();
        if (media.status == MediaStatus::queryFailed)
            return fail("Failed to write to disc (while checking if media disc is supported).");
        if (media.status == MediaStatus::blankCd)
            break;
        if (!messages.askToInsertDisc(kInsertDisc))
            return false;
    }
    if (!drive->prepareMedia())
        return fail("Failed to write to disc (PrepareMedia).");

    CPublishAudioEvent events(progress);
    CAudioCdTrack track;
    switch (track.open(wavPath)) {
    case WavOpenResult::ok:
        break;
    case WavOpenResult::cannotOpen:
        return fail("Failed to write to disc (getting file stream).");
    case WavOpenResult::cannotReadSize:
        return fail("Failed to write to disc (getting stat).");
    case WavOpenResult::notWave:
    case WavOpenResult::notCdAudio:
        return fail("Failed to write to disc (the sound file is not a WAV file of 44100 Hz "
                    "16-bit stereo samples).");
    }
    if (track.sectorCount() == 0)
        return fail("Failed to write to disc (setSize).");
    if (media.freeSectors >= 0 && track.sectorCount() > media.freeSectors)
        return fail(tooLongText(track.sectorCount(), media.freeSectors),
                    "Please insert a blank disc with more room, or shorten the session.");

    const bool written = drive->writeAudioTrack(
        track, [&events](const platform::cd::WriteProgress& update) { events.Update(update); });
    track.close();
    if (!written)
        return fail("Failed to write to disc (adding stream to audio track).");
    if (!drive->ejectMedia())
        return fail("Failed to write to disc (ejecting disc media).");
    return true;
}

std::vector<std::string> CAudioCdWriter::buildBurnerList(IAudioCdMessages& messages) {
    std::vector<std::string> entries;
    auto session = m_drives.start();
    if (!session) {
        messages.showError("Failed to build the burning device list (disc master).", "");
        return entries;
    }
    std::vector<platform::cd::BurnerInfo> burners;
    if (!session->scanBurners(burners)) {
        messages.showError("Failed to build the burning device list (get_count).", "");
        return entries;
    }
    for (const auto& burner : burners)
        entries.push_back(burner.displayName());
    return entries;
}
