#pragma once

// The web service of a software update on a loopback server: a release-notes page, the
// downloads folder with a file signed by a test key (set in the test's settings file), and
// a folder with a stub updater that writes down what it was given.

#include "core/base/Folders.h"
#include "online/OnlineServices.h"
#include "online/SoftwareUpdater.h"
#include "online/UpdateSignature.h"
#include "online/WebService.h"
#include "online/tests/LoopbackServer.h"
#include "online/tests/TestReleaseKey.h"
#include "platform/settings/SettingsStore.h"
#include "testsupport/ScopedVariable.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

struct UpdateService {
    static constexpr const char* kUpdateName = "ORVEN_Studio_Update_7-10.exe";

    std::filesystem::path root;
    std::filesystem::path programFolder;
    TestReleaseKey key;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<testsupport::ScopedVariable> address;
    const std::string updateBytes = "MZ update 7.10 " + std::string(300000, 'u');

    // The program data (and so the Temp folder) of this process: "Orven Studio" holds a
    // blank. Set once, before anything asks for a folder.
    static std::filesystem::path dataHome() {
        static const std::filesystem::path home = [] {
            const auto path = testsupport::scratchFolder("update-data");
            ::setenv("XDG_DATA_HOME", path.c_str(), 1);
            return path;
        }();
        return home;
    }

    void start() {
        dataHome();
        ASSERT_TRUE(initOnlineServices());
        root = testsupport::freshFolder("update");
        programFolder = root / "program";
        std::filesystem::create_directories(programFolder);
        platform::settings::useSettingsFile(root / "settings.conf");
        platform::settings::sharedStore().write(kServiceSettingsGroup, kUpdatePublicKeyKey,
                                                key.publicKey());
        server = std::make_unique<LoopbackServer>(root / "records");
        ASSERT_NE(server->port(), 0);
        address =
            std::make_unique<testsupport::ScopedVariable>(kServiceAddressVariable, server->base());
        announce("7.10");
        offer(kUpdateName, updateBytes);
        installStubUpdater();
    }
    void stop() {
        address.reset();
        server.reset();
        shutdownOnlineServices();
        std::filesystem::remove_all(root);
    }

    void withoutBaseAddress() {
        address.reset();
        address =
            std::make_unique<testsupport::ScopedVariable>(kServiceAddressVariable, std::nullopt);
    }
    void announce(const std::string& version) const {
        server->store("whats-new.html", "<html><head><meta name=\"softwareVersion\" content=\"" +
                                            version + "\"></head></html>");
    }
    // A file in the downloads folder with its signature beside it.
    void offer(const std::string& name, const std::string& bytes) const {
        server->store("downloads/" + name, bytes);
        server->store("downloads/" + name + ".sig", key.sign(bytes));
    }
    void installStubUpdater() const {
        const auto stub = programFolder / CSoftwareUpdater::kUpdaterName;
        std::filesystem::copy_file(ORVEN_PROGRAM_STUB, stub,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // What the stub updater wrote down; waits for it to finish when it was started.
    std::string updaterLog(bool started = false) const {
        const auto log = programFolder / (std::string(CSoftwareUpdater::kUpdaterName) + ".log");
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(log);
            text.assign(std::istreambuf_iterator<char>(in), {});
            if (!started || text.find("sha256 ") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }
    static std::string downloadedPath() { return getTempFolder() + "/" + kUpdateName; }
    int downloads(const std::string& name = kUpdateName) const {
        int count = 0;
        for (const std::string& path : server->gets())
            count += path == std::string("/downloads//") + name ? 1 : 0;
        return count;
    }
};
