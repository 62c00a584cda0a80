#include "core/model/Archive.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

const char* const kEndOfFileText = "The file ends unexpectedly; it is damaged or incomplete.";
const char* const kBadFormatText = "The file is damaged: it holds values that cannot be read.";

template <typename T> struct UnsignedOf;
template <> struct UnsignedOf<std::uint8_t> { using type = std::uint8_t; };
template <> struct UnsignedOf<std::int8_t> { using type = std::uint8_t; };
template <> struct UnsignedOf<std::uint16_t> { using type = std::uint16_t; };
template <> struct UnsignedOf<std::int16_t> { using type = std::uint16_t; };
template <> struct UnsignedOf<std::uint32_t> { using type = std::uint32_t; };
template <> struct UnsignedOf<std::int32_t> { using type = std::uint32_t; };
template <> struct UnsignedOf<std::uint64_t> { using type = std::uint64_t; };
template <> struct UnsignedOf<std::int64_t> { using type = std::uint64_t; };
template <> struct UnsignedOf<float> { using type = std::uint32_t; };
template <> struct UnsignedOf<double> { using type = std::uint64_t; };

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1 controls as the
// system's own conversion does.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            std::uint32_t code = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            appendUtf8(out, code);
            ++i;
        } else {
            appendUtf8(out, unit); // an unpaired surrogate keeps its own code
        }
    }
    return out;
}

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        int extra = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool valid = i + extra < size;
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code < minimum || code > 0x10FFFF) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += extra + 1;
    }
    return out;
}

std::string windows1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        std::uint32_t code = byte;
        if (byte >= 0x80 && byte < 0xA0)
            code = kWindows1252High[byte - 0x80];
        appendUtf8(out, code);
    }
    return out;
}

CArchive::CArchive() : loading_(false) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes) : loading_(true), bytes_(std::move(bytes)) {}

const char* CArchive::getBadFormatText() {
    return kBadFormatText;
}

void CArchive::throwBadFormat() {
    throw CArchiveException(CArchiveException::badFormat, kBadFormatText);
}

void CArchive::throwEndOfFile() {
    throw CArchiveException(CArchiveException::endOfFile, kEndOfFileText);
}

template <typename T> void CArchive::put(T value) {
    using U = typename UnsignedOf<T>::type;
    U bits = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(U); ++i)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

template <typename T> T CArchive::get() {
    using U = typename UnsignedOf<T>::type;
    const std::uint8_t* data = take(sizeof(U));
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(data[i]) << (8 * i)));
    return std::bit_cast<T>(bits);
}

const std::uint8_t* CArchive::take(std::size_t size) {
    if (size > remaining())
        throwEndOfFile();
    const std::uint8_t* data = bytes_.data() + position_;
    position_ += size;
    return data;
}

