#pragma once

#include <ctime>
#include <string>

// Path pieces split at the last "." or "/" (the last point wins even inside a folder name).
std::string getFileExtension(const std::string& path);
std::string getFolderPart(const std::string& path);
std::string getFileNamePart(const std::string& path);
std::string removeFileExtension(const std::string& path);

// "<name without extension> - <label> YYYY-MM-DD hh-mm-ss.<ext>"; ext is "mp3" for format
// type 1, "ogg" for 2 and "wav" otherwise.
std::string makeExportFileName(const std::string& label, const std::string& name, int formatType,
                               const std::tm& localTime);
std::string makeExportFileName(const std::string& label, const std::string& name, int formatType);

// The file URI of an absolute path, each byte outside the unreserved characters and "/"
// percent-encoded ("/a b#.html" gives "file:///a%20b%23.html").
std::string makeFileUri(const std::string& absolutePath);

// Opens the file manager on folder with file selected; nothing is reported.
void showInExplorer(const std::string& folder, const std::string& file);
