#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/exception_guard.h"

namespace {

constexpr int kNoMemory = -2;
constexpr int kOther = -9;

// A library error type of its own, as cv::Exception is: derived from
// std::exception and carrying a message.
struct LibraryError : std::exception {
    std::string message = "a library's own failure";
    const char* what() const noexcept override { return message.c_str(); }
};

struct Thrown {
    const char* what;
    std::function<void()> raise;
    int expected;
};

TEST(ExceptionGuard, EveryKindOfThrowBecomesTheCallersCode) {
    // clang-format off
    const std::vector<Thrown> cases = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, kNoMemory},
        {"std::bad_array_new_length", [] { throw std::bad_array_new_length(); }, kNoMemory},
        {"a vector asked for more than it can hold",
         [] {
             std::vector<int> v;
             v.reserve(v.max_size() + 1);
         },
         kNoMemory},
        {"std::out_of_range from at()", [] { (void)std::vector<int>(3).at(3); }, kOther},
        {"std::system_error", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); }, kOther},
        {"a library's exception type", [] { throw LibraryError(); }, kOther},
        {"a thrown int", [] { throw 42; }, kOther},
    };
    // clang-format on
    for (const Thrown& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::guarded(kNoMemory, kOther,
                                    [&] {
                                        c.raise();
                                        return 0;
                                    }),
                  c.expected);
        EXPECT_EQ(platform::guarded(kOther,
                                    [&] {
                                        c.raise();
                                        return 0;
                                    }),
                  kOther);
    }
}

TEST(ExceptionGuard, PassesTheBodysResultThroughWhenNothingIsThrown) {
    EXPECT_EQ(platform::guarded(kNoMemory, kOther, [] { return 7; }), 7);
    EXPECT_EQ(platform::guarded(kOther, [] { return kNoMemory; }),
              kNoMemory);  // a code of the body's own
    int made = 5;
    EXPECT_EQ(platform::guarded<int*>(nullptr, [&] { return &made; }), &made);
    EXPECT_EQ(platform::guarded<int*>(nullptr, []() -> int* { throw std::bad_alloc(); }), nullptr);
}

TEST(ExceptionGuard, GuardedWithLetsAFailingCreationNameItsCodeAndWorksForVoidBodies) {
    int error = 0;
    const auto make = [&](bool fail) {
        return platform::guarded_with(
            [&]() -> int* {
                if (fail) throw std::bad_alloc();
                error = 0;
                return &error;
            },
            [&](platform::Failure failure) {
                error = failure == platform::Failure::kNoMemory ? kNoMemory : kOther;
                return nullptr;
            });
    };
    EXPECT_EQ(make(false), &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(make(true), nullptr);
    EXPECT_EQ(error, kNoMemory);

    platform::Failure seen = platform::Failure::kNoMemory;
    platform::guarded_with([] { throw LibraryError(); }, [&](platform::Failure failure) { seen = failure; });
    EXPECT_EQ(seen, platform::Failure::kOther);
}

}  // namespace
