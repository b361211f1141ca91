// LockedSettings: the settings half of a formatter that builds its ICU engine lazily from
// them (DateFormatter, NumberFormatter). Reads and writes of a setting take the formatter's
// lock, and a write drops the engine, so the next use builds one from the new settings; the
// formatter's own work takes the same lock and reaches the engine through engine(). Safe from
// any thread, as the formatters are.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace ovp {

template <typename Engine>
class LockedSettings {
public:
    // A setting's value, read under the lock.
    template <typename T>
    T read(const T& setting) const {
        std::lock_guard lock(mutex_);
        return setting;
    }
    // Changes settings under the lock; the engine goes.
    template <typename Apply>
    void change(Apply&& apply) {
        std::lock_guard lock(mutex_);
        std::forward<Apply>(apply)();
        engine_.reset();
    }
    template <typename T, typename V>
    void set(T& setting, V&& value) {
        change([&] { setting = std::forward<V>(value); });
    }

    std::mutex& mutex() const { return mutex_; }
    // The engine, or null until built; only under the lock.
    std::unique_ptr<Engine>& engine() const { return engine_; }

private:
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Engine> engine_;
};

}  // namespace ovp
