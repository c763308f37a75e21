// The one place where an exception is stopped before it reaches a caller
// that cannot take it: every exported function and every entry that a
// host calls runs its work through guarded(), which turns whatever was
// thrown into the result the caller expects on failure.
//
// Running out of memory (std::bad_alloc, and std::length_error, which a
// container throws for a size it can never hold) is told apart from every
// other failure (std::exception and its kin, such as cv::Exception, or
// anything else that was thrown). The error path allocates nothing and
// reads no message.
//
// Header-only, so that every library can use it, also those that link no
// other shared piece.
//
//   return platform::guarded(LATTIX_NO_MEMORY, LATTIX_FAILED, [&] { return read(...); });
//   return platform::guarded<Instance*>(nullptr, [&] { return make(...); });
//   // an out-parameter that names the failure:
//   return platform::guarded_with([&] { return make(..., error); },
//                                 [&](platform::Failure) { *error = E_MEMORY; return nullptr; });
#pragma once

#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

// What stopped the body.
enum class Failure {
    kNoMemory,  // std::bad_alloc or std::length_error
    kOther,     // anything else
};

// Runs body() and returns its result; when it throws, returns
// on_failure(Failure) instead (which must not throw itself).
template <typename Body, typename OnFailure>
std::invoke_result_t<Body> guarded_with(Body&& body, OnFailure&& on_failure) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        return std::forward<OnFailure>(on_failure)(Failure::kNoMemory);
    } catch (const std::length_error&) {
        return std::forward<OnFailure>(on_failure)(Failure::kNoMemory);
    } catch (...) {
        return std::forward<OnFailure>(on_failure)(Failure::kOther);
    }
}

// Runs body() and returns its result, or on_no_memory / on_other when it
// throws.
template <typename Result, typename Body>
Result guarded(Result on_no_memory, Result on_other, Body&& body) noexcept {
    return guarded_with(
        [&]() -> Result { return std::forward<Body>(body)(); },
        [&](Failure failure) -> Result { return failure == Failure::kNoMemory ? on_no_memory : on_other; });
}

// Runs body() and returns its result, or on_failure when it throws anything.
template <typename Result, typename Body>
Result guarded(Result on_failure, Body&& body) noexcept {
    return guarded<Result>(on_failure, on_failure, std::forward<Body>(body));
}

}  // namespace platform
