// Waiting in a test for work that other threads finish (file reads, HTTP, decoding): a turn of
// whatever delivers their results, then a look, until the condition holds. The wall-time limit
// only keeps a broken build from hanging; no test asserts on time.
#pragma once

#include <chrono>
#include <thread>

#include "platform/device/MainThreadQueue.hpp"

namespace test_support {

inline constexpr std::chrono::seconds POLL_LIMIT{30};

// Asks `done` and, while it does not hold, runs `turn`, a millisecond apart so that the workers
// get on: true once `done` holds, false when POLL_LIMIT has passed. `done` is asked before each
// turn, so it can stop the loop at a state that the next turn would change.
template <class Turn, class Done>
bool pollUntil(Turn&& turn, Done&& done) {
    const auto giveUp = std::chrono::steady_clock::now() + POLL_LIMIT;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        turn();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The completions of `queue` run until `done` holds.
template <class Done>
bool drainUntil(Done&& done, pf::MainThreadQueue& queue = pf::MainThreadQueue::instance()) {
    return pollUntil([&] { queue.drain(); }, done);
}

// Nothing queued and nothing under way.
inline bool queueIdle(pf::MainThreadQueue& queue = pf::MainThreadQueue::instance()) {
    return queue.pendingWork() == 0 && queue.size() == 0;
}

inline bool drainUntilIdle(pf::MainThreadQueue& queue = pf::MainThreadQueue::instance()) {
    return drainUntil([&] { return queueIdle(queue); }, queue);
}

}  // namespace test_support