CArchive& CArchive::operator<<(std::uint8_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::int8_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::uint16_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::int16_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::uint32_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::int32_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::uint64_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(std::int64_t value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(float value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(double value) {
    return put(value), *this;
}
CArchive& CArchive::operator<<(bool value) {
    return put(static_cast<std::uint8_t>(value ? 1 : 0)), *this;
}

CArchive& CArchive::operator<<(const std::string& utf8Text) {
    std::u16string units = utf8ToUtf16(utf8Text);
    std::size_t length = units.size();
    put(std::uint8_t{0xFF});
    put(std::uint16_t{0xFFFE});
    if (length < 0xFF) {
        put(static_cast<std::uint8_t>(length));
    } else {
        put(std::uint8_t{0xFF});
        if (length < 0xFFFE) {
            put(static_cast<std::uint16_t>(length));
        } else {
            put(std::uint16_t{0xFFFF});
            put(static_cast<std::uint32_t>(length));
        }
    }
    for (char16_t unit : units)
        put(static_cast<std::uint16_t>(unit));
    return *this;
}

void CArchive::writeBytes(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
}

void CArchive::writeCount(std::size_t count) {
    if (count < 0xFFFF) {
        put(static_cast<std::uint16_t>(count));
    } else {
        put(std::uint16_t{0xFFFF});
        put(static_cast<std::uint32_t>(count));
    }
}

CArchive& CArchive::operator>>(std::uint8_t& value) {
    return value = get<std::uint8_t>(), *this;
}
CArchive& CArchive::operator>>(std::int8_t& value) {
    return value = get<std::int8_t>(), *this;
}
CArchive& CArchive::operator>>(std::uint16_t& value) {
    return value = get<std::uint16_t>(), *this;
}
CArchive& CArchive::operator>>(std::int16_t& value) {
    return value = get<std::int16_t>(), *this;
}
CArchive& CArchive::operator>>(std::uint32_t& value) {
    return value = get<std::uint32_t>(), *this;
}
CArchive& CArchive::operator>>(std::int32_t& value) {
    return value = get<std::int32_t>(), *this;
}
CArchive& CArchive::operator>>(std::uint64_t& value) {
    return value = get<std::uint64_t>(), *this;
}
CArchive& CArchive::operator>>(std::int64_t& value) {
    return value = get<std::int64_t>(), *this;
}
CArchive& CArchive::operator>>(float& value) {
    return value = get<float>(), *this;
}
CArchive& CArchive::operator>>(double& value) {
    return value = get<double>(), *this;
}
CArchive& CArchive::operator>>(bool& value) {
    return value = get<std::uint8_t>() != 0, *this;
}

std::int32_t CArchive::readInt32() {
    return get<std::int32_t>();
}
double CArchive::readDouble() {
    return get<double>();
}

std::size_t CArchive::readStringLength(bool& isUnicode) {
    isUnicode = false;
    auto length8 = get<std::uint8_t>();
    if (length8 < 0xFF)
        return length8;
    auto length16 = get<std::uint16_t>();
    if (length16 == 0xFFFE) {
        // The Unicode marker; the real length follows in the same three forms.
        isUnicode = true;
        length8 = get<std::uint8_t>();
        if (length8 < 0xFF)
            return length8;
        length16 = get<std::uint16_t>();
    }
    if (length16 < 0xFFFE)
        return length16;
    if (length16 == 0xFFFE)
        throwBadFormat(); // a second marker
    auto length32 = get<std::uint32_t>();
    if (length32 == 0xFFFFFFFF)
        throwBadFormat(); // 64-bit lengths never fit into a file of ours
    return length32;
}

CArchive& CArchive::operator>>(std::string& utf8Text) {
    bool isUnicode = false;
    std::size_t length = readStringLength(isUnicode);
    std::size_t unitSize = isUnicode ? 2 : 1;
    if (length > remaining() / unitSize)
        throwBadFormat();
    const std::uint8_t* data = take(length * unitSize);
    if (isUnicode) {
        std::u16string units(length, u'\0');
        for (std::size_t i = 0; i < length; ++i)
            units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        utf8Text = utf16ToUtf8(units);
    } else {
        utf8Text = windows1252ToUtf8(std::string(reinterpret_cast<const char*>(data), length));
    }
    return *this;
}

void CArchive::readBytes(void* data, std::size_t size) {
    const std::uint8_t* source = take(size);
    if (size > 0)
        std::memcpy(data, source, size);
}

void CArchive::skip(std::size_t size) {
    take(size);
}

std::size_t CArchive::readCount(std::size_t elementSize) {
    std::size_t count = get<std::uint16_t>();
    if (count == 0xFFFF) {
        auto count32 = get<std::uint32_t>();
        if (count32 == 0xFFFFFFFF)
            throwBadFormat();
        count = count32;
    }
    if (elementSize > 0 && count > remaining() / elementSize)
        throwBadFormat();
    return count;
}

int CArchive::readRecordCount(std::size_t minRecordSize) {
    std::int32_t count = get<std::int32_t>();
    if (count < 0)
        throwBadFormat();
    if (minRecordSize > 0 && static_cast<std::size_t>(count) > remaining() / minRecordSize)
        throwBadFormat();
    return count;
}
