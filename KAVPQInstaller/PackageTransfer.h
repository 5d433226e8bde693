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
  // What the download leaves free on its file's file system: a body that
  // would take the free space below it fails the download as it comes.
  uint64_t keepFree = uint64_t(16) << 20;
  // A transfer that moves fewer than lowSpeedBytes a second for
  // lowSpeedSeconds fails, so that a server that stalls mid-body does not
  // hold the job for ever.
  long lowSpeedBytes = 1;
  long lowSpeedSeconds = 60;
};

// A package's signature is 64 bytes: its download is held to this.
constexpr uint64_t maxSignatureBytes = uint64_t(64) << 10;

// Fetches uri into localPath (http and https only, also for redirects, at
// most 10 of them). result 0 and "OK", or 500 and the reason; a failed or
// cancelled transfer leaves no local file. Returns true when cancelled.
// serverRefused, where given, tells whether a failure was the server's
// error answer (such as 404) rather than the transfer's.
bool _doDownload(Logger log, const std::string& uri, const std::string& localPath, int& result,
                 std::string& resultStr, const DownloadControl& control, bool* serverRefused = nullptr);

// Whether signatureFile holds an Ed25519 signature, over the SHA-256 digest
// of packageFile, by one of the public keys ("*.pem") in keyDirectory. Key
// files count only when they are regular files owned by root and writable
// by no one else. why names the reason of a refusal.
bool checkPackageSignature(Logger log, const std::string& packageFile, const std::string& signatureFile,
                           const std::string& keyDirectory, std::string& why);

}  // namespace KAV
