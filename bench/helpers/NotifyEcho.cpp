// notify_echo ROOT PING PONG: the other process of the cross-process notification round
// trip in bench_services. It observes PING on the device root ROOT and answers each one by
// posting PONG, prints "ready" once it observes, and ends when its standard input closes.
// The observer's callback runs on the observer's own thread; posting from there is safe.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/DarwinObserver.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: notify_echo ROOT PING PONG\n");
        return 2;
    }
    ovp::DeviceRoot::setRoot(argv[1]);
    const std::string pong = argv[3];
    auto observer = ovp::DarwinObserver::observe(
        {argv[2]}, [&pong](const std::string&) { ovp::DarwinNotifyCenter::center().postNotification(pong); });
    if (!observer) {
        std::fprintf(stderr, "notify_echo: %s\n", observer.error().description.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
