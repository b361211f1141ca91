// HttpActivity: what a host sees of the HTTP requests this process makes. Each finished hop of
// a request (its method and address, and the reply's status or the error) goes to the observer
// the host installed: a redirect is reported with its status, then the hop it leads to, so a
// POST answered by a redirect shows as that POST and the GET that followed. The web preview
// lists them beside the page. Nothing is kept here.
//
// Threads: report() runs the observer on the thread that finished the transfer (the session's
// transfer thread, or the caller's for a synchronous request); the observer must be safe there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovp {

class HttpActivity {
public:
    struct Finished {
        std::string method;
        std::string url;
        int64_t status = 0;  // 0 when no reply came
        std::string error;   // empty when a reply came
    };
    using Observer = std::function<void(const Finished&)>;

    // An empty observer removes it.
    static void setObserver(Observer observer);
    static void report(const Finished& finished);
};

}  // namespace ovp
