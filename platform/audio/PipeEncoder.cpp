#include "platform/audio/PipeEncoder.h"

#include "platform/audio/AudioError.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::audio {

namespace {

// Error output kept for the message: its last part says why the program stopped.
constexpr std::size_t kKeptErrorBytes = 4096;

void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
    });
}

std::string lastLines(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() &&
           (trimmed.back() == '\n' || trimmed.back() == '\r' || trimmed.back() == ' '))
        trimmed.pop_back();
    // Progress output uses carriage returns; the last line is the one that matters.
    std::size_t cut = trimmed.find_last_of("\r\n");
    std::size_t cutBefore =
        cut == std::string::npos ? std::string::npos : trimmed.find_last_of("\r\n", cut - 1);
    if (cutBefore != std::string::npos && cut != std::string::npos && cut > 0)
        trimmed = trimmed.substr(cutBefore + 1);
    for (char& c : trimmed)
        if (c == '\r')
            c = '\n';
    return trimmed;
}

} // namespace

bool isProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::unique_ptr<PipeEncoder> PipeEncoder::start(const std::vector<std::string>& argv,
                                                const std::string& outputPath, std::string& error) {
    ignoreBrokenPipes();
    if (argv.empty()) {
        setLastError(AudioError::Encoder);
        error = "No encoder program was given.";
        return nullptr;
    }
    int input[2], errors[2];
    if (::pipe2(input, O_CLOEXEC) != 0) {
        setLastError(AudioError::Memory);
        error = std::strerror(errno);
        return nullptr;
    }
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        setLastError(AudioError::Memory);
        error = std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    int spawned = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(input[1]);
        ::close(errors[0]);
        setLastError(AudioError::Encoder);
        error = "The encoder \"" + argv[0] + "\" could not be started: " + std::strerror(spawned);
        return nullptr;
    }
    std::unique_ptr<PipeEncoder> encoder(new PipeEncoder());
    encoder->child_ = child;
    encoder->input_ = input[1];
    encoder->outputPath_ = outputPath;
    encoder->program_ = argv[0];
    encoder->errorReader_ =
        std::thread([raw = encoder.get(), fd = errors[0]] { raw->collectErrors(fd); });
    setLastError(AudioError::Ok);
    return encoder;
}

void PipeEncoder::collectErrors(int fd) {
    char buffer[1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        errors_.append(buffer, static_cast<std::size_t>(got));
        if (errors_.size() > 2 * kKeptErrorBytes)
            errors_.erase(0, errors_.size() - kKeptErrorBytes);
    }
    ::close(fd);
}

PipeEncoder::~PipeEncoder() {
    if (input_ >= 0)
        ::close(input_);
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (errorReader_.joinable())
        errorReader_.join();
}

void PipeEncoder::describeFailure(const std::string& reason) {
    std::string said = lastLines(errors_);
    error_ = said.empty() ? reason : reason + "\n" + said;
}

bool PipeEncoder::write(const void* data, std::size_t bytes) {
    const auto* from = static_cast<const char*>(data);
    while (bytes > 0) {
        if (input_ < 0) {
            setLastError(AudioError::Write);
            return false;
        }
        ssize_t done = ::write(input_, from, bytes);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // The program closed its input: it ended, most likely with an error. Wait for it
            // so that its message is complete.
            int code = errno;
            ::close(input_);
            input_ = -1;
            int status = 0;
            while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
            child_ = -1;
            if (errorReader_.joinable())
                errorReader_.join();
            describeFailure("The encoder \"" + program_ + "\" stopped reading the samples (" +
                            std::strerror(code) + ").");
            setLastError(AudioError::Write);
            return false;
        }
        from += done;
        bytes -= static_cast<std::size_t>(done);
    }
    return true;
}

bool PipeEncoder::finish() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    if (child_ <= 0) {
        setLastError(AudioError::Encoder);
        return false;
    }
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    if (errorReader_.joinable())
        errorReader_.join();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        describeFailure(WIFEXITED(status)
                            ? "The encoder \"" + program_ + "\" failed with exit status " +
                                  std::to_string(WEXITSTATUS(status)) + "."
                            : "The encoder \"" + program_ + "\" was ended by signal " +
                                  std::to_string(WTERMSIG(status)) + ".");
        setLastError(AudioError::Encoder);
        return false;
    }
    struct stat info {};
    if (::stat(outputPath_.c_str(), &info) != 0 || info.st_size == 0) {
        describeFailure("The encoder \"" + program_ + "\" wrote no data.");
        setLastError(AudioError::Encoder);
        return false;
    }
    return true;
}

} // namespace platform::audio
