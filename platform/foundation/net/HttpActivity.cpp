// HttpActivity: see the header.
#include "platform/foundation/net/HttpActivity.h"

#include <memory>
#include <mutex>

namespace ovp {

namespace {

std::mutex& observerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HttpActivity::Observer>& currentObserver() {
    static std::shared_ptr<HttpActivity::Observer> observer;
    return observer;
}

}  // namespace

void HttpActivity::setObserver(Observer observer) {
    std::lock_guard lock(observerMutex());
    currentObserver() = observer ? std::make_shared<Observer>(std::move(observer)) : nullptr;
}

void HttpActivity::report(const Finished& finished) {
    std::shared_ptr<Observer> observer;
    {
        std::lock_guard lock(observerMutex());
        observer = currentObserver();
    }
    // Called outside the lock, so the observer may install another one.
    if (observer) (*observer)(finished);
}

}  // namespace ovp
