// The job thread's download of a package and the check that proves it
// authentic before anything of it is unpacked or read.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Logger.h"

namespace KAV {

// Once per process, at module load: libcurl's global set-up is not
// thread-safe.
void initPackageTransfers();

// The URI with any user information of its authority shown as "***"; the
// credentials themselves are for the transfer only.
std::string redactedURI(const std::string& uri);

struct DownloadControl {
  const std::atomic<bool>* cancel = nullptr;  // set: the transfer ends at its next progress report
  uint64_t maxBytes = uint64_t(1) << 30;      // a larger body fails the download
  long connectTimeoutSeconds = 20;
};

// Fetches uri into localPath (http and https only, also for redirects, at
// most 10 of them). result 0 and "OK", or 500 and the reason; a failed or
// cancelled transfer leaves no local file. Returns true when cancelled.
bool _doDownload(Logger log, const std::string& uri, const std::string& localPath, int& result,
                 std::string& resultStr, const DownloadControl& control);

// Whether signatureFile holds an Ed25519 signature, over the SHA-256 digest
// of packageFile, by one of the public keys ("*.pem") in keyDirectory. Key
// files count only when they are regular files owned by root and writable
// by no one else. why names the reason of a refusal.
bool checkPackageSignature(Logger log, const std::string& packageFile, const std::string& signatureFile,
                           const std::string& keyDirectory, std::string& why);

}  // namespace KAV
