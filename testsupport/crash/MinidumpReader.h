/*
 * Loads a whole dump into memory and finds things in it by their offset from the start of the
 * file. A lookup goes from the header to the stream directory to the stream; the list readers then
 * take a 32-bit count and the fixed-size records behind it. Reads of single values go through
 * at(), which yields zeros past the end, so a cut-off file gives empty or zeroed results rather
 * than an error. Ask valid() first to tell such a file from a good one.
 */
#pragma once

// Reads back the minidumps the crash writer makes, for tests.

#include "platform/crash/MinidumpFormat.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace platform::crash::testing {

class MinidumpReader {
public:
    // A file that cannot be opened leaves bytes_ empty, and valid() is then false.
    explicit MinidumpReader(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }

    bool valid() const {
        if (bytes_.size() < sizeof(mdmp::Header))
            return false;
        const auto h = header();
        // Just the low 16 bits of the version name the format; the high ones are left to the
        // writer.
        return h.signature == mdmp::kSignature && (h.version & 0xffff) == mdmp::kVersion &&
               h.streamDirectoryRva + h.numberOfStreams * sizeof(mdmp::Directory) <= bytes_.size();
    }

    mdmp::Header header() const { return at<mdmp::Header>(0); }

    // The first directory entry of the type wins; nullopt when there is none.
    std::optional<mdmp::LocationDescriptor> stream(uint32_t type) const {
        const auto h = header();
        for (uint32_t i = 0; i < h.numberOfStreams; ++i) {
            const auto d = at<mdmp::Directory>(h.streamDirectoryRva + i * sizeof(mdmp::Directory));
            if (d.streamType == type)
                return d.location;
        }
        return std::nullopt;
    }

    // Copied with memcpy because an offset in the file need not be aligned for T, which has to be
    // trivially copyable.
    template <typename T> T at(size_t offset) const {
        T value{};
        if (offset + sizeof(T) <= bytes_.size())
            std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    std::string bytesAt(mdmp::LocationDescriptor where) const {
        // Widened before adding, as the sum of two 32-bit values could wrap.
        if (size_t(where.rva) + where.dataSize > bytes_.size())
            return {};
        return std::string(reinterpret_cast<const char*>(bytes_.data()) + where.rva,
                           where.dataSize);
    }

    // A minidump string, narrowed (the tests only use ASCII).
    std::string string(uint32_t rva) const {
        // The length counts bytes of UTF-16 text: 8 means four characters, starting 4 bytes after
        // rva.
        const uint32_t length = at<uint32_t>(rva);
        std::string text;
        for (uint32_t i = 0; i < length / 2; ++i)
            text += char(at<uint16_t>(rva + 4 + i * 2));
        return text;
    }

    std::vector<mdmp::Thread> threads() const {
        std::vector<mdmp::Thread> list;
        if (auto where = stream(mdmp::kThreadListStream)) {
            // The records follow the 4-byte count directly, so the third thread is at rva + 4 + 2
            // x sizeof(Thread).
            const uint32_t count = at<uint32_t>(where->rva);
            for (uint32_t i = 0; i < count; ++i)
                list.push_back(at<mdmp::Thread>(where->rva + 4 + i * sizeof(mdmp::Thread)));
        }
        return list;
    }

    std::vector<mdmp::Module> modules() const {
        std::vector<mdmp::Module> list;
        if (auto where = stream(mdmp::kModuleListStream)) {
            const uint32_t count = at<uint32_t>(where->rva);
            for (uint32_t i = 0; i < count; ++i)
                list.push_back(at<mdmp::Module>(where->rva + 4 + i * sizeof(mdmp::Module)));
        }
        return list;
    }

    // Lists the descriptors of the saved ranges, not their contents.
    std::vector<mdmp::MemoryDescriptor> memory() const {
        std::vector<mdmp::MemoryDescriptor> list;
        if (auto where = stream(mdmp::kMemoryListStream)) {
            const uint32_t count = at<uint32_t>(where->rva);
            for (uint32_t i = 0; i < count; ++i)
                list.push_back(at<mdmp::MemoryDescriptor>(where->rva + 4 +
                                                          i * sizeof(mdmp::MemoryDescriptor)));
        }
        return list;
    }

    std::optional<mdmp::ExceptionStream> exception() const {
        if (auto where = stream(mdmp::kExceptionStream))
            return at<mdmp::ExceptionStream>(where->rva);
        return std::nullopt;
    }

private:
    std::vector<unsigned char> bytes_;
};

} // namespace platform::crash::testing
