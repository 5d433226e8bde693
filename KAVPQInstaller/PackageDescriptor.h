// Readers of a package's own text files: its descriptor of supported host
// versions and its map from host version to flasher directory.
#pragma once

#include <string>

#include "Logger.h"

namespace KAV {

std::string _stripSpaces(const std::string& text);

// Whether the package descriptor lists the host version for the platform.
// False also when the descriptor cannot be opened (opened is then false).
bool descriptorSupports(Logger& log, const std::string& path, const std::string& hostVersion, bool& opened);

// The flasher's sub-directory from the version map: true with subDir set
// ("" or "/dir") when the map is missing or has a valid line for the host
// version, false when it has none.
bool versionDirectory(Logger& log, const std::string& path, const std::string& hostVersion, std::string& subDir);

}  // namespace KAV
