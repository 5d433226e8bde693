#ifndef CIMOM_CIMXML_HTTPSERVER_H
#define CIMOM_CIMXML_HTTPSERVER_H
// The inside of the front's HTTP server, shared by its parts (and by no
// one else):
//   Http.cpp           the request and answer types, starting and stopping
//   HttpAdmission.cpp  accepting, the slots, and which connection makes room
//   HttpDeadlines.cpp  the watch over every connection's deadlines
//   HttpWork.cpp       a request's way from its head to its handler, in
//                      its client's turn (and the budget its body is held
//                      to), and the workers of logins and of pieces
//   HttpAnswers.cpp    answers handed to the library, refusals, and long
//                      answers made piece by piece
// Everything in Impl is guarded by Impl::mutex, taken by the connections'
// threads in the library's callbacks, by the workers when they hand back
// what they made, by the accepting thread and by the watch over deadlines.

#include "Http.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <gnutls/gnutls.h>
#include <map>
#include <microhttpd.h>
#include <mutex>
#include <set>
#include <thread>

namespace CimXml {

inline int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct HttpServer::Impl {
    struct Answer;

    // Bytes held at once, in all and by client (none at 0): a client takes
    // at most its share of the whole.
    struct Budget {
        size_t most = 0, share = 0;
        size_t held = 0;
        std::map<std::string, size_t> by;
        // That much more for the client; false, and nothing taken, past
        // the whole (whole is then true) or the client's share.
        bool take(const std::string& client, size_t more, bool& whole);
        void force(const std::string& client, size_t more); // (within or not)
        void giveBack(const std::string& client, size_t less);
    };

    // One accepted socket, from accept until the library has closed it.
    struct Conn {
        int key; // the library's descriptor
        // Ours, of the same socket: shut down and written here whenever the
        // library may have closed its own (its number is never another's).
        int fd;
        std::string peer; // its address
        std::string who;  // whom it counts as (see clientName)
        int64_t accepted, idleSince;
        int64_t requestStart = 0; // 0: no request begun
        bool complete = false;    // the request begun has arrived whole
        bool authenticated = false;
        // Its login waits for its turn (told by the handler whether from a
        // client that has logged in so of late).
        enum LoginWait : char { NotWaiting, Waiting, WaitingFamiliar } login = NotWaiting;
        bool answered = false; // an answer was queued before the request was whole, or written here
        bool cut = false;      // shut down here; the library closes it
        bool answeredHello = false; // over TLS: the library has answered its hello
        bool handshaken = false;    // over TLS: a request line has come
        uint64_t age = 0;           // in the order accepted
        uint64_t idleOrder = 0;     // in the order they became idle
        MHD_Connection* mhd = nullptr;
        std::shared_ptr<Answer> answer; // being sent
        int64_t windowStart = 0;
        uint64_t windowTaken = 0;
        // The target of the request begun, as it came (see lookAtTarget).
        size_t targetLength = 0;
        bool targetControl = false;
        // A whole answer in chunks is held in the kernel until the library
        // has written its trailer (see corkWhole).
        bool corked = false;
        // Its thread waits here for its login's turn, or for its request's
        // (see takeTurn). (Shared, so that the thread that hands it a turn
        // wakes it once the lock is let go, whatever the connection does
        // meanwhile.)
        std::shared_ptr<std::condition_variable> wake = std::make_shared<std::condition_variable>();
    };

    // What the client is sent, handed to the library piece by piece.
    struct Answer {
        std::string buf;
        size_t taken = 0;   // of buf, by the library
        uint64_t total = 0; // taken in all
        std::function<bool(std::string&)> more; // none: whole
        std::function<void()> abandoned;        // see HttpAnswer::stream
        std::string client;                     // whose answer it is (in whose turns its pieces are made)
        size_t held = 0;                        // of the answers' budget
        // The client has gone (or the server stops) before the end: the
        // piece under way is ended (once).
        void abandon()
        {
            if (producing && abandoned)
                abandoned();
            abandoned = nullptr;
        }
        bool done = false, failed = false;
        // In chunks (every answer to HTTP/1.1): one cut short ends with the
        // trailer fields that cut gives, set on the response at its end.
        bool chunked = false;
        std::function<HttpAnswer::Fields(const std::string&)> cut;
        HttpAnswer::Fields trailers; // (once failed)
        MHD_Response* response = nullptr; // the library's, alive while it reads
        bool producing = false; // a worker makes the next piece
        bool waiting = false;   // the connection's thread waits until it has
        std::condition_variable ready; // (told when it has)
        bool closed = false;    // the library is done with it
        Impl* server = nullptr;
    };

    // One request, from its head until the library is done with it.
    struct Line;
    struct Exchange {
        Conn* conn = nullptr;
        HttpRequest request;
        enum State { Verifying, Verified, Refused, Body, Discard, Handling, Handled } state = Verified;
        size_t declared = 0;
        bool hasLength = false, chunked = false, expectContinue = false;
        bool http11 = false; // asked in HTTP/1.1: answered in chunks
        int refusal = 0; // Discard: the status to answer once the body has come
        std::string client; // its client (HttpRequest::client), once logged in
        size_t charged = 0; // of the bodies' budget, for this one
        size_t held = 0;    // of the answers', for its answer until it is queued
        HttpAnswer answer;
        // Its turn to be handled (see takeTurn): handed to it while it
        // waited; its client's line, whose count of requests under way it
        // is in while it has its turn.
        bool granted = false;
        Line* line = nullptr;
    };

    HttpLimits limits;
    HttpHandlers handlers;
    bool tls = false;
    // Each TLS session's (Http.cpp): made before the library starts, then
    // only read.
    gnutls_priority_t priorities = nullptr;
    ~Impl()
    {
        if (priorities)
            gnutls_priority_deinit(priorities);
    }
    int listenFd = -1;
    int wake[2] = {-1, -1};
    int port = 0;
    unsigned stallSeconds = 0; // the library's timeout, once a request has begun
    MHD_Daemon* daemon = nullptr;

    std::mutex mutex;
    std::condition_variable work[2], tick; // work: one for each workers' queue
    std::condition_variable roomFreed;     // a record forgotten
    bool stopping = false;
    // Stopping, and the workers have ended: no login's turn comes any more.
    bool workersDone = false;
    std::map<int, Conn*> conns;
    std::map<std::string, size_t> perClient; // conns, by whom they count as
    std::unique_ptr<PeerOwners> owners;
    // Accepted connections whose owners are looked for in /proc, on a
    // thread of their own (lookLoop): each read of it serves all that
    // wait, and the accepting thread waits for none. At most records of
    // them wait at once, apart from conns.
    struct Looking {
        int fd;
        sockaddr_storage from, local;
        socklen_t length;
        PeerOwner owner; // where /proc does not find it
        bool again;      // looked for once already, and not found
    };
    std::deque<Looking> looking;
    size_t unentered = 0; // handed to lookLoop and not yet entered
    std::condition_variable toLook;
    std::thread looker;
    // One connection at a time is admitted and handed to the library
    // (enter), by the accepting thread or the looking one.
    std::mutex entering;
    bool unknownLogged = false; // a connection of an unknown local user (entering)
    size_t live = 0; // conns not cut
    Budget bodies, answers;
    // At most this many conns, live or cut and not yet closed by the
    // library (whose own limit is kept out of reach, see Http.cpp).
    size_t records = 0;
    uint64_t sequence = 0; // of Conn::age and Conn::idleOrder
    uint64_t loginsWaited = 0; // that waited for their turns (in all)
    // Requests are handled on their connections' threads, each in its
    // turn: at most limits.workers at once, half of them one client's
    // (HttpRequest::client), those that wait for their turns in their
    // clients' lines (see Turns::next). Logins to verify and the pieces of
    // long answers are made on threads of their own, each in a queue of its
    // own: a flood of logins costs no more than they are, and answers never
    // wait behind it; an answer under way is made on as its client takes
    // it, whatever the requests under way wait for (one of its own client's
    // may wait on a lock that the object manager's sender of this answer
    // holds until it is read on). The logins' is the handlers' own
    // (nextLogin), which decides whose turn it is; the pieces' wait by
    // client, as the requests do. Each answer has at most one piece waiting
    // or under way.
    enum Queue { Logins, Pieces };
    // A job: a request waiting for its turn (ex), or else one to run (the
    // next piece of a long answer).
    struct Job {
        std::function<void()> run;
        Exchange* ex = nullptr;
        int64_t deadline = 0; // a request's: past it, it is answered late (0: never)
    };
    // One client's jobs waiting, and how many of its jobs are under way.
    // A line is kept while it is idle, for the client's next job, until
    // the watch over deadlines next looks (see sweepLines): a client that
    // sends one request after another costs no allocation for each.
    struct Line {
        std::deque<Job> jobs;
        unsigned running = 0;
        // In the turns (the clients with jobs waiting, in the order they
        // came), while it has jobs waiting.
        Line *prev = nullptr, *next = nullptr;
        bool inTurns = false;
    };
    // The jobs of one queue, by client, and the clients' turns.
    struct Turns {
        std::map<std::string, Line> lines; // by client (HttpRequest::client)
        Line* first = nullptr;
        Line* last = nullptr;
        size_t waiting = 0;
        void post(const std::string& client, Job job);
        // The job to run next (false: none may run now): one of the client
        // with the fewest on threads, and the one whose jobs have waited
        // longest among those with as few, never of a client with most on
        // threads already. line: the client's, whose count of jobs under
        // way the job is in until it has run.
        bool next(Job& job, Line*& line, unsigned most);
        void join(Line* line);
        void leave(Line* line);
        void sweep(); // the idle lines go
        void clear();
    };
    Turns answerTurns, pieceTurns;
    unsigned handling = 0; // requests that have their turns
    // With limits.oneQueue: every request waiting for its turn in one
    // queue instead, taken in the order it came whatever its client holds.
    std::deque<Job> oneQueue;
    std::thread acceptor, watcher;
    std::vector<std::thread> workers;

    void log(const std::string& line)
    {
        if (handlers.log)
            handlers.log(line);
    }

    // ---- admission (HttpAdmission.cpp) ----
    void acceptLoop();
    void lookLoop();
    void enter(int fd, const sockaddr_storage& from, socklen_t length, const PeerOwner& owner);
    bool admit(int fd, const std::string& peer, const std::string& who);
    Conn* roomMaker();
    Conn* roomMakerAmong(const std::function<bool(const Conn*)>& among);
    // Stalled: read by the library and not answered; Silent: nothing
    // received; Unread: bytes the library has yet to read; Whole: a whole
    // TLS handshake record the library has yet to read.
    enum class Hello { Stalled, Silent, Unread, Whole, Answered };
    static Hello helloOf(int fd);
    void forget(Conn* c);
    void cut(Conn* c, int status, const std::string& why);
    void writeRaw(int fd, int status);
    static void onConnection(void* cls, MHD_Connection* mc, void** socketContext, MHD_ConnectionNotificationCode code);
    static Conn* connOf(MHD_Connection* mc);
    static void onTlsConnection(void* cls, MHD_Connection* mc, void** socketContext,
                                MHD_ConnectionNotificationCode code);

    // ---- deadlines (HttpDeadlines.cpp) ----
    void watchLoop();
    void watchAnswer(Conn* c, int64_t now);
    static void* onRequestLine(void* cls, const char* target, MHD_Connection* mc);

    // ---- work (HttpWork.cpp) ----
    enum class Turn { Taken, Late, Stopped };
    Turn takeTurn(Exchange* ex, std::unique_lock<std::mutex>& lock);
    // (Answers whom to wake once the lock is let go: the request handed
    // the turn, or none.)
    std::shared_ptr<std::condition_variable> endTurn(Exchange* ex);
    void withdraw(Exchange* ex);
    void queueAnswer(const std::string& client, Job job);
    unsigned turns() const;       // requests handled at once
    unsigned clientsTurns() const; // of one client
    bool nextAnswer(Job& job, Line*& line);
    void sweepLines();
    void handleLate(Exchange* ex);
    void workLoop(Queue queue);
    static MHD_Result onRequest(void* cls, MHD_Connection* mc, const char* url, const char* method,
                                const char* version, const char* data, size_t* size, void** requestContext);
    MHD_Result request(MHD_Connection* mc, const char* url, const char* method, const char* version,
                       const char* data, size_t* size, void** requestContext);
    static MHD_Result collect(void* cls, MHD_ValueKind, const char* key, const char* value);
    void lookAtTarget(Conn* c, const char* target);
    const char* charge(Exchange* ex, size_t capacity);
    void giveBack(Exchange* ex);
    static void receive(std::string& body, const char* data, size_t size, size_t capacity);
    void dropBody(Exchange* ex);
    int framing(Exchange* ex, std::string& why);
    void handle(Exchange* ex);
    static void onCompleted(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode);

    // ---- answers (HttpAnswers.cpp) ----
    MHD_Response* response(Exchange* ex, std::shared_ptr<Answer>& out);
    MHD_Result queue(MHD_Connection* mc, Exchange* ex, bool close);
    MHD_Result refuse(MHD_Connection* mc, Exchange* ex, int status, const std::string& why);
    MHD_Result refuseBody(MHD_Connection* mc, Exchange* ex, int status, const std::string& why);
    const char* room(Exchange* ex, size_t bytes);
    void hold(Answer& a, size_t bytes);
    void corkWhole(Conn* c, const Answer& a);
    static void uncork(Conn* c);
    static ssize_t read(void* cls, uint64_t, char* buf, size_t max);
    static void release(void* cls);
    void produce(const std::shared_ptr<Answer>& a);
};

} // namespace CimXml

#endif
