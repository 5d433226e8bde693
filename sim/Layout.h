#ifndef KAV_SIM_LAYOUT_H
#define KAV_SIM_LAYOUT_H
// Lays out under a root directory what the host would have for a profile,
// and keeps the simulated server's changeable state there.

#include <functional>
#include <memory>
#include <string>

#include "Profile.h"

namespace Sim {

// One area's writer: lays its files out under root (already created).
using AreaWriter = std::function<void(const Profile& profile, const std::string& root)>;
void registerAreaWriter(const std::string& name, AreaWriter writer);
struct AreaRegistrar {
    AreaRegistrar(const std::string& name, AreaWriter writer) { registerAreaWriter(name, std::move(writer)); }
};

// Lays the whole root out, or nothing: the files are written into a fresh
// sibling directory that replaces root only when every area succeeded.
// Throws std::runtime_error (or ProfileError) with the reason.
void layout(const Profile& profile, const std::string& root);

// The profile a root was laid out from, and its current state (a copy of
// the profile that state changes edit).
std::string profilePath(const std::string& root);
std::string statePath(const std::string& root);
json loadState(const std::string& root);
// The state as the simulated devices read it while the system runs: what
// is not laid out or cannot be parsed is `otherwise`, never an error.
json readStateQuietly(const std::string& root, const json& otherwise = json());
// The same without a copy; null where readStateQuietly gives `otherwise`.
std::shared_ptr<const json> readStateShared(const std::string& root);
// What tells one state of the root's state file from another ("" where
// there is none): the file's inode, size and time, this process's own
// changes and the changes a watch on the file saw, since two within one
// tick of the file system's clock can leave the same time behind. Cheap
// while the file and its path are watched: looked at again only when the
// watch saw a change.
std::string stateStamp(const std::string& root);
// The root the system runs under now ($KAV_ROOT; empty when unset).
std::string currentRoot();
// The same where the environment holds it, for the reads that compare it
// on every device access and host query.
const char* currentRootText();
// Sets the value at a JSON pointer of the state and re-validates the whole
// state as a profile; nothing is written when it fails.
void setState(const std::string& root, const std::string& pointer, const json& value);

// Helpers for writers.
void makeDirs(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace Sim

#endif
