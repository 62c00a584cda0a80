#include "online/UpdateSignature.h"

#include "core/base/FileDescriptor.h"

#include "online/WebService.h"
#include "platform/settings/SettingsStore.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr size_t kPublicKeyBytes = 32;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool decodePublicKey(const std::string& base64, std::vector<unsigned char>& raw) {
    // 32 bytes take 44 characters with one "=" of padding.
    if (base64.size() != 44 || base64[43] != '=' || base64[42] == '=')
        return false;
    raw.assign(33, 0);
    const int decoded = EVP_DecodeBlock(
        raw.data(), reinterpret_cast<const unsigned char*>(base64.data()), int(base64.size()));
    if (decoded != 33)
        return false;
    raw.resize(kPublicKeyBytes);
    return true;
}

bool readWhole(int fd, std::string& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    bytes.reserve(size_t(info.st_size));
    return readToEnd(fd, bytes, kMaxUpdateFileBytes);
}

} // namespace

std::string getUpdatePublicKey() {
    const auto configured =
        platform::settings::sharedStore().read(kServiceSettingsGroup, kUpdatePublicKeyKey);
    return configured ? *configured : std::string(kReleasePublicKey);
}

bool verifyUpdateSignature(int fd, const std::string& signature,
                           const std::string& publicKeyBase64) {
    std::vector<unsigned char> raw;
    if (signature.size() != kUpdateSignatureBytes || !decodePublicKey(publicKeyBase64, raw))
        return false;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw.data(), raw.size()));
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    std::string bytes;
    if (!key || !context || !readWhole(fd, bytes) ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size()) == 1;
}
