#include "platform/cd/DriveAccess.h"

#include <libburn/libburn.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform::cd {
namespace {

using namespace std::chrono_literals;

constexpr int kCdrProfile = 0x09;
constexpr int kCdrwProfile = 0x0a;

// libburn is one process-wide state machine: it is started by the first user, finished by
// the last, and its scan and grab calls are not made from two threads at once.
std::mutex g_libraryMutex;
int g_libraryUsers = 0;
std::string g_clientPrefix;

class LibraryUse {
public:
    LibraryUse() {
        std::lock_guard lock(g_libraryMutex);
        if (g_libraryUsers == 0 && burn::burn_initialize() == 0)
            return;
        ++g_libraryUsers;
        m_started = true;
    }
    ~LibraryUse() {
        if (!m_started)
            return;
        std::lock_guard lock(g_libraryMutex);
        if (--g_libraryUsers == 0)
            burn::burn_finish();
    }
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

    bool started() const { return m_started; }

private:
    bool m_started = false;
};

std::string trimmed(const char* text) {
    std::string result(text);
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

WritePhase phaseOf(burn::burn_drive_status status) {
    switch (status) {
    case burn::BURN_DRIVE_SPAWNING:
    case burn::BURN_DRIVE_WRITING_LEADIN:
    case burn::BURN_DRIVE_WRITING_PREGAP:
        return WritePhase::preparing;
    case burn::BURN_DRIVE_WRITING:
    case burn::BURN_DRIVE_WRITING_SYNC:
        return WritePhase::writing;
    case burn::BURN_DRIVE_WRITING_LEADOUT:
    case burn::BURN_DRIVE_CLOSING_TRACK:
    case burn::BURN_DRIVE_CLOSING_SESSION:
        return WritePhase::finishing;
    default:
        return WritePhase::other;
    }
}

// The library reads the track through this callback table on its writer thread.
int readTrack(burn::burn_source* source, unsigned char* buffer, int size) {
    return static_cast<TrackSource*>(source->data)->read(buffer, size);
}
off_t trackSize(burn::burn_source* source) {
    return static_cast<TrackSource*>(source->data)->size();
}
int keepTrackSize(burn::burn_source*, off_t) {
    return 1;
}
void keepTrack(burn::burn_source*) {}

struct DiscDeleter {
    void operator()(burn::burn_disc* disc) const { burn::burn_disc_free(disc); }
};
struct SessionDeleter {
    void operator()(burn::burn_session* session) const { burn::burn_session_free(session); }
};
struct TrackDeleter {
    void operator()(burn::burn_track* track) const { burn::burn_track_free(track); }
};
struct SourceDeleter {
    void operator()(burn::burn_source* source) const { burn::burn_source_free(source); }
};
struct OptionsDeleter {
    void operator()(burn::burn_write_opts* options) const { burn::burn_write_opts_free(options); }
};

class LibburnDrive final : public Drive {
public:
    explicit LibburnDrive(burn::burn_drive_info* info) : m_info(info), m_drive(info[0].drive) {}

    ~LibburnDrive() override {
        m_options.reset();
        if (!m_released)
            burn::burn_drive_release(m_drive, 0);
        burn::burn_drive_info_free(m_info);
    }

    bool canWriteCd() const override { return m_info[0].write_cdr || m_info[0].write_cdrw; }

    MediaInfo queryMedia() override {
        if (m_queried)
            burn::burn_drive_re_assess(m_drive, 0);
        m_queried = true;
        burn::burn_disc_status status = burn::burn_disc_get_status(m_drive);
        // A freshly loaded disc takes the drive a moment to identify.
        for (int attempt = 0; status == burn::BURN_DISC_UNREADY && attempt < 50; ++attempt) {
            std::this_thread::sleep_for(100ms);
            status = burn::burn_disc_get_status(m_drive);
        }
        MediaInfo media;
        switch (status) {
        case burn::BURN_DISC_UNGRABBED:
            media.status = MediaStatus::queryFailed;
            return media;
        case burn::BURN_DISC_EMPTY:
        case burn::BURN_DISC_UNREADY:
            media.status = MediaStatus::noDisc;
            return media;
        case burn::BURN_DISC_BLANK:
            break;
        default:
            media.status = MediaStatus::unsupported;
            return media;
        }
        int profile = 0;
        char profileName[80] = "";
        if (burn::burn_disc_get_profile(m_drive, &profile, profileName) != 1 ||
            (profile != kCdrProfile && profile != kCdrwProfile)) {
            media.status = MediaStatus::unsupported;
            return media;
        }
        media.status = MediaStatus::blankCd;
        int startLba = 0;
        int endLba = 0;
        if (burn::burn_drive_get_start_end_lba(m_drive, &startLba, &endLba, 0) == 1 && endLba > 0)
            media.freeSectors = endLba;
        return media;
    }

    bool prepareMedia() override {
        m_options.reset(burn::burn_write_opts_new(m_drive));
        return m_options && burn::burn_write_opts_set_write_type(
                                m_options.get(), burn::BURN_WRITE_TAO, burn::BURN_BLOCK_MODE1) == 1;
    }

    bool writeAudioTrack(TrackSource& source,
                         const std::function<void(const WriteProgress&)>& progress) override {
        if (!m_options)
            return false;
        std::unique_ptr<burn::burn_disc, DiscDeleter> disc(burn::burn_disc_create());
        std::unique_ptr<burn::burn_session, SessionDeleter> session(burn::burn_session_create());
        std::unique_ptr<burn::burn_track, TrackDeleter> track(burn::burn_track_create());
        // The library frees its sources with free(), so this one comes from calloc.
        std::unique_ptr<burn::burn_source, SourceDeleter> input(
            static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source))));
        if (!disc || !session || !track || !input)
            return false;
        input->refcount = 1;
        input->read = readTrack;
        input->get_size = trackSize;
        input->set_size = keepTrackSize;
        input->free_data = keepTrack;
        input->data = &source;

