/*
 * Gives a test a fresh folder with one complete report in it and points the upload address at a
 * local server. SetUp and TearDown undo each other, so a test may call the pair again between
 * cases to start anew. Tests then compare names() before and after a send and look at what the
 * server recorded.
 */
#pragma once

// A crash-report folder as the crash handler leaves it, and a loopback server that records
// the PUTs, for the sender's tests.

#include "online/OnlineServices.h"
#include "online/WebService.h"
#include "online/tests/LoopbackServer.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

struct CrashFolder : ::testing::Test {
    std::filesystem::path root;
    std::filesystem::path folder;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<testsupport::ScopedVariable> address;
    const std::string dumpName = "CrashReport_1700000000.dmp";
    // The length 8 keeps the two zero bytes, at which a plain C string would end; 8 + 5000 = 5008
    // bytes in all.
    const std::string dumpBytes = std::string("MDMP\x93\xa7\0\0", 8) + std::string(5000, '\x5a');

    void SetUp() override {
        ASSERT_TRUE(initOnlineServices());
        root = testsupport::freshFolder("faultpost");
        folder = root / "Crash Report";
        std::filesystem::create_directories(folder);
        platform::settings::useSettingsFile(root / "settings.conf");
        server = std::make_unique<LoopbackServer>(root / "records");
        ASSERT_NE(server->port(), 0);
        address =
            std::make_unique<testsupport::ScopedVariable>(kServiceAddressVariable, server->base());
        // An older report that was never sent, and a sub-folder: both stay.
        write("CrashReport_1600000000.dmp", "MDMP older");
        std::filesystem::create_directories(folder / "keep");
        write(dumpName, dumpBytes);
        write("lastcrash.info", (folder / dumpName).string());
        write("version.info", "7.9");
    }
    void TearDown() override {
        // The address goes before the server it names, and the folder last, because the server's
        // records lie in it.
        address.reset();
        server.reset();
        shutdownOnlineServices();
        std::filesystem::remove_all(root);
    }

    void write(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return; an existing one is replaced.
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }
    void answerPutsWith(int status) const { server->store("put-status", std::to_string(status)); }
};
