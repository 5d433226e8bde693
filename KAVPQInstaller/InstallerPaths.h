// The installer's fixed places on the host, all through the system root,
// and the check an existing work directory must pass before a package is
// downloaded, unpacked or loaded from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KAV {
namespace InstallerPaths {

const char* const VarRoot = "/var/vlr/";
const char* const TmpRoot = "/tmp/vlr/";
const char* const LibraryDir = "/var/vlr/lib";
const char* const VarWork = "/var/vlr/KAVPQInstaller/";
const char* const TmpWork = "/tmp/vlr/KAVPQInstaller/";
const char* const StatusFile = "/var/vlr/Component.log";
// The next job's number, kept across the provider's lives.
const char* const NextJob = "/var/vlr/KAVPQInstaller/QNZNextJob";
// The public keys packages are signed with ("*.pem", root-owned), installed
// with the provider.
const char* const KeyDirectory = "/etc/cim/KAVPQInstaller/keys";

// "/tmp/vlr/KAVPQInstaller" followed by the URI from its last "/" on (the
// user information of a URI without a path shown as "***"); empty when the
// URI has no "/".
std::string localFile(const std::string& uri);
std::string numbered(const char* prefix, uint32_t jobId); // prefix + decimal job number

// The number for the job about to be made, never one an earlier job of
// this host took, in this provider's life or an earlier one (a restart, a
// crash): at least atLeast (the provider's own next number) and the next
// number kept in the work directory ("QNZNextJob"), and none that a kept
// status or discovery file there still names. False, with why naming the
// kept number's path and the reason, when something stands at that name
// that keepJobNumber did not write (not a regular file, or not a number as
// it writes one): no job may be made then. No open there waits.
bool nextJobNumber(uint32_t atLeast, uint32_t& next, std::string& why);
// Keeps the number after jobId as the next, before the job is made (a
// crash or a power loss leaves the old number or the new, the directory
// synced after the change); false, with the reason in errnoOut, when it
// cannot be kept: the job must not be made then, and the counter stays the
// one there was. A try whose fresh file something else replaced is made
// again, up to JobNumberTries in all (EAGAIN after the last).
bool keepJobNumber(uint32_t jobId, int& errnoOut);
const int JobNumberTries = 4;
// Removes the status files kept for job numbers below number ("QNZStatus_"),
// but those of the numbers in held: the files of jobs that went with an
// earlier provider, known expired once a later job has expired (one job
// runs at a time, so each earlier one ended before it began).
void removeKeptStatusBelow(uint32_t number, const std::vector<uint32_t>& held);

enum WorkDirResult { WorkDirOk, WorkDirNotMade, WorkDirUnsafe };
// Makes one work directory with mode 0770, or accepts an existing one only
// when it is a real directory (not a link), owned by root and not
// writable by others. In a directory others may write ("/tmp/"), where
// anybody may take the name first and take it again as often as it is
// cleared, the directory is made inside a new root-only directory beside
// the name, with the directories given in `within` (relative paths, in
// order) made inside it there, and then put at the name in one step;
// another user's entry at the name changes places with it and stays, as
// it stood, in that directory (its path there is left in movedAside). Any
// other entry that fails the check is refused. errnoOut holds the reason
// of a failure.
WorkDirResult makeWorkDirectory(const std::string& path, int& errnoOut, std::string& movedAside,
                                const std::vector<std::string>& within = std::vector<std::string>());

}  // namespace InstallerPaths
}  // namespace KAV
