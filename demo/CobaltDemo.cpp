// The array controllers: what discovery finds on the simulated server, and
// a drive failure made with kavsim reaching a client of the event broker.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "Cobalt.h"
#include "Demo.h"
#include "HostSeam.h"
#include "Logger.h"
#include "cobalt_eventbroker.h"
#include "cobalt_eventbroker_client.h"
#include "qnbmic.h"

namespace {

// The first half lists the controllers that discovery finds and identifies each through its device
// node. The second half runs the event broker in a thread of this process, connects to it as a
// client, fails a drive with kavsim and prints the events that come back. Shutdown follows a fixed
// course: the client disconnects, the broker is stopped, and its thread is joined before the drive
// is restored.
std::string text(const uint8_t* p, size_t n)
{
    // The fields have a fixed width and need no terminator, so the length is passed in. Padding is
    // cut only at the end: "AB" followed by blanks and a zero becomes "AB".
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// The path is built from the running executable, so the tool is found from any working directory;
// "kavsim" alone leaves the search to the shell.
std::string kavsimTool()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "kavsim";
    self[n] = '\0';
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../sim/kavsim";
}

void controllers()
{
    bmic_controller_address_t* head = nullptr;
    bmic_discover_controllers(&head);
    if (head == nullptr)
        printf("no array controller found\n");
    for (bmic_controller_address_t* p = head; p != nullptr; p = p->next) {
        int fd = KAVHost::devOpen(p->device_node, O_RDWR);
        bmic_identify_controller_t id;
        cobalt_error_info_t err;
        memset(&err, 0, sizeof err);
        // The tests run left to right, so no command goes to a descriptor that failed to open. A
        // call that returns 0 can still carry a command error, hence the check of command_status.
        if (fd < 0 || bmic_identify_controller(fd, p->lunaddrbytes, &id, &err) != 0 || err.command_status != 0) {
            printf("%s: does not answer\n", p->device_node);
        } else {
            printf("controller %s: board 0x%08x, model \"%s\", firmware %s, %d logical drives\n", p->device_node,
                   bmic32_to_cpu(&id.board_id), text(id.bProductID, 16).c_str(), text(id.firm_rev, 4).c_str(),
                   id.num_logical_drives);
        }
        // Closing sits outside the branches, so a controller that opened but did not answer is
        // closed too.
        if (fd >= 0)
            KAVHost::devClose(fd);
    }
    bmic_free_controller_list(&head);
}

void brokerEvent(const std::string& root)
{
    Logger log("KAVCobaltDemo");
    // The poll period is set before the thread starts, so the broker runs with it from the
    // beginning.
    cb_eventbroker_set_poll_period(1);
    // The thread uses log by reference, so it must be joined before this function returns.
    std::thread broker([&log] { cb_eventbroker_start(log, 1); });
    // Registration comes before the drive is failed, so the client is already listening when the
    // event arises.
    int fd = cb_eventbroker_register_for_events();
    if (fd < 0) {
        printf("broker: no connection\n");
    } else {
        std::string cmd = kavsimTool() + " set " + root + " /cobalt/controllers/0/drives/3/status '\"failed\"'";
        printf("$ kavsim set ROOT /cobalt/controllers/0/drives/3/status '\"failed\"'\n");
        if (system(cmd.c_str()) != 0)
            printf("kavsim set failed\n");
        // At most ten events are read. A timeout or the end marker normally stops the loop sooner,
        // and each path out frees its event.
        for (int i = 0; i < 10; ++i) {
            cb_eventbroker_eventdata_t* r = cb_eventbroker_get_event(fd, 10);
            if (r == nullptr || cb_eventbroker_timeout_event(r)) {
                printf("broker client: no event\n");
                cb_eventbroker_free_event(r);
                break;
            }
            if (cb_eventbroker_no_more_events(r)) {
                cb_eventbroker_free_event(r);
                break;
            }
            // The message lies inside the event's buffer, so it has to be printed before the event
            // is freed.
            const bmic_notify_on_event_t* e = reinterpret_cast<const bmic_notify_on_event_t*>(r->buffer);
            printf("broker client: event %u/%u/%u from %s: %s\n", bmic16_to_cpu(&e->usEventClass),
                   bmic16_to_cpu(&e->usEventSubClass), bmic16_to_cpu(&e->usEventDetail), r->ctlr_addr.device_node,
                   reinterpret_cast<const char*>(e->szMessage));
            cb_eventbroker_free_event(r);
        }
        cb_eventbroker_request_server_shutdown(fd);
        cb_eventbroker_disconnect(fd);
    }
    // This also runs when registration failed; without it the join below could wait forever.
    cb_eventbroker_stop();
    broker.join();
    // The drive comes back for the parts that follow.
    std::string back = kavsimTool() + " set " + root + " /cobalt/controllers/0/drives/3/status '\"ok\"'";
    if (system(back.c_str()) != 0)
        printf("kavsim set failed\n");
}

Demo::Part part(90, "Array controllers", [](const std::string& root) {
    Sim::Cobalt::instance().present();
    // The listing runs before standard error is redirected, so only the broker section is
    // silenced.
    controllers();
    // The native driver's absence is said on standard error; keep the
    // section short.
    fflush(stderr);
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 2);
        close(null);
    }
    brokerEvent(root);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
});

} // namespace
