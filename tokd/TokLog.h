#ifndef TOKD_TOKLOG_H
#define TOKD_TOKLOG_H
// Process-wide settings, marker files and the daemon's log functions.

#include <cstddef>
#include <syslog.h>

extern char tok_rev_file[256];
extern char stop_tok_rev[256];
extern char tok_rev_lock[256];
extern const char* const tokRevFile;
extern const char* const stoptokRevFile;
extern const char* const tokRevLockFile;
extern const char* const tokEV;
extern const char* const qovDir;
extern int reverse_mode;
extern int debug_mode;
extern int debug_quill;
extern int debug_agentx;

void toklog(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debuglog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dump_raw(const void* bytes, int count);
void init_debug_mode();
void init_state_paths();
int tok_rev_running();
// The reverse relay's lock: held by every process of a running relay for
// its whole life (taken before the first fork, inherited by the forks), so
// that whether a relay runs does not hang on the running marker.
// tok_rev_hold: 1 when this process now holds it, 0 when another relay
// does, -1 when the lock file cannot be opened or locked (errno says why):
// no relay may start then, as none could be seen by the next one.
int tok_rev_hold();
// tok_rev_locked: 1 when a relay holds it, 0 when none does (also when no
// relay ever made the file), -1 when it cannot be told (errno says why).
int tok_rev_locked();

// The longest line any of the daemon's log functions writes.
enum { TOK_LOG_MAX = 511 };

#endif
