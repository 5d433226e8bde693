// One call of a simulated device held where it is made, its caller waiting
// inside it, so that a test can keep a worker inside what it does under its
// locks and see what arrives meanwhile. The device calls pass() first in
// each call it offers to hold, with no lock of its own held.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Sim {

class CallHold {
public:
    // The next call to pass() is held.
    void arm()
    {
        std::lock_guard<std::mutex> lock(_m);
        _state = State::Armed;
        _armed.store(true, std::memory_order_release);
    }

    // Waits until a call is held: false after 60 s of the system's time.
    bool held()
    {
        std::unique_lock<std::mutex> lock(_m);
        return _cond.wait_for(lock, std::chrono::seconds(60), [this] { return _state == State::Held; });
    }

    // Lets the held call go on (or disarms one not yet made).
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(_m);
            _state = State::None;
            _armed.store(false, std::memory_order_relaxed);
        }
        _cond.notify_all();
    }

    // Waits here while this is the call to hold; a held call goes on by
    // itself after 120 s, so a test that fails before release() ends.
    // (A call made while nothing is armed passes with no lock taken: one
    // armed before the call was made is seen.)
    void pass()
    {
        if (!_armed.load(std::memory_order_acquire))
            return;
        std::unique_lock<std::mutex> lock(_m);
        if (_state != State::Armed)
            return;
        _armed.store(false, std::memory_order_relaxed);
        _state = State::Held;
        _cond.notify_all();
        _cond.wait_for(lock, std::chrono::seconds(120), [this] { return _state != State::Held; });
        _state = State::None;
    }

private:
    enum class State { None, Armed, Held };
    std::mutex _m;
    std::condition_variable _cond;
    State _state = State::None;
    std::atomic<bool> _armed{false}; // _state is Armed
};

} // namespace Sim
