#pragma once

// Things that are not regular files, put where a program file is expected: a FIFO, the
// endless devices, a folder, a Unix socket, a link to each, and a regular file beyond the
// size bound (sparse, so that it takes no disk). A read that hangs is released and reported
// instead of blocking the test for ever.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class CNonFiles {
public:
    // tooLarge is the reader's size bound.
    CNonFiles(const std::filesystem::path& folder, std::int64_t tooLarge) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        const auto fifo = [this](const std::filesystem::path& at) {
            ::mkfifo(at.c_str(), 0600);
            fifos_.push_back(at);
        };
        const auto socket = [this](const std::filesystem::path& at) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            sockets_.push_back(fd);
        };
        const auto huge = [tooLarge](const std::filesystem::path& at) {
            std::ofstream(at, std::ios::binary).put('x');
            std::filesystem::resize_file(at, std::uintmax_t(tooLarge) + 1);
        };
        const auto folderAt = [](const std::filesystem::path& at) {
            std::filesystem::create_directories(at);
        };
        things_ = {{"FIFO", fifo, {}},
                   {"/dev/zero", {}, "/dev/zero"},
                   {"/dev/urandom", {}, "/dev/urandom"},
                   {"folder", folderAt, {}},
                   {"Unix socket", socket, {}},
                   {"file beyond the bound", huge, {}}};
    }
    ~CNonFiles() {
        for (const int fd : sockets_)
            ::close(fd);
        std::filesystem::remove_all(folder_);
    }
    CNonFiles(const CNonFiles&) = delete;
    CNonFiles& operator=(const CNonFiles&) = delete;

    // Every thing in turn at target, made there or (and for the devices only) as a symbolic
    // link to it; check then runs the reader.
    void forEach(const std::filesystem::path& target,
                 const std::function<void(const std::string& kind)>& check) {
        int made = 0;
        for (const Thing& thing : things_) {
            for (const bool link : {false, true}) {
                if (!link && !thing.make)
                    continue;
                std::filesystem::remove_all(target);
                if (link) {
                    std::filesystem::path linked = thing.device;
                    if (thing.make) {
                        linked = folder_ / ("thing-" + std::to_string(made++));
                        thing.make(linked);
                    }
                    std::filesystem::create_symlink(linked, target);
                } else {
                    thing.make(target);
                }
                check(thing.kind + (link ? " behind a link" : ""));
            }
        }
        std::filesystem::remove_all(target);
    }

    // Runs read; false when it had not ended within a generous limit, by when a watchdog
    // opened the FIFOs for writing and closed them again, so that a waiting reader ends.
    bool endsInTime(const std::function<void()>& read) {
        std::mutex lock;
        std::condition_variable ended;
        bool finished = false;
        bool released = false;
        std::thread watchdog([&] {
            std::unique_lock held(lock);
            if (ended.wait_for(held, std::chrono::seconds(20), [&] { return finished; }))
                return;
            released = true;
            for (const auto& fifo : fifos_) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            }
        });
        read();
        {
            std::lock_guard held(lock);
            finished = true;
        }
        ended.notify_all();
        watchdog.join();
        return !released;
    }

private:
    struct Thing {
        std::string kind;
        std::function<void(const std::filesystem::path&)> make; // none for a device
        std::filesystem::path device;
    };

    std::filesystem::path folder_;
    std::vector<Thing> things_;
    std::vector<std::filesystem::path> fifos_;
    std::vector<int> sockets_;
};

} // namespace testing_support
