// DarwinListener: one process's (or one observer's) receiving end of the Darwin notify
// transport: a socket bound in the device root's notification folder and a thread that
// hands every name that arrives to a handler, one at a time, on that thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/notify/DarwinNotifyFolder.h"
#include "platform/foundation/Error.h"

namespace ovp {

class DarwinListener {
public:
    using Handler = std::function<void(const std::string& name)>;

    // Binds a socket in the current device root's folder and starts the thread. Once
    // this returns, every later post on that root reaches the handler.
    static Result<std::unique_ptr<DarwinListener>> start(Handler handler);

    // Stops the thread (waiting for a running handler, unless called from the handler
    // itself) and removes the socket.
    ~DarwinListener();
    DarwinListener(const DarwinListener&) = delete;
    DarwinListener& operator=(const DarwinListener&) = delete;

    const std::shared_ptr<DarwinNotifyFolder>& folder() const { return folder_; }
    const std::string& socketName() const { return socketName_; }

private:
    struct State;
    DarwinListener(std::shared_ptr<DarwinNotifyFolder> folder, std::string socketName, std::shared_ptr<State> state);
    static void listen(const std::shared_ptr<State>& state);

    std::shared_ptr<DarwinNotifyFolder> folder_;
    std::string socketName_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace ovp
