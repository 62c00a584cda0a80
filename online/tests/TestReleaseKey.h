#pragma once

// TEST ONLY: a release key pair made at run time, so that tests sign update files the way
// the maker does. The real release key's private half is never in the repository.

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

class TestReleaseKey {
public:
    TestReleaseKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

    // Base64 of the 32 raw bytes of the public half, as the settings hold it.
    std::string publicKey() const {
        unsigned char raw[32];
        size_t length = sizeof(raw);
        if (!key_ || EVP_PKEY_get_raw_public_key(key_.get(), raw, &length) != 1)
            return {};
        unsigned char text[64] = {};
        const int written = EVP_EncodeBlock(text, raw, int(length));
        return std::string(reinterpret_cast<char*>(text), size_t(written));
    }

    // The 64-byte detached signature of data.
    std::string sign(const std::string& data) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
        std::string signature(64, '\0');
        size_t length = signature.size();
        if (!key_ || !context ||
            EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()),
                           &length, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size()) != 1)
            return {};
        signature.resize(length);
        return signature;
    }

    // SHA-256 of data in hex, as the stub updater writes it down.
    static std::string sha256(const std::string& data) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
        static const char* hex = "0123456789abcdef";
        std::string text;
        for (unsigned i = 0; i < length; ++i) {
            text += hex[digest[i] >> 4];
            text += hex[digest[i] & 15];
        }
        return text;
    }

private:
    struct KeyDeleter {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, KeyDeleter> key_;
};
