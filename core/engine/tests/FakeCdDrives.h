/*
 * Stands in for real disc burners so that burning code can be tested without hardware. FakeDrives
 * starts sessions, a session opens drives, and all of them work on the single FakeMachine inside
 * FakeDrives by reference, so that object must outlive them. A test sets the machine's media and
 * failure flags beforehand and reads the burned bytes and recorded calls afterwards.
 */
#pragma once

#include "platform/cd/DriveAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Disc burners in memory: what a burn writes lands in FakeMachine::burnedDiscs.
namespace fakecd {

using namespace platform::cd;

// What the fake drives hold and how they misbehave; shared by every session and drive.
struct FakeMachine {
    std::vector<BurnerInfo> burners = {{"VENDA", "Writer One", "/dev/sr0"},
                                       {"VENDB", "Writer Two", "/dev/sr1"}};
    MediaStatus tray = MediaStatus::blankCd;
    std::int64_t freeSectors = 360000;

    // Each flag makes one step report failure. Some calls still leave a trace: a failed scan fills
    // in the burners, a failed opening records its address and a refused client name is stored.
    bool startFails = false, scanFails = false, openFails = false, cannotWriteCd = false,
         clientNameFails = false, prepareFails = false, writeFails = false, ejectFails = false;

    std::vector<std::string> openedAddresses;
    std::string clientName;
    std::vector<std::vector<std::uint8_t>> burnedDiscs;
    // Runs on the writing thread as a write begins.
    std::function<void()> duringWrite;
    int ejects = 0;
    // Goes up and down with the drives' lifetimes, so a value of 0 shows that none was left open.
    int drivesOpen = 0;
};

class FakeDrive : public Drive {
public:
    explicit FakeDrive(FakeMachine& machine) : m_machine(machine) { ++m_machine.drivesOpen; }
    ~FakeDrive() override { --m_machine.drivesOpen; }

    bool canWriteCd() const override { return !m_machine.cannotWriteCd; }

    MediaInfo queryMedia() override {
        MediaInfo media;
        media.status = m_machine.tray;
        // Free space is given for a blank disc only; otherwise the field keeps its default.
        if (media.status == MediaStatus::blankCd)
            media.freeSectors = m_machine.freeSectors;
        return media;
    }

    bool prepareMedia() override {
        m_prepared = !m_machine.prepareFails;
        return m_prepared;
    }

    // Reads sector by sector like the library does, and reports as a drive would.
    bool writeAudioTrack(TrackSource& track,
                         const std::function<void(const WriteProgress&)>& progress) override {
        EXPECT_TRUE(m_prepared);
        if (m_machine.duringWrite)
            m_machine.duringWrite();
        // Only whole sectors can be written, and the division below would silently drop a
        // remainder.
        EXPECT_EQ(track.size() % kAudioSectorBytes, 0);
        const std::int64_t sectors = track.size() / kAudioSectorBytes;
        progress({WritePhase::preparing, 0, sectors});
        std::vector<std::uint8_t> disc;
        std::vector<std::uint8_t> sector(kAudioSectorBytes);
        for (std::int64_t i = 0; i < sectors; ++i) {
            // A short read gives up the burn. The bytes so far are held locally, so no partial
            // disc is recorded.
            if (track.read(sector.data(), kAudioSectorBytes) != kAudioSectorBytes)
                return false;
            disc.insert(disc.end(), sector.begin(), sector.end());
            progress({WritePhase::writing, i + 1, sectors});
        }
        // One read past the end must return 0, which catches a source that delivers more than its
        // stated size.
        EXPECT_EQ(track.read(sector.data(), kAudioSectorBytes), 0) << "data past the track";
        progress({WritePhase::finishing, sectors, sectors});
        // Fails at the last moment, after the finishing progress, leaving the tray unchanged and
        // no disc recorded.
        if (m_machine.writeFails)
            return false;
        m_machine.burnedDiscs.push_back(std::move(disc));
        m_machine.tray = MediaStatus::unsupported; // the disc is written now
        return true;
    }

    bool ejectMedia() override {
        if (m_machine.ejectFails)
            return false;
        ++m_machine.ejects;
        m_machine.tray = MediaStatus::noDisc;
        return true;
    }

private:
    FakeMachine& m_machine;
    // Belongs to one drive object, so a newly opened drive has to prepare the disc again before
    // writing.
    bool m_prepared = false;
};

class FakeSession : public BurnSession {
public:
    explicit FakeSession(FakeMachine& machine) : m_machine(machine) {}

    bool scanBurners(std::vector<BurnerInfo>& burners) override {
        burners = m_machine.burners;
        return !m_machine.scanFails;
    }
    std::unique_ptr<Drive> openDrive(const std::string& address) override {
        m_machine.openedAddresses.push_back(address);
        if (m_machine.openFails)
            return nullptr;
        return std::make_unique<FakeDrive>(m_machine);
    }
    bool setClientName(const std::string& name) override {
        m_machine.clientName = name;
        return !m_machine.clientNameFails;
    }

private:
    FakeMachine& m_machine;
};

class FakeDrives : public DriveAccess {
public:
    std::unique_ptr<BurnSession> start() override {
        if (machine.startFails)
            return nullptr;
        return std::make_unique<FakeSession>(machine);
    }
    FakeMachine machine;
};

} // namespace fakecd
