#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace platform::audio {

// Runs a command-line encoder with an argument vector (no shell: paths are passed as they
// are) and pipes raw samples into its standard input. Its error output is kept for the
// message when it fails.
class PipeEncoder {
public:
    // argv[0] is looked up on PATH. outputPath is the file the program writes; finish()
    // requires it to be non-empty. Null with the error code and `error` set on failure.
    static std::unique_ptr<PipeEncoder> start(const std::vector<std::string>& argv,
                                              const std::string& outputPath, std::string& error);
    // Without finish() the program is ended and waited for.
    ~PipeEncoder();
    PipeEncoder(const PipeEncoder&) = delete;
    PipeEncoder& operator=(const PipeEncoder&) = delete;

    // False when the program no longer reads (it ended or failed).
    bool write(const void* data, std::size_t bytes);
    // Closes the pipe and waits; true when the program exited with status 0 and the output
    // file is not empty.
    bool finish();
    // Why the encoder failed, in the program's own words where it gave any.
    const std::string& error() const { return error_; }

private:
    PipeEncoder() = default;
    void collectErrors(int fd);
    void describeFailure(const std::string& reason);

    pid_t child_ = -1;
    int input_ = -1;
    std::string outputPath_;
    std::string program_;
    std::string errors_;
    std::string error_;
    std::thread errorReader_;
};

// True when `program` is an executable file in one of PATH's folders.
bool isProgramOnPath(const std::string& program);

} // namespace platform::audio
