#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Disc burners behind an interface, so the audio-CD writer runs against a fake in tests.
namespace platform::cd {

inline constexpr int kAudioSectorBytes = 2352;

struct BurnerInfo {
    std::string vendor;
    std::string product;
    // Device address the drive is opened with again for writing, e.g. "/dev/sr0".
    std::string address;

    std::string displayName() const { return product + " [" + vendor + "]"; }
};

enum class MediaStatus {
    noDisc,      // nothing loaded, or the drive cannot tell what it holds
    unsupported, // a disc that is not a blank CD-R or CD-RW
    blankCd,
    queryFailed, // the drive did not answer
};

struct MediaInfo {
    MediaStatus status = MediaStatus::noDisc;
    // Audio sectors the blank disc holds; -1 when the drive does not tell.
    std::int64_t freeSectors = -1;
};

enum class WritePhase { preparing, writing, finishing, other };

struct WriteProgress {
    WritePhase phase = WritePhase::other;
    std::int64_t sector = 0;
    std::int64_t sectorCount = 0;
};

// The bytes of one audio track: size() is a whole number of sectors. read() is called on
// the library's writer thread.
class TrackSource {
public:
    virtual ~TrackSource() = default;
    virtual std::int64_t size() const = 0;
    // Fills the whole buffer, or returns 0 at the end and -1 on a read error.
    virtual int read(std::uint8_t* buffer, int bytes) = 0;
};

// One opened (exclusively held) drive; destruction releases it.
class Drive {
public:
    virtual ~Drive() = default;
    virtual bool canWriteCd() const = 0;
    // Looks again at what the drive holds (the user may have swapped the disc).
    virtual MediaInfo queryMedia() = 0;
    virtual bool prepareMedia() = 0;
    // Writes the track-at-once and closes the disc; blocks until the drive is done and calls
    // progress on the calling thread meanwhile.
    virtual bool writeAudioTrack(TrackSource& track,
                                 const std::function<void(const WriteProgress&)>& progress) = 0;
    // Releases the drive and opens its tray.
    virtual bool ejectMedia() = 0;
};

// The burning library, started for the length of one operation.
class BurnSession {
public:
    virtual ~BurnSession() = default;
    // Drives able to write CDs, in a stable order.
    virtual bool scanBurners(std::vector<BurnerInfo>& burners) = 0;
    virtual std::unique_ptr<Drive> openDrive(const std::string& address) = 0;
    // Names this program in the library's own diagnostics.
    virtual bool setClientName(const std::string& name) = 0;
};

class DriveAccess {
public:
    virtual ~DriveAccess() = default;
    // Null when the library cannot start.
    virtual std::unique_ptr<BurnSession> start() = 0;
};

// The machine's burners through libburn.
DriveAccess& systemDriveAccess();

} // namespace platform::cd
