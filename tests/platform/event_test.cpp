#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/event.h"

namespace {

TEST(Event, SetIsSeenOnceByTheNextCheck) {
    void* event = platform::create_event();
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(platform::take_event(event));
    EXPECT_TRUE(platform::set_event(event));
    EXPECT_TRUE(platform::set_event(event));
    EXPECT_TRUE(platform::take_event(event));
    EXPECT_FALSE(platform::take_event(event));  // the check reset it
    platform::close_event(event);
}

TEST(Event, NullHandleIsRefused) {
    EXPECT_FALSE(platform::set_event(nullptr));
    EXPECT_FALSE(platform::take_event(nullptr));
    platform::close_event(nullptr);
}

}  // namespace

namespace {

// With standard input closed, the next descriptor is 0, which must not be
// handed out as the null handle.
TEST(Event, WorksWhenDescriptorZeroIsFree) {
    const int saved = ::dup(0);  // -1 when standard input is closed already
    if (saved >= 0) ::close(0);
    void* event = platform::create_event();
    if (saved >= 0) {
        ::dup2(saved, 0);
        ::close(saved);
    }
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(platform::set_event(event));
    EXPECT_TRUE(platform::take_event(event));
    platform::close_event(event);
}

}  // namespace
