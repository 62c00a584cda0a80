#pragma once

// Character positions in UTF-8 text: the entry fields count characters, not bytes.

#include <cstddef>
#include <string>

inline bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

inline int utf8Length(const std::string& text) {
    int count = 0;
    for (char c : text)
        count += !isUtf8Continuation(c);
    return count;
}

// Byte offset of the character at index (the end for an index past it).
inline std::size_t utf8Offset(const std::string& text, int index) {
    std::size_t i = 0;
    for (int seen = 0; i < text.size(); ++i) {
        if (!isUtf8Continuation(text[i])) {
            if (seen == index)
                return i;
            ++seen;
        }
    }
    return text.size();
}

inline std::string utf8Prefix(const std::string& text, int count) {
    return text.substr(0, utf8Offset(text, count));
}

inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
