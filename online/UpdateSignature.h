#pragma once

#include <cstdint>
#include <string>

// An update is signed with the maker's release key: a detached Ed25519 signature of the
// whole file, 64 bytes, in "<name>.sig" beside it in the downloads folder.

inline constexpr const char* kUpdatePublicKeyKey = "UpdatePublicKey";
// The public half of the release key: base64 of its 32 raw bytes.
inline constexpr const char* kReleasePublicKey = "xY2KoQ5QCq5h9yZsdblqB2xoZHlcgrp/Bm14r9JPH84=";
inline constexpr size_t kUpdateSignatureBytes = 64;
// Updates are installers of a few hundred megabytes at most: neither a download nor the
// check of its signature takes more.
inline constexpr std::int64_t kMaxUpdateFileBytes = std::int64_t{512} << 20;

// [Service] UpdatePublicKey when set, else the release key.
std::string getUpdatePublicKey();

// True when signature is a valid signature by the key (base64 of 32 raw bytes) of
// everything that fd holds, read from its start. A malformed key or signature is false.
bool verifyUpdateSignature(int fd, const std::string& signature,
                           const std::string& publicKeyBase64);
