#include "online/UrlText.h"

#include <algorithm>
#include <cctype>

std::string urlPart(CURLU* url, CURLUPart which, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text)
        return {};
    std::string value = text;
    curl_free(text);
    return value;
}

std::string urlEscaped(const std::string& text) {
    char* encoded = curl_easy_escape(nullptr, text.data(), int(text.size()));
    if (!encoded)
        return {};
    std::string result = encoded;
    curl_free(encoded);
    return result;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