        burn::burn_track_define_data(track.get(), 0, 0, 1, BURN_AUDIO);
        if (burn::burn_track_set_source(track.get(), input.get()) != burn::BURN_SOURCE_OK ||
            burn::burn_session_add_track(session.get(), track.get(), BURN_POS_END) != 1 ||
            burn::burn_disc_add_session(disc.get(), session.get(), BURN_POS_END) != 1)
            return false;

        char reasons[BURN_REASONS_LEN] = "";
        if (burn::burn_precheck_write(m_options.get(), disc.get(), reasons, 0) != 1)
            return false;
        burn::burn_disc_write(m_options.get(), disc.get());
        while (burn::burn_drive_get_status(m_drive, nullptr) == burn::BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(10ms);
        burn::burn_progress state{};
        burn::burn_drive_status status;
        while ((status = burn::burn_drive_get_status(m_drive, &state)) != burn::BURN_DRIVE_IDLE) {
            progress({phaseOf(status), state.sector, state.sectors});
            std::this_thread::sleep_for(100ms);
        }
        return burn::burn_drive_wrote_well(m_drive) == 1;
    }

    bool ejectMedia() override {
        burn::burn_drive_release(m_drive, 1);
        m_released = true;
        return true;
    }

private:
    LibraryUse m_library;
    burn::burn_drive_info* m_info;
    burn::burn_drive* m_drive;
    std::unique_ptr<burn::burn_write_opts, OptionsDeleter> m_options;
    bool m_queried = false;
    bool m_released = false;
};

class LibburnSession final : public BurnSession {
public:
    bool started() const { return m_library.started(); }

    bool scanBurners(std::vector<BurnerInfo>& burners) override {
        burners.clear();
        std::lock_guard lock(g_libraryMutex);
        burn::burn_drive_info* infos = nullptr;
        unsigned int count = 0;
        int result;
        // The scan runs on the library's thread and takes a few milliseconds without
        // drives; the options dialog waits for it whenever its burner list drops down.
        while ((result = burn::burn_drive_scan(&infos, &count)) == 0)
            std::this_thread::sleep_for(2ms);
        if (result < 0)
            return false;
        for (unsigned int i = 0; i < count; ++i) {
            char address[BURN_DRIVE_ADR_LEN] = "";
            if ((infos[i].write_cdr || infos[i].write_cdrw) &&
                burn::burn_drive_d_get_adr(infos[i].drive, address) > 0)
                burners.push_back({trimmed(infos[i].vendor), trimmed(infos[i].product), address});
            // Scanned drives stay locked against other programs until forgotten.
            burn::burn_drive_info_forget(&infos[i], 0);
        }
        burn::burn_drive_info_free(infos);
        return true;
    }

    std::unique_ptr<Drive> openDrive(const std::string& address) override {
        burn::burn_drive_info* info = nullptr;
        std::string writableAddress = address;
        {
            std::lock_guard lock(g_libraryMutex);
            if (burn::burn_drive_scan_and_grab(&info, writableAddress.data(), 1) != 1 || !info)
                return nullptr;
        }
        return std::make_unique<LibburnDrive>(info);
    }

    bool setClientName(const std::string& name) override {
        std::lock_guard lock(g_libraryMutex);
        g_clientPrefix = name + " : ";
        char queue[] = "NEVER";
        char print[] = "SORRY";
        return burn::burn_msgs_set_severities(queue, print, g_clientPrefix.data()) > 0;
    }

private:
    LibraryUse m_library;
};

class LibburnDriveAccess final : public DriveAccess {
public:
    std::unique_ptr<BurnSession> start() override {
        auto session = std::make_unique<LibburnSession>();
        if (!session->started())
            return nullptr;
        return session;
    }
};

} // namespace

DriveAccess& systemDriveAccess() {
    static LibburnDriveAccess access;
    return access;
}

} // namespace platform::cd
