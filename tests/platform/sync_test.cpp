#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sync.h"

namespace {

using platform::Semaphore;

struct SemaphoreCloser {
    void operator()(Semaphore* s) const { platform::close_semaphore(s); }
};
using SemaphorePtr = std::unique_ptr<Semaphore, SemaphoreCloser>;

TEST(Semaphore, CountOneMaximumOneRefusesASecondRelease) {
    SemaphorePtr s(platform::create_semaphore(1, 1));
    ASSERT_TRUE(s);
    EXPECT_FALSE(platform::release_semaphore(s.get()));  // already full
    EXPECT_TRUE(platform::wait_semaphore(s.get()));
    EXPECT_TRUE(platform::release_semaphore(s.get()));
    EXPECT_FALSE(platform::release_semaphore(s.get()));
}

TEST(Semaphore, RefusesImpossibleCountsAndNull) {
    EXPECT_EQ(platform::create_semaphore(2, 1), nullptr);
    EXPECT_EQ(platform::create_semaphore(-1, 1), nullptr);
    EXPECT_EQ(platform::create_semaphore(0, 0), nullptr);
    EXPECT_FALSE(platform::wait_semaphore(nullptr));
    EXPECT_FALSE(platform::release_semaphore(nullptr));
    platform::close_semaphore(nullptr);
}

TEST(Semaphore, KeepsTwoThreadsOutOfTheSameSection) {
    SemaphorePtr s(platform::create_semaphore(1, 1));
    ASSERT_TRUE(s);
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(platform::wait_semaphore(s.get()));
            if (inside.fetch_add(1) != 0) overlap = true;
            inside.fetch_sub(1);
            ASSERT_TRUE(platform::release_semaphore(s.get()));
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_FALSE(overlap);
}

TEST(Semaphore, WaitBlocksUntilAReleaseFromAnotherThread) {
    SemaphorePtr s(platform::create_semaphore(0, 1));
    ASSERT_TRUE(s);
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        platform::wait_semaphore(s.get());
        passed = true;
    });
    EXPECT_FALSE(passed);
    EXPECT_TRUE(platform::release_semaphore(s.get()));
    waiter.join();
    EXPECT_TRUE(passed);
}

}  // namespace
