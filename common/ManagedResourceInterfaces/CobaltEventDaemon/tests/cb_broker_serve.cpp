// cb_broker_serve ROOT ALLOW PERIOD: runs the event broker over the
// simulated server laid out at ROOT, with client shutdown allowed or not
// and the poll period in seconds, until it stops. Exit status 0 after a
// stop, 1 when the broker could not start. For the wire protocol test.

#include <cstdio>
#include <cstdlib>

#include "Cobalt.h"
#include "Logger.h"
#include "cobalt_eventbroker.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: cb_broker_serve ROOT ALLOW PERIOD\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0); // the test reads the log lines as they come
    setenv("KAV_ROOT", argv[1], 1);
    Sim::Cobalt::instance().present();
    Logger log("cb_broker_serve");
    cb_eventbroker_set_poll_period(atoi(argv[3]));
    int rc = cb_eventbroker_start(log, atoi(argv[2]));
    printf("broker ended: %d\n", rc);
    return rc == 0 ? 0 : 1;
}
