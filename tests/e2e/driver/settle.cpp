#include "driver/settle.h"

#include <cstdlib>

#include "driver/input.h"

namespace qzr::e2e {

namespace {
constexpr auto kLook = std::chrono::milliseconds(10);
// Longer than the 100 ms after which Wine reports the X server's pointer instead of its own.
constexpr auto kRest = std::chrono::milliseconds(150);
}

bool wait_settled(const std::function<size_t()>& probe, std::chrono::milliseconds quiet_for,
                  std::chrono::milliseconds timeout, const std::function<bool()>& give_up) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + timeout;
  size_t last = probe();
  auto since = clock::now();
  while (clock::now() < deadline) {
    Sleep(static_cast<DWORD>(kLook.count()));
    const size_t now = probe();
    if (now != last) {
      last = now;
      since = clock::now();
    } else if (clock::now() - since >= quiet_for) {
      return true;
    }
    if (give_up && give_up()) return false;
  }
  return false;
}

bool holds_for(const std::function<bool()>& cond, std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    if (!cond()) return false;
    Sleep(static_cast<DWORD>(kLook.count()));
  }
  return cond();
}

POINT move_pointer_settled(POINT to) {
  POINT at{};
  auto near_target = [&] {
    GetCursorPos(&at);
    return std::abs(at.x - to.x) <= 1 && std::abs(at.y - to.y) <= 1;
  };
  // As in place_pointer: a move that Wine takes back for good is made again.
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  do {
    move_pointer(to);
    if (wait_until([&] { return near_target() && holds_for(near_target, kRest); },
                   std::chrono::seconds(2)))
      break;
  } while (std::chrono::steady_clock::now() < deadline);
  return at;
}

bool pointer_rests_at(POINT to) {
  auto there = [&] {
    POINT at{};
    GetCursorPos(&at);
    return at.x == to.x && at.y == to.y;
  };
  return wait_until([&] { return there() && holds_for(there, kRest); });
}

void put_pointer(POINT to) {
  move_pointer({to.x + 2, to.y + 2});
  SetCursorPos(to.x, to.y);
}

bool place_pointer(POINT to) {
  // On a loaded machine Wine now and then takes the pointer back for good (the X server's late
  // report wins): place it again rather than wait for a rest that never comes.
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  auto there = [&] {
    POINT at{};
    GetCursorPos(&at);
    return at.x == to.x && at.y == to.y;
  };
  // The first try is a plain SetCursorPos: a recording running meanwhile must not catch the
  // injected move's point beside `to`.
  SetCursorPos(to.x, to.y);
  do {
    if (wait_until([&] { return there() && holds_for(there, kRest); }, std::chrono::seconds(2)))
      return true;
    put_pointer(to);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace qzr::e2e
