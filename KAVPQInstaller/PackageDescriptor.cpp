#include "PackageDescriptor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace KAV {

std::string _stripSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

namespace {

// The digits of name="..." found at or after from; npos when malformed.
size_t quotedDigits(const std::string& piece, const char* key, size_t from, std::string& value) {
  size_t at = piece.find(key, from);
  if (at == std::string::npos) return at;
  size_t open = at + strlen(key);
  if (open >= piece.size() || piece[open] != '"') return std::string::npos;
  size_t close = piece.find('"', open + 1);
  if (close == std::string::npos || close == open + 1) return std::string::npos;
  value = piece.substr(open + 1, close - open - 1);
  if (value.find_first_not_of("0123456789") != std::string::npos) return std::string::npos;
  return close;
}

}  // namespace

bool descriptorSupports(Logger& log, const std::string& path, const std::string& hostVersion, bool& opened) {
  FILE* f = fopen(path.c_str(), "r");
  opened = f != nullptr;
  if (!f) return false;
  char buffer[128];
  bool matched = false;
  while (!matched && fgets(buffer, sizeof buffer, f)) {
    std::string piece(buffer);
    if (piece.find("<supported_operating_system ") != std::string::npos) {
      log.info("Found supported OS key in line %s", piece.c_str());
      if (piece.find("platform=\"vmware_esx_server\"") == std::string::npos) continue;
      log.info("Found ESXi OS line %s", piece.c_str());
      std::string major, minor;
      size_t end = quotedDigits(piece, " major=", 0, major);
      if (end == std::string::npos) continue;
      log.info("Found major version %s", major.c_str());
      if (quotedDigits(piece, " minor=", end, minor) == std::string::npos) continue;
      log.info("Found minor version %s", minor.c_str());
      std::string version = major + "." + minor;
      log.info("Read OS version %s", version.c_str());
      if (version == hostVersion) {
        log.info("matched osVersion %s to OS in xml %s", hostVersion.c_str(), version.c_str());
        matched = true;
      }
    } else if (piece.find("</supported_operating_systems>") != std::string::npos) {
      log.info("found end of supported OS list %s", piece.c_str());
      break;
    }
  }
  fclose(f);
  return matched;
}

bool versionDirectory(Logger& log, const std::string& path, const std::string& hostVersion, std::string& subDir) {
  subDir.clear();
  FILE* f = fopen(path.c_str(), "r");
  if (!f) {
    log.info("No OS version map %s, using the package's top directory", path.c_str());
    return true;
  }
  char buffer[128];
  bool found = false;
  while (!found && fgets(buffer, sizeof buffer, f)) {
    std::string piece(buffer);
    log.info("Line read: %s", piece.c_str());
    size_t eq = piece.find('=');
    std::string first = _stripSpaces(piece.substr(0, eq));
    if (first.empty()) {
      log.error("Invalid OS version line");
      continue;
    }
    if (first != hostVersion) continue;
    log.info("Found matching OS version %s", first.c_str());
    if (eq == std::string::npos) {
      log.error("Invalid OS version line");
      continue;
    }
    size_t next = piece.find('=', eq + 1);
    std::string dir = _stripSpaces(piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1));
    if (dir.empty()) {
      log.error("Invalid OS version line");
      continue;
    }
    if (dir.size() <= 1 || dir.find("..") != std::string::npos || dir.compare(0, 2, "./") != 0) {
      log.error("Invalid OS version directory %s", dir.c_str());
      continue;
    }
    if (dir.size() > 2) {
      subDir = dir.substr(1);
      log.info("OS version directory %s", subDir.c_str());
    } else {
      log.info("OS version directory is matched and set to empty");
    }
    found = true;
  }
  fclose(f);
  return found;
}

}  // namespace KAV
