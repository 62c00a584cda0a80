#include "online/OnlineServices.h"

#include <curl/curl.h>

bool initOnlineServices() {
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

void shutdownOnlineServices() {
    curl_global_cleanup();
}
