#pragma once
// Polls a condition until it holds or the time-out passes: the end-to-end tests never sleep
// a fixed time, they wait for what they expect to see.
#include <chrono>
#include <functional>

namespace qzr::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

// True as soon as cond() is true; false when it is still false after the time-out. A measurement
// that starts or stops on the condition looks more often than every 20 ms.
bool wait_until(const std::function<bool()>& cond,
                std::chrono::milliseconds timeout = kDefaultTimeout,
                std::chrono::milliseconds look = 20ms);

}  // namespace qzr::e2e
