/*
 * Checks a queue that takes completions from several threads and runs them on the thread that
 * calls drain. A completion may carry a work token, and pendingWork counts the tokens still held,
 * so work under way can be told from an empty queue. A drain runs what was queued when it began
 * and returns how many ran; what those completions post waits for the next one. A time limit, a
 * throw, close and the queue's own end each decide differently what becomes of the rest.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/MainThreadQueue.hpp"

using pf::MainThreadQueue;

TEST(MainThreadQueue, DrainRunsInPostingOrderAndDefersWhatCompletionsPost) {
    MainThreadQueue queue;
    std::string trace;
    queue.post([&] { trace += "a"; });
    queue.post([&] {
        trace += "b";
        queue.post([&] { trace += "d"; });
    });
    queue.post([&] { trace += "c"; });

    EXPECT_EQ(trace, "");
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(trace, "abc");
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(trace, "abcd");
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueue, ADrainOutOfTimeLeavesTheRestFirstInLineWithTheirWorkStillCounted) {
    MainThreadQueue queue;
    std::string trace;
    queue.post([&] {
        trace += "a";
        queue.post([&] { trace += "d"; });
    });
    // The token travels with the completion, so its work stays counted through a drain that stops
    // before reaching it.
    queue.post([&] { trace += "b"; }, queue.beginWork());
    queue.post([&] { trace += "c"; });

    // No time at all: one completion per drain, the batch's rest before what came meanwhile.
    EXPECT_EQ(queue.drain(0.0), 1u);
    EXPECT_EQ(trace, "a");
    // The three are b and c, left from the batch, and d, which a posted while it ran. d entered
    // after them, so the final trace is abcd and not adbc.
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.pendingWork(), 1u);
    EXPECT_EQ(queue.drain(0.0), 1u);
    EXPECT_EQ(queue.pendingWork(), 0u);
    // Time enough: the rest at once.
    EXPECT_EQ(queue.drain(60.0), 2u);
    EXPECT_EQ(trace, "abcd");
    EXPECT_EQ(queue.drain(0.0), 0u);
}

TEST(MainThreadQueue, PostsFromManyThreadsAllArriveInEachThreadsOrder) {
    MainThreadQueue queue;
    constexpr int threads = 8;
    constexpr int perThread = 500;
    // Only completions write here, and they run on the draining thread, so the lists need no lock.
    std::vector<std::vector<int>> seen(threads);
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            // Half through a Poster, as workers do, half through the queue itself.
            auto poster = queue.poster();
            for (int i = 0; i < perThread; ++i) {
                // t and i are copied because both have moved on by the time the completion runs.
                auto record = [&seen, t, i] { seen[t].push_back(i); };
                if (i % 2) {
                    poster.post(record);
                } else {
                    queue.post(record);
                }
            }
        });
    }
    // Draining while the posters run, as the app loop does.
    std::size_t ran = 0;
    while (ran < threads * perThread) ran += queue.drain();
    // All 4000 completions have run by now, but a thread must still be joined before its
    // std::thread is destroyed, or the program terminates.
    for (auto& p : posters) p.join();

    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(perThread));
        for (int i = 0; i < perThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST(MainThreadQueue, WorkCountsUntilItsCompletionHasRun) {
    MainThreadQueue queue;
    EXPECT_EQ(queue.pendingWork(), 0u);
    {
        auto a = queue.beginWork();
        auto b = queue.beginWork();
        EXPECT_EQ(queue.pendingWork(), 2u);
        MainThreadQueue::WorkToken moved = std::move(a);
        // The moved-from token gives up its claim; otherwise one piece of work would be released
        // twice.
        EXPECT_FALSE(a.active());
        EXPECT_EQ(queue.pendingWork(), 2u);
        moved = std::move(b);  // releases the one `moved` held
        EXPECT_EQ(queue.pendingWork(), 1u);
    }
    EXPECT_EQ(queue.pendingWork(), 0u);

    // A value the count cannot reach here, so the later check also proves that the completion ran.
    std::size_t pendingInside = 99;
    // The token is begun before the thread starts, so there is no gap in which the work goes
    // uncounted. The lambda is mutable because the token is moved out of its capture.
    std::thread worker([&, token = queue.beginWork()]() mutable {
        queue.poster().post([&] { pendingInside = queue.pendingWork(); }, std::move(token));
    });
    worker.join();
    EXPECT_EQ(queue.pendingWork(), 1u);  // posted, not yet run
    queue.drain();
    EXPECT_EQ(pendingInside, 1u);  // still under way while its completion runs
    EXPECT_EQ(queue.pendingWork(), 0u);
}

TEST(MainThreadQueue, CloseDropsQueuedAndLaterPostsAndReleasesTheirWork) {
    MainThreadQueue queue;
    int ran = 0;
    queue.post([&] { ++ran; }, queue.beginWork());
    queue.close();
    EXPECT_TRUE(queue.closed());
    EXPECT_EQ(queue.pendingWork(), 0u);
    // A refused post still consumes its token, which brings the count back to zero.
    EXPECT_FALSE(queue.post([&] { ++ran; }, queue.beginWork()));
    EXPECT_FALSE(queue.poster().post([&] { ++ran; }));
    EXPECT_EQ(queue.pendingWork(), 0u);
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_EQ(ran, 0);
}

TEST(MainThreadQueue, PosterOutlivingItsQueueDropsPosts) {
    // Declared outside the block so that both outlive the queue they come from.
    MainThreadQueue::Poster poster;
    MainThreadQueue::WorkToken token;
    {
        MainThreadQueue queue;
        poster = queue.poster();
        token = queue.beginWork();
        queue.post([] {}, queue.beginWork());  // dies queued with its queue
    }
    EXPECT_FALSE(poster.post([] { FAIL() << "ran after its queue died"; }, std::move(token)));
}

TEST(MainThreadQueue, ACompletionThatThrowsLeavesTheRestForTheNextDrain) {
    MainThreadQueue queue;
    std::string trace;
    queue.post([&] { trace += "a"; });
    queue.post([] { throw std::logic_error("boom"); });
    queue.post([&] { trace += "c"; }, queue.beginWork());
    // The throwing completion is used up: the next drain runs only c and returns 1.
    EXPECT_THROW(queue.drain(), std::logic_error);
    EXPECT_EQ(trace, "a");
    EXPECT_EQ(queue.pendingWork(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(trace, "ac");
    EXPECT_EQ(queue.pendingWork(), 0u);
}
