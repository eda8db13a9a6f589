/*
 * Worker threads push completions into a mutex-guarded deque, and drain() takes the whole deque
 * out and runs it without the lock. The queue and its work tokens share ownership of one state,
 * while posters hold it weakly, so a token may outlive the queue and a late post finds either a
 * closed state or none. Pending work is counted by live tokens, separately from the queued items.
 * Closing is final: it empties the deque and makes each later push fail.
 */
#include "platform/device/MainThreadQueue.hpp"

#include <atomic>
#include <chrono>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>

namespace pf {
namespace {
// One hook for all queues, atomic because posting threads read it while another thread may set it.
std::atomic<void (*)()> g_wakeUp{nullptr};
}

struct MainThreadQueue::State {
    struct Item {
        std::function<void()> completion;
        WorkToken token;
    };

    mutable std::mutex mutex;
    std::deque<Item> items;
    bool closed = false;
    std::atomic<std::size_t> pending{0};

    bool push(std::function<void()> completion, WorkToken token) {
        bool queued = false;
        {
            std::lock_guard lock(mutex);
            if (!closed) {
                items.push_back({std::move(completion), std::move(token)});
                queued = true;
            }
        }
        if (queued) {
            // Called after the item is queued and the lock released, so the woken loop finds the
            // item and the hook may itself use the queue.
            if (auto wake = g_wakeUp.load(std::memory_order_acquire)) wake();
            return true;
        }
        // Refused: the completion and its token are released here, outside the lock.
        return false;
    }

    // Queued items hold tokens that hold this state, so shutting down must empty the queue.
    void shut() {
        // Declared outside the lock's scope, so the completions are destroyed after unlocking:
        // their destructors may post or release tokens, and a post under the lock would deadlock.
        std::deque<Item> dropped;
        {
            std::lock_guard lock(mutex);
            closed = true;
            dropped.swap(items);
        }
    }
};

MainThreadQueue::WorkToken::WorkToken(std::shared_ptr<State> state) : _state(std::move(state)) {
    _state->pending.fetch_add(1, std::memory_order_relaxed);
}

// The count does not change: the work passes to the new token, and the old one becomes inactive.
MainThreadQueue::WorkToken::WorkToken(WorkToken&& other) noexcept
    : _state(std::exchange(other._state, nullptr)) {}

MainThreadQueue::WorkToken& MainThreadQueue::WorkToken::operator=(WorkToken&& other) noexcept {
    if (this != &other) {
        release();
        _state = std::exchange(other._state, nullptr);
    }
    return *this;
}

MainThreadQueue::WorkToken::~WorkToken() {
    release();
}

// Does nothing on an inactive token, so an early release followed by the destructor counts down
// once.
void MainThreadQueue::WorkToken::release() {
    if (_state) {
        _state->pending.fetch_sub(1, std::memory_order_acq_rel);
        _state.reset();
    }
}

bool MainThreadQueue::Poster::post(std::function<void()> completion) const {
    return post(std::move(completion), WorkToken());
}

bool MainThreadQueue::Poster::post(std::function<void()> completion, WorkToken token) const {
    // Holds the state alive during the push, even if the queue is destroyed on another thread
    // meanwhile.
    auto state = _state.lock();
    if (!state) return false;
    return state->push(std::move(completion), std::move(token));
}

MainThreadQueue::MainThreadQueue() : _state(std::make_shared<State>()) {}

MainThreadQueue::~MainThreadQueue() {
    _state->shut();
}

MainThreadQueue& MainThreadQueue::instance() {
    static auto* queue = new MainThreadQueue();
    return *queue;
}

bool MainThreadQueue::post(std::function<void()> completion) {
    return _state->push(std::move(completion), WorkToken());
}

bool MainThreadQueue::post(std::function<void()> completion, WorkToken token) {
    return _state->push(std::move(completion), std::move(token));
}

MainThreadQueue::Poster MainThreadQueue::poster() const {
    return Poster(_state);
}

std::size_t MainThreadQueue::drain() {
    return drain(std::numeric_limits<double>::infinity());
}

std::size_t MainThreadQueue::drain(double budgetSeconds) {
    std::deque<State::Item> batch;
    {
        std::lock_guard lock(_state->mutex);
        // Taking everything at once lets completions post without deadlock, and what they post
        // lands in the emptied deque for the next drain.
        batch.swap(_state->items);
    }
    // What is left of the batch goes back in front of what was posted meanwhile.
    const auto keepRest = [&] {
        std::lock_guard lock(_state->mutex);
        // Closed by a completion or another thread: the rest is dropped with the batch instead of
        // going back.
        if (_state->closed) return;
        while (!batch.empty()) {
            // Moved from the back to keep the order: a rest of B, C before a newly posted D
            // becomes C, D and then B, C, D.
            _state->items.push_front(std::move(batch.back()));
            batch.pop_back();
        }
    };
    const bool timed = budgetSeconds < std::numeric_limits<double>::infinity();
    const auto start =
        timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    std::size_t ran = 0;
    while (!batch.empty()) {
        // Out of the batch before it runs, so a completion that throws is not put back and run
        // again.
        State::Item item = std::move(batch.front());
        batch.pop_front();
        try {
            if (item.completion) item.completion();
        } catch (...) {
            // Keep the rest for the next drain; the error itself is not ours to handle.
            keepRest();
            throw;
        }
        ++ran;
        // `item` goes here: the work counts as under way until its completion has run.
        if (timed && !batch.empty() &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                budgetSeconds) {
            // With a budget of 0.004 s and completions of 3 ms each, two run (3 ms, then 6 ms) and
            // the others wait.
            keepRest();
            break;
        }
    }
    return ran;
}

MainThreadQueue::WorkToken MainThreadQueue::beginWork() {
    return WorkToken(_state);
}

std::size_t MainThreadQueue::pendingWork() const {
    return _state->pending.load(std::memory_order_acquire);
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard lock(_state->mutex);
    return _state->items.size();
}

void MainThreadQueue::setWakeUp(void (*wakeUp)()) {
    g_wakeUp.store(wakeUp, std::memory_order_release);
}

void MainThreadQueue::close() {
    _state->shut();
}

bool MainThreadQueue::closed() const {
    std::lock_guard lock(_state->mutex);
    return _state->closed;
}

}  // namespace pf
