// The main-thread completion queue: worker threads post their results here and the app loop
// runs them between frames, so everything the app sees happens on its one thread. It also
// counts asynchronous work under way, which the driver's `settle` waits on.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace pf {

class MainThreadQueue {
    struct State;

public:
    // Marks one piece of asynchronous work as under way for as long as it lives. Hand it to
    // `post` with the work's completion so that it is released only after the completion ran.
    class WorkToken {
    public:
        WorkToken() = default;
        WorkToken(WorkToken&& other) noexcept;
        WorkToken& operator=(WorkToken&& other) noexcept;
        WorkToken(const WorkToken&) = delete;
        WorkToken& operator=(const WorkToken&) = delete;
        ~WorkToken();

        bool active() const { return _state != nullptr; }
        void release();

    private:
        friend class MainThreadQueue;
        explicit WorkToken(std::shared_ptr<State> state);
        std::shared_ptr<State> _state;
    };

    // What a worker thread keeps instead of a reference to the queue: posting through it is
    // safe from any thread, and is dropped once the queue is closed or gone.
    class Poster {
    public:
        Poster() = default;
        bool post(std::function<void()> completion) const;
        bool post(std::function<void()> completion, WorkToken token) const;

    private:
        friend class MainThreadQueue;
        explicit Poster(std::weak_ptr<State> state) : _state(std::move(state)) {}
        std::weak_ptr<State> _state;
    };

    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The app's queue, drained by the app loop. It is never destroyed, so workers still
    // running while the program exits cannot reach a dead queue.
    static MainThreadQueue& instance();

    // Any thread. Returns false (and drops the completion) once the queue is closed.
    bool post(std::function<void()> completion);
    bool post(std::function<void()> completion, WorkToken token);
    Poster poster() const;

    // Main thread. Runs the completions queued before the call, in posting order; those they
    // post run on the next drain. Returns how many ran.
    std::size_t drain();
    // The same, stopping once `budgetSeconds` have gone by (after one completion at least):
    // the rest stay first in line for the next drain. A loop that draws gives each turn only
    // a part of a frame for completions, so that several arriving together (a file read, a
    // picture decoded, a download) do not make one long frame.
    std::size_t drain(double budgetSeconds);

    WorkToken beginWork();
    std::size_t pendingWork() const;
    // Completions waiting for the next drain.
    std::size_t size() const;

    // Called from the posting thread after each accepted post to any queue, so that a loop
    // asleep waiting for input wakes for the completion too; nullptr for none. Must be safe
    // on any thread.
    static void setWakeUp(void (*wakeUp)());

    // Shutdown: drops what is queued and refuses every later post.
    void close();
    bool closed() const;

private:
    std::shared_ptr<State> _state;
};

}  // namespace pf
