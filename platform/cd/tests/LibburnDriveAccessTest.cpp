#include "platform/cd/DriveAccess.h"

#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::cd;

namespace {

bool machineHasOpticalDrive() {
    for (const char* name : {"/dev/sr0", "/dev/sr1", "/dev/scd0", "/dev/cdrom"})
        if (fs::exists(name))
            return true;
    return false;
}

class CountingTrack : public TrackSource {
public:
    std::int64_t size() const override { return 300 * kAudioSectorBytes; }
    int read(std::uint8_t*, int bytes) override {
        ++reads;
        return bytes;
    }
    int reads = 0;
};

} // namespace

TEST(LibburnDriveAccess, ScanListsOnlyBurnersWithTheirAddress) {
    auto session = systemDriveAccess().start();
    ASSERT_NE(session, nullptr);
    std::vector<BurnerInfo> burners{{"stale", "entry", "x"}};
    ASSERT_TRUE(session->scanBurners(burners));
    for (const BurnerInfo& burner : burners) {
        EXPECT_FALSE(burner.address.empty());
        EXPECT_EQ(burner.displayName(), burner.product + " [" + burner.vendor + "]");
    }
    if (!machineHasOpticalDrive()) {
        EXPECT_TRUE(burners.empty());
    }
    // A second scan in the same session must work too (the first left nothing locked).
    EXPECT_TRUE(session->scanBurners(burners));
}

TEST(LibburnDriveAccess, SessionsOverlapWithoutShuttingTheLibraryDown) {
    auto first = systemDriveAccess().start();
    auto second = systemDriveAccess().start();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first.reset();
    std::vector<BurnerInfo> burners;
    EXPECT_TRUE(second->scanBurners(burners));
    EXPECT_TRUE(second->setClientName("ORVEN Studio"));
}

TEST(LibburnDriveAccess, MissingDriveDoesNotOpen) {
    auto session = systemDriveAccess().start();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->openDrive("/dev/orven-no-such-burner"), nullptr);
}

// A file pseudo-drive goes through grab, media query, write and release like a burner,
// but holds no CD: it must be refused as media and for audio, without hanging.
TEST(LibburnDriveAccess, FileDriveIsNoBlankCdAndRefusesAudio) {
    fs::path image = testsupport::scratchFolder() / "pseudo-drive.bin";
    fs::remove(image);
    auto session = systemDriveAccess().start();
    ASSERT_NE(session, nullptr);
    auto drive = session->openDrive("stdio:" + image.string());
    ASSERT_NE(drive, nullptr);
    EXPECT_FALSE(drive->canWriteCd());
    EXPECT_EQ(drive->queryMedia().status, MediaStatus::unsupported);
    EXPECT_EQ(drive->queryMedia().status, MediaStatus::unsupported);

    CountingTrack track;
    std::vector<WriteProgress> updates;
    EXPECT_FALSE(drive->writeAudioTrack(track, [&](const WriteProgress& p) {
        updates.push_back(p);
    })) << "nothing prepared yet";
    ASSERT_TRUE(drive->prepareMedia());
    EXPECT_FALSE(
        drive->writeAudioTrack(track, [&](const WriteProgress& p) { updates.push_back(p); }));
    EXPECT_EQ(track.reads, 0);
    EXPECT_TRUE(drive->ejectMedia());
    drive.reset();
    EXPECT_FALSE(fs::exists(image) && fs::file_size(image) > 0);
}
