#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by a reading archive. Reading code lets it travel up to the file reader, which
// reports what() and fails the read.
class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        endOfFile, // the file ends inside a record
        badFormat, // a value no writer of ours produces (count, length, range)
    };
    CArchiveException(Cause cause, const std::string& text)
        : std::runtime_error(text), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// What stored classes may consult while a file is read: the version of the file being
// read (the newest layout while writing) and the session the records belong to.
struct CArchiveContext {
    int documentVersion = -1;
    int sessionLength = 0; // seconds
    int sampleRate = 44100;
};

// The framework's binary archive: little-endian numbers, archive texts (UTF-16 with a
// Unicode marker, or narrow Windows-1252 without it) and typed-array element counts.
// A loading archive reads from bytes held in memory; a storing archive collects bytes
// that the caller writes out in one go.
class CArchive {
public:
    // A storing archive.
    CArchive();
    // A loading archive over the whole content of a file.
    explicit CArchive(std::vector<std::uint8_t> bytes);

    bool isLoading() const { return loading_; }
    bool isStoring() const { return !loading_; }

    CArchiveContext& context() { return context_; }
    const CArchiveContext& context() const { return context_; }
    int getDocumentVersion() const { return context_.documentVersion; }
    void setDocumentVersion(int version) { context_.documentVersion = version; }

    // Storing.
    CArchive& operator<<(std::uint8_t value);
    CArchive& operator<<(std::int8_t value);
    CArchive& operator<<(std::uint16_t value);
    CArchive& operator<<(std::int16_t value);
    CArchive& operator<<(std::uint32_t value);
    CArchive& operator<<(std::int32_t value);
    CArchive& operator<<(std::uint64_t value);
    CArchive& operator<<(std::int64_t value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(bool value);                  // one byte, 0 or 1
    CArchive& operator<<(const std::string& utf8Text); // always the Unicode form
    // Without it a literal would silently become a bool.
    CArchive& operator<<(const char* utf8Text) { return *this << std::string(utf8Text); }
    void writeBytes(const void* data, std::size_t size);
    void writeCount(std::size_t count); // typed-array element count

    // Loading; every read throws CArchiveException at the end of the bytes.
    CArchive& operator>>(std::uint8_t& value);
    CArchive& operator>>(std::int8_t& value);
    CArchive& operator>>(std::uint16_t& value);
    CArchive& operator>>(std::int16_t& value);
    CArchive& operator>>(std::uint32_t& value);
    CArchive& operator>>(std::int32_t& value);
    CArchive& operator>>(std::uint64_t& value);
    CArchive& operator>>(std::int64_t& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(bool& value); // any non-zero byte is true
    CArchive& operator>>(std::string& utf8Text);
    void readBytes(void* data, std::size_t size);
    void skip(std::size_t size);
    // A typed-array element count whose elements (elementSize bytes or more each) must
    // still fit into the remaining bytes; badFormat otherwise.
    std::size_t readCount(std::size_t elementSize);
    // A plain int32 record count n, refused when negative or when n records of at least
    // minRecordSize bytes cannot fit into the remaining bytes.
    int readRecordCount(std::size_t minRecordSize);
    std::int32_t readInt32();
    double readDouble();

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    // The bytes written so far (storing) or the whole input (loading).
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    [[noreturn]] static void throwBadFormat();
    // The message of a damaged file, also for one that needs more memory than there is.
    static const char* getBadFormatText();
    [[noreturn]] static void throwEndOfFile();

private:
    template <typename T> void put(T value);
    template <typename T> T get();
    const std::uint8_t* take(std::size_t size);
    std::size_t readStringLength(bool& isUnicode);

    bool loading_;
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    CArchiveContext context_;
};

// UTF-16 code units to UTF-8 and back. An unpaired surrogate becomes its own three-byte
// sequence, so that any text read from a file is written back unchanged.
std::string utf16ToUtf8(const std::u16string& text);
std::u16string utf8ToUtf16(const std::string& text);
std::string windows1252ToUtf8(const std::string& text);
