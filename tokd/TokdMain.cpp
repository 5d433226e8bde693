#include "BmcChannel.h"
#include "QovUtil.h"
#include "Relay.h"
#include "SmBios.h"
#include "TokHost.h"
#include "TokLog.h"
#include "TrapPath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

int getRevModeConfig();
int setRevModeConfig(int enable);

namespace {

void supportCheck()
{
    SmBiosInit(1);
    int supported = system_is_supported(5);
    SmBiosDeinit();
    if (!supported) {
        toklog(LOG_INFO, "TOK is not supported on this system.\n");
        puts("TOK is not supported on this system.");
        exit(0);
    }
}

void optionC()
{
    supportCheck();
    int enabled = getRevModeConfig();
    puts(enabled ? "TOK Reverse Mode is Enabled." : "TOK Reverse Mode is Disabled.");
    puts(tok_rev_running() ? "TOK Reverse Proxy Service is running." : "TOK Reverse Proxy Service is not running.");
    exit(enabled);
}

void optionD()
{
    supportCheck();
    toklog(LOG_INFO, "esxcli: Disable and stop TOK Reverse Proxy Service.\n");
    int enabled = getRevModeConfig();
    // A relay runs also while its running marker is away (in the pause
    // after a service connection ended, or once a process removed it).
    // Where its lock cannot be read, one may run all the same: it is
    // asked to stop, and the answer says that nobody can tell.
    bool marker = tok_rev_running();
    int locked = marker ? 1 : tok_rev_locked();
    if (locked != 0) {
        if (locked < 0) {
            int e = errno;
            printf("Cannot tell whether TOK Reverse Proxy Service is running: its lock [%s] cannot be read (%s).\n",
                   tok_rev_lock, strerror(e));
            toklog(LOG_ERR, "Cannot read the lock [%s] (errno %d): asking any relay to stop.\n", tok_rev_lock, e);
        }
        puts("Stopping TOK Reverse Proxy Service...");
        bool made = false;
        for (int left = 3; left > 0 && !made; --left) {
            FILE* f = fopen(tok_host_path(stop_tok_rev).c_str(), "a+");
            if (f != nullptr) {
                fclose(f);
                made = true;
            } else {
                debuglog("Failed to create [%s]. retry [%d]\n", stop_tok_rev, left);
            }
        }
        if (!made) {
            puts("Failed to stop TOK Reverse Proxy Service.  Please try again later.");
            exit(0);
        }
        debuglog("Successful creating [%s].\n", stop_tok_rev);
    } else {
        puts("TOK Reverse Proxy Service is Not Running.");
    }
    unlink(tok_host_path(tok_rev_file).c_str());
    if (!enabled) {
        puts("TOK Reverse Mode is already disabled.");
        exit(0);
    }
    puts("Disabling TOK Reverse Mode...");
    for (int tries = 0; tries < 3; ++tries) {
        setRevModeConfig(0);
        tok_sleep_s(1);
        if (getRevModeConfig() == 0)
            exit(0);
    }
    puts("Failed to disable TOK Reverse Mode.  Please try again later.");
    exit(0);
}

void optionR(bool& startLines)
{
    // One relay at a time: the lock is taken before anything of a relay
    // that may still be ending (its stop marker) is touched.
    int held = tok_rev_hold();
    if (held == 0) {
        puts("TOK Reverse Proxy Service is already running.");
        exit(0);
    }
    if (held < 0) {
        // A relay without its lock would be seen by no -D or -E after it.
        int e = errno;
        printf("Failed to start TOK Reverse Proxy Service: its lock [%s] cannot be taken (%s).\n", tok_rev_lock,
               strerror(e));
        toklog(LOG_ERR, "Failed to take the lock [%s] (errno %d): the reverse relay is not started.\n", tok_rev_lock,
               e);
        exit(1);
    }
    unlink(tok_host_path(stop_tok_rev).c_str());
    char out[256];
    snprintf(out, sizeof out, "%s/ipv4.txt", qovDir);
    const char* const argv[] = {"localcli", "network", "ip", "interface", "ipv4", "get", nullptr};
    tok_run("/sbin/localcli", argv, out);
    reverse_mode = 1;
    prctl(PR_SET_NAME, "tokd_rev", 0, 0, 0);
    startLines = true;
}

// -E: true when the daemon is to go on as with -R.
void optionE(bool& startLines)
{
    supportCheck();
    toklog(LOG_INFO, "esxcli: Enable and start TOK Reverse Proxy Service.\n");
    int enabled = getRevModeConfig();
    // A lock that cannot be read is left to -R, which starts nothing then.
    bool running = tok_rev_running() || tok_rev_locked() == 1;
    if (enabled && running) {
        puts("TOK Reverse Mode is already enabled.");
        puts("TOK Reverse Proxy Service is already running.");
        exit(0);
    }
    if (enabled) {
        puts("TOK Reverse Mode is already enabled.");
        optionR(startLines);
        return;
    }
    if (!host_snmp_enabled()) {
        puts("ESXi Host SNMP disabled. Cannot enable and run TOK Reverse Proxy.");
        toklog(LOG_INFO, "ESXi Host SNMP disabled. Cannot enable and run TOK Reverse Proxy.\n");
        exit(0);
    }
    for (int tries = 0; tries < 3; ++tries) {
        setRevModeConfig(1);
        tok_sleep_s(1);
        if (getRevModeConfig() != 0) {
            optionR(startLines);
            return;
        }
    }
    puts("Failed to enable TOK Reverse Mode.  Please try again later.");
    exit(0);
}

void makeAgentxDir()
{
    std::string dir = tok_host_path("/var/agentx");
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return;
    if (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[4096];
        ssize_t n = readlink(dir.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return;
        target[n] = '\0';
        std::string t = target[0] == '/' ? tok_host_path(target) : target;
        if (stat(t.c_str(), &st) != 0)
            mkdir(t.c_str(), 0700);
        return;
    }
    mkdir(dir.c_str(), 0700);
}

void daemonise(bool startLines)
{
    makeAgentxDir();
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        toklog(LOG_ERR, "first fork failed (errno %d) in tokd\n", errno);
        exit(1);
    }
    if (pid > 0) {
        if (startLines) {
            puts("TOK Reverse Mode is Enabled.");
            puts("Starting TOK Reverse Proxy Service...");
        }
        exit(0);
    }
    setsid();
    pid = fork();
    if (pid < 0)
        toklog(LOG_ERR, "second fork failed (errno %d) in tokd\n", errno);
    if (pid != 0)
        _exit(0);
    if (chdir("/") != 0) {
        toklog(LOG_ERR, "chdir to '/' failed (errno %d) in tokd()\n", errno);
        _exit(1);
    }
    close(0);
    close(1);
    close(2);
    int nul = open("/dev/null", O_RDWR);
    (void)nul;
    if (dup(0) != 1) {
        toklog(LOG_ERR, "dupe of stdin to stdout failed (errno %d) in tokd()\n", errno);
        _exit(1);
    }
    if (dup(0) != 2) {
        toklog(LOG_ERR, "dupe of stdin to stderr failed (errno %d) in tokd()\n", errno);
        _exit(1);
    }
    // SIGTERM ends the daemon with every process it started for its relay.
    tok_catch_term();
    if (reverse_mode) {
        snmpEnabled();
        get_host_ipaddress();
        tok_rev_proxy_qov();
        tok_rev_channel_loop();
    } else {
        tokd_forward();
    }
    _exit(0);
}

} // namespace

int getRevModeConfig()
{
    uint8_t value = 0;
    int status = readMPVariable(tokEV, &value, 1);
    if (status == EV_NO_SUCH)
        setRevModeConfig(0);
    return status == 0 ? value : 0;
}

int setRevModeConfig(int enable)
{
    uint8_t value = static_cast<uint8_t>(enable), status = 0;
    int rc = writeMPVariable(tokEV, &value, 1, &status);
    return rc == 0 && status != 0 ? 1 : rc;
}

int tokd_main(int argc, char** argv)
{
    init_debug_mode();
    init_state_paths();
    tok_close_from(3, -1);
    debuglog("tokd Top of main\n");
    bool startLines = false;
    int opt;
    while ((opt = getopt(argc, argv, "DRCE")) != -1) {
        switch (opt) {
        case 'C': optionC(); break;
        case 'D': optionD(); break;
        case 'E': optionE(startLines); break;
        case 'R': optionR(startLines); break;
        default: break;
        }
    }
    daemonise(startLines);
    return 0;
}
