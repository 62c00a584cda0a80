#pragma once

// Starts tests/loopback_server.py on a loopback address (127.0.0.1 unless told) with a port
// of its own and stops it again.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class LoopbackServer {
public:
    // With a certificate and its key the server speaks TLS (https).
    explicit LoopbackServer(const std::filesystem::path& records,
                            const std::string& certificate = {}, const std::string& key = {},
                            const std::string& host = "127.0.0.1")
        : records_(records), tls_(!certificate.empty()), host_(host) {
        std::filesystem::create_directories(records_);
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script =
            std::string(ORVEN_SOURCE_DIR) + "/online/tests/loopback_server.py";
        const std::string folder = records_.string();
        const std::string hostArgument = "--host=" + host_;
        const char* python =
            std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        std::vector<char*> arguments = {
            const_cast<char*>(python), const_cast<char*>("-u"), const_cast<char*>(script.c_str()),
            const_cast<char*>(hostArgument.c_str()), const_cast<char*>(folder.c_str())};
        if (tls_) {
            arguments.push_back(const_cast<char*>(certificate.c_str()));
            arguments.push_back(const_cast<char*>(key.c_str()));
        }
        arguments.push_back(nullptr);
        if (posix_spawnp(&pid_, python, &actions, nullptr, arguments.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }

    ~LoopbackServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string base() const {
        return (tls_ ? "https://" : "http://") + host_ + ":" + std::to_string(port_);
    }
    std::string url(const std::string& path) const { return base() + path; }

    std::string record(const std::string& name) const {
        std::ifstream in(records_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool has(const std::string& name) const { return std::filesystem::exists(records_ / name); }
    void release() const { std::ofstream(records_ / "release") << "go"; }

private:
    std::filesystem::path records_;
    bool tls_ = false;
    std::string host_;
    pid_t pid_ = -1;
    int port_ = 0;
};
