// Stands in for a program that the studio starts (the updater, the crash report sender):
// appends to "<its own path>.log" its arguments, its open descriptors and the SHA-256 of the
// file its last argument names, then ends.

#include <dirent.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::string sha256Of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "none";
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string text;
    char hex[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof(hex), "%02x", digest[i]);
        text += hex;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    std::set<int> descriptors;
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(listing)) {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd != ::dirfd(listing))
                descriptors.insert(fd);
        }
        ::closedir(listing);
    }
    std::ofstream log(std::string(argv[0]) + ".log", std::ios::app);
    for (int i = 0; i < argc; ++i)
        log << "arg " << argv[i] << "\n";
    log << "fds";
    for (int fd : descriptors)
        log << " " << fd;
    log << "\n";
    if (argc > 1)
        log << "sha256 " << sha256Of(argv[argc - 1]) << "\n";
    return 0;
}
