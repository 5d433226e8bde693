#include "PackageTransfer.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace KAV {

void initPackageTransfers() {
  static bool done = false;
  if (!done) {
    curl_global_init(CURL_GLOBAL_ALL);
    done = true;
  }
}

std::string redactedURI(const std::string& uri) {
  size_t scheme = uri.find("://");
  size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = uri.find_first_of("/?#", start);
  if (end == std::string::npos) end = uri.size();
  size_t at = uri.rfind('@', end);
  if (at == std::string::npos || at < start) return uri;
  return uri.substr(0, start) + "***" + uri.substr(at);
}

namespace {

struct Transfer {
  int fd;
  uint64_t written;
  uint64_t limit;
  uint64_t keepFree;
  bool tooLarge;
  bool noSpace;
  const std::atomic<bool>* cancel;
};

// Whether n more bytes leave the file's file system its reserve; asked of
// every piece, so that a body without a length is stopped as it comes.
bool roomFor(const Transfer& t, size_t n) {
  struct statvfs fs;
  if (fstatvfs(t.fd, &fs) != 0) return true;  // the write itself then tells
  uint64_t free = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
  return free >= t.keepFree && free - t.keepFree >= n;
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->written + n > t->limit) {
    t->tooLarge = true;
    return 0;
  }
  if (!roomFor(*t, n)) {
    t->noSpace = true;
    return 0;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(t->fd, data + done, n - done);
    if (w <= 0) return 0;
    done += size_t(w);
  }
  t->written += n;
  return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

}  // namespace

bool _doDownload(Logger log, const std::string& uri, const std::string& localPath, int& result,
                 std::string& resultStr, const DownloadControl& control, bool* serverRefused) {
  if (serverRefused) *serverRefused = false;
  log.info("::_doDownload");
  result = 0;
  resultStr = "OK";
  log.info("installFromURI with URI = %s to %s", redactedURI(uri).c_str(), localPath.c_str());
  CURL* curl = curl_easy_init();
  if (!curl) {
    log.error("ERROR: Failed to get URI curl_easy_init() failed");
    resultStr = "Failed to setup for download";
    result = 500;
    return false;
  }
  Transfer t{-1, 0, control.maxBytes, control.keepFree, false, false, control.cancel};
  t.fd = open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (t.fd < 0) {
    curl_easy_cleanup(curl);
    log.error("ERROR: Failed to get URI open local file failed");
    resultStr = "Failed to save downloaded file.";
    result = 500;
    return false;
  }
  curl_easy_setopt(curl, CURLOPT_URL, uri.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(control.maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, control.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, control.lowSpeedBytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, control.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  CURLcode rc = curl_easy_perform(curl);
  if (close(t.fd) != 0 && rc == CURLE_OK) rc = CURLE_WRITE_ERROR;
  bool cancelled = rc == CURLE_ABORTED_BY_CALLBACK;
  if (rc != CURLE_OK) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t connected = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    std::string text = curl_easy_strerror(rc);
    if (t.tooLarge) {
      text = "Maximum file size exceeded";
    } else if (t.noSpace) {
      text = "Not enough free space for the file";
    } else if (rc == CURLE_OPERATION_TIMEDOUT && connected > 0) {
      // Connected, so the time-out was the low-speed limit's.
      text = "Transfer stalled: below " + std::to_string(control.lowSpeedBytes) + " byte/s for " +
             std::to_string(control.lowSpeedSeconds) + " s";
    }
    if (serverRefused) *serverRefused = rc == CURLE_HTTP_RETURNED_ERROR;
    log.error("%s", ("Error (GetFile): Comunication finished with error. Error Code: " + std::to_string(int(rc)) +
                     " Error string: " + text + " ExtendedError: " + std::to_string(code))
                        .c_str());
    resultStr = std::string("Failed to download file. ") + text + "(" + std::to_string(code) + ")";
    result = 500;
    unlink(localPath.c_str());
  } else {
    chmod(localPath.c_str(), 0700);
  }
  curl_easy_cleanup(curl);
  log.info("return from doDownload");
  return cancelled;
}

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

bool digestOf(const std::string& path, unsigned char* digest) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
  std::vector<unsigned char> block(65536);
  while (ok) {
    ssize_t n = read(fd, block.data(), block.size());
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = EVP_DigestUpdate(ctx.get(), block.data(), size_t(n)) == 1;
  }
  unsigned int length = 0;
  ok = ok && EVP_DigestFinal_ex(ctx.get(), digest, &length) == 1 && length == 32;
  close(fd);
  return ok;
}

bool trustedKeyFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & 022) == 0;
}

}  // namespace

bool checkPackageSignature(Logger log, const std::string& packageFile, const std::string& signatureFile,
                           const std::string& keyDirectory, std::string& why) {
  unsigned char digest[32];
  if (!digestOf(packageFile, digest)) {
    why = "package unreadable";
    return false;
  }
  std::vector<unsigned char> signature(65);
  FILE* s = fopen(signatureFile.c_str(), "rb");
  size_t length = s ? fread(signature.data(), 1, signature.size(), s) : 0;
  if (s) fclose(s);
  if (length != 64) {
    why = "no signature";
    return false;
  }
  DIR* dir = opendir(keyDirectory.c_str());
  if (!dir) {
    why = "no trusted keys";
    return false;
  }
  bool verified = false;
  int keys = 0;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".pem") != 0) continue;
    std::string path = keyDirectory + "/" + name;
    if (!trustedKeyFile(path)) {
      log.warn("ignoring key file %s: not a root-owned file writable by root only", path.c_str());
      continue;
    }
    FILE* f = fopen(path.c_str(), "r");
    if (!f) continue;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_PUBKEY(f, nullptr, nullptr, nullptr));
    fclose(f);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) continue;
    ++keys;
    std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
    if (ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), signature.data(), 64, digest, sizeof digest) == 1) {
      verified = true;
      break;
    }
  }
  closedir(dir);
  if (!verified) why = keys ? "signature does not match a trusted key" : "no trusted keys";
  return verified;
}

}  // namespace KAV
