// Shows, sets and clears the interval of the management processor's
// periodic test trap.
#include "QovUtil.h"
#include "SmBios.h"
#include "TokHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>

namespace {

const char* const PTRAPRESTART = "/opt/qov/ptrap.text";
const long kMinInterval = 30;
const long kMaxInterval = 604800;

struct Unit {
    char letter;
    long seconds;
    const char* text;
};
const Unit kUnits[] = {{'D', 86400, "day(s)"}, {'H', 3600, "hour(s)"}, {'M', 60, "minute(s)"}, {'S', 1, "second(s)"}};

void restartNotice()
{
    puts("QOV will be restarted within 2 minutes.");
    FILE* f = fopen(tok_host_path(PTRAPRESTART).c_str(), "a+");
    if (f == nullptr)
        qov_syslog("qov_esxcli:  Failed to create file [%s]\n", PTRAPRESTART);
    else
        fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
    SmBiosInit(1);
    int supported = system_is_supported(5);
    SmBiosDeinit();
    if (!supported) {
        qov_syslog("QOV Periodic Trap is not supported on this system.\n");
        puts("QOV Periodic Trap is not supported on this system.");
        return 0;
    }
    int result = 0;
    int opt;
    while ((opt = getopt(argc, argv, "eds")) != -1) {
        switch (opt) {
        case 'e': {
            // The count and unit are the second and third words.
            const char* countText = argc > 2 ? argv[2] : "";
            const char* unitText = argc > 3 ? argv[3] : "";
            char* end = nullptr;
            long count = strtol(countText, &end, 10);
            if (end == countText)
                count = 0;
            const Unit* unit = nullptr;
            for (const Unit& u : kUnits)
                if (unitText[0] == u.letter)
                    unit = &u;
            if (unit == nullptr) {
                printf("Invalid units.");
                return 255;
            }
            long long seconds = static_cast<long long>(count) * unit->seconds;
            if (count < 0 || count > kMaxInterval || seconds < kMinInterval || seconds > kMaxInterval) {
                printf("Invalid interval value.  Valid range is from 30 seconds to 7 days.");
                return 255;
            }
            if (static_cast<uint32_t>(seconds) == getPeriodicTrapInterval()) {
                printf("Periodic Test Trap is already Enabled with the same Interval [%d second(s)].\n",
                       static_cast<int>(seconds));
                return 0;
            }
            result = setPeriodicTrapInterval(static_cast<uint32_t>(seconds));
            if (result != 0)
                break;
            printf("Periodic Test Trap has been Enabled with interval of [%d %s] ", static_cast<int>(count), unit->text);
            if (unit->letter != 'S')
                printf("or [%d second(s)]", static_cast<int>(seconds));
            printf("\n");
            restartNotice();
            break;
        }
        case 's': {
            uint32_t now = getPeriodicTrapInterval();
            printf("Current Periodic Test Trap Interval is [%d] seconds.\n", static_cast<int>(now));
            puts(now != 0 ? "Periodic Test Trap is Enabled." : "Periodic Test Trap is Disabled.");
            break;
        }
        case 'd':
            if (getPeriodicTrapInterval() == 0) {
                puts("Periodic Test Trap is already Disabled.");
                return 0;
            }
            result = setPeriodicTrapInterval(0);
            if (result != 0)
                break;
            puts("Periodic Test Trap has been Disabled.");
            restartNotice();
            break;
        default:
            break;
        }
    }
    return result;
}
