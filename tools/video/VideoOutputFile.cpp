/*
 * Runs a muxer's output through its own I/O callbacks into a temporary file that replaces the
 * final one at the end. The order is create, open, then header and packets written by the caller
 * through context(), then finish. The muxer's bytes collect in m_io's buffer and reach the file
 * descriptor through writePacket and seek.
 */
#include "tools/video/VideoOutputFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace video {

namespace {

constexpr int kIoBufferSize = 64 * 1024;

// The same folder and a leading dot: "out/a.mp4" gives "out/.a.mp4.".
std::string temporaryPrefix(const std::string& finalPath) {
    const std::filesystem::path path(finalPath);
    return (path.parent_path() / ("." + path.filename().string() + ".")).string();
}

} // namespace

CVideoOutputFile::~CVideoOutputFile() {
    freeIo();
    avformat_free_context(m_context);
}

int CVideoOutputFile::create(const std::string& finalPath) {
    m_finalPath = finalPath;
    const int result =
        avformat_alloc_output_context2(&m_context, nullptr, nullptr, finalPath.c_str());
    if (result < 0)
        return result;
    return m_context ? 0 : AVERROR_UNKNOWN;
}

bool CVideoOutputFile::wantsGlobalHeader() const {
    return m_context && (m_context->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

int CVideoOutputFile::open() {
    // Such a muxer does its own output: m_io stays null, and finish then neither flushes nor
    // commits.
    if (m_context->oformat->flags & AVFMT_NOFILE)
        return 0;
    // What is not a file in the output's place, a folder for one, could not be replaced at
    // the end: the output cannot be written, and that is known now.
    std::error_code error;
    // On an error status gives none, which passes here so that opening the file reports the actual
    // cause.
    const auto existing = std::filesystem::status(m_finalPath, error).type();
    if (existing != std::filesystem::file_type::not_found &&
        existing != std::filesystem::file_type::regular &&
        existing != std::filesystem::file_type::none)
        return AVERROR(EISDIR);
    if (!m_file.open(m_finalPath, temporaryPrefix(m_finalPath)))
        return AVERROR(errno);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer)
        m_io = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, writePacket, seek);
    if (!m_io) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    m_context->pb = m_io;
    // Tells libavformat that pb is the caller's, so it does not close it.
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    return 0;
}

int CVideoOutputFile::finish() {
    int result = av_write_trailer(m_context);
    if (m_io) {
        // The last buffered bytes may fail only in this flush, so the error is read after it. A
        // failure on any step skips the commit.
        avio_flush(m_io);
        if (result >= 0 && m_io->error < 0)
            result = m_io->error;
        freeIo();
        if (result >= 0 && !m_file.commit())
            result = AVERROR(errno);
    }
    return result;
}

void CVideoOutputFile::freeIo() {
    if (!m_io)
        return;
    // Freed through m_io, not through the pointer open allocated, because libavformat may have
    // replaced the buffer. avio_context_free does not free it.
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
    if (m_context)
        m_context->pb = nullptr;
}

int CVideoOutputFile::writePacket(void* opaque, std::uint8_t* data, int size) {
    const int fd = static_cast<CVideoOutputFile*>(opaque)->m_file.fd();
    int written = 0;
    // write may take fewer bytes than asked, so the rest is tried again. Zero counts as an error,
    // or the loop could spin forever.
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, static_cast<std::size_t>(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? AVERROR(errno) : AVERROR(EIO);
        written += static_cast<int>(n);
    }
    return written;
}

std::int64_t CVideoOutputFile::seek(void* opaque, std::int64_t offset, int whence) {
    const int fd = static_cast<CVideoOutputFile*>(opaque)->m_file.fd();
    // AVSEEK_SIZE asks for the file's size and must not move the position. AVSEEK_FORCE is masked
    // out below because lseek does not know it.
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : static_cast<std::int64_t>(position);
}

} // namespace video
