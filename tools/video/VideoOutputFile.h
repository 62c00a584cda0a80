#pragma once

#include "platform/system/ReplacingFile.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace video {

// The muxer and the file a job writes: the muxer is guessed from the final name, the file is
// written beside it without that name and moved over it only when complete, so a failed job
// leaves no partial file and an older one as it was.
class CVideoOutputFile {
public:
    CVideoOutputFile() = default;
    CVideoOutputFile(const CVideoOutputFile&) = delete;
    CVideoOutputFile& operator=(const CVideoOutputFile&) = delete;
    ~CVideoOutputFile();

    // The muxer for finalPath: 0 or a negative FFmpeg error.
    int create(const std::string& finalPath);
    AVFormatContext* context() const { return m_context; }
    // Encoders for this muxer must put their headers into the stream parameters.
    bool wantsGlobalHeader() const;
    // The temporary file the muxer writes into: 0 or a negative FFmpeg error.
    int open();
    // Writes the trailer and moves the file to its final name: 0 or a negative FFmpeg error.
    int finish();

private:
    static int writePacket(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    void freeIo();

    std::string m_finalPath;
    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    platform::system::ReplacingFile m_file;
};

} // namespace video
