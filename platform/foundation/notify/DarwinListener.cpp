// The receiving thread of the Darwin notify transport.
#include "platform/foundation/notify/DarwinListener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/foundation/files/FileSystem.h"

namespace ovp {

struct DarwinListener::State {
    int socket = -1;
    int wakeup = -1;  // an eventfd; written once to stop the thread
    Handler handler;

    ~State() {
        if (socket >= 0) ::close(socket);
        if (wakeup >= 0) ::close(wakeup);
    }
};

Result<std::unique_ptr<DarwinListener>> DarwinListener::start(Handler handler) {
    auto folder = DarwinNotifyFolder::open();
    if (!folder) return folder.error();
    auto bound = (*folder)->bindSocket();
    if (!bound) return bound.error();
    auto state = std::make_shared<State>();
    state->socket = bound->descriptor;
    state->handler = std::move(handler);
    state->wakeup = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wakeup < 0) {
        int code = errno;
        (*folder)->removeSocket(bound->name);
        return FileSystem::posixError(code, "cannot start listening in", (*folder)->path());
    }
    return std::unique_ptr<DarwinListener>(new DarwinListener(std::move(*folder), bound->name, std::move(state)));
}

DarwinListener::DarwinListener(std::shared_ptr<DarwinNotifyFolder> folder, std::string socketName,
                               std::shared_ptr<State> state)
    : folder_(std::move(folder)), socketName_(std::move(socketName)), state_(std::move(state)) {
    thread_ = std::thread([state = state_] { listen(state); });
}

DarwinListener::~DarwinListener() {
    // Posters stop finding the socket first, then the thread ends.
    folder_->removeSocket(socketName_);
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(state_->wakeup, &one, sizeof one);
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // from inside the handler: the thread ends once it returns
    } else {
        thread_.join();
    }
}

void DarwinListener::listen(const std::shared_ptr<State>& state) {
    // A little more than the longest payload, so that a longer datagram shows as cut.
    char buffer[DarwinNotifyFolder::kMaxNameLength + 64];
    for (;;) {
        pollfd waiting[2] = {{state->socket, POLLIN, 0}, {state->wakeup, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waiting[1].revents) return;
        if (!(waiting[0].revents & POLLIN)) {
            if (waiting[0].revents & (POLLERR | POLLNVAL)) return;
            continue;
        }
        for (;;) {
            ssize_t size = ::recv(state->socket, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
            if (size < 0) {
                if (errno == EINTR) continue;
                break;  // drained (EAGAIN) or failed; poll again
            }
            if (static_cast<size_t>(size) > sizeof buffer) continue;  // cut short: not ours
            std::string name = DarwinNotifyFolder::decode(std::string_view(buffer, static_cast<size_t>(size)));
            if (!name.empty() && state->handler) state->handler(name);
            // Stop promptly even while datagrams keep coming.
            pollfd stopping{state->wakeup, POLLIN, 0};
            if (::poll(&stopping, 1, 0) > 0) return;
        }
    }
}

}  // namespace ovp
