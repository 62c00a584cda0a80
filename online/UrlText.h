#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

// What the program's transfers do with URLs through libcurl's parser and escaping.

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// One part of a parsed URL; empty when it has none.
std::string urlPart(CURLU* url, CURLUPart which, unsigned flags = 0);
// Text percent-encoded for a query or form value; empty when libcurl failed.
std::string urlEscaped(const std::string& text);
// ASCII letters in lower case, for schemes, hosts and header names.
std::string lowered(std::string text);
