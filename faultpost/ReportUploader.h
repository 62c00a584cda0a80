#pragma once

#include <cstddef>
#include <string>

// Uploads the crash report that the crash handler left: the dump named by "lastcrash.info",
// sent whole with one HTTP PUT to the crash-upload address, with the installation id, the
// content of "version.info" and the time as the query. Only a valid, non-empty dump directly
// in the crash-report folder is sent; after a success exactly that dump and the two ".info"
// files are deleted.
class CReportUploader {
public:
    // An empty folder means the crash-report folder.
    explicit CReportUploader(std::string folder = {});

    bool sendLastCrash();
    // PUT of the loaded bytes to url + query; true on a completed transfer with a status
    // below 400.
    bool uploadFile(const std::string& url, const std::string& query);

    const std::string& folder() const { return m_folder; }

    static size_t readCallback(char* buffer, size_t size, size_t count, void* uploader);

private:
    std::string m_folder;
    std::string m_bytes;
    size_t m_offset = 0;
};
