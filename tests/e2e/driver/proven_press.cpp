#include "driver/proven_press.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "driver/input.h"

namespace qzr::e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSentinelId = 0x7E01;
constexpr int kMarkerId = 0x7E02;
// How long the system may take to handle one batch of input on a loaded machine before the
// press counts as not handled at all.
constexpr auto kHandlePatience = std::chrono::seconds(10);

// The first key of F13..F24 that this process can take with these modifiers, other than
// `besides`; 0 when all are held.
UINT free_silent_key(UINT modifiers, UINT besides, int id) {
  for (UINT vk = VK_F13; vk <= VK_F24; ++vk) {
    if (vk != besides && RegisterHotKey(nullptr, id, modifiers, vk)) return vk;
  }
  return 0;
}

// This thread's hotkey messages: only the presses' own hotkeys are ever registered on it.
void drain() {
  MSG m;
  while (PeekMessageW(&m, reinterpret_cast<HWND>(-1), WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
  }
}

// One press under way: its two hotkeys registered, the batch sent, the answers collected.
class Attempt {
 public:
  Attempt(UINT modifiers, UINT vk) {
    drain();
    sentinel_ = free_silent_key(modifiers, 0, kSentinelId);
    marker_ = free_silent_key(0, modifiers == 0 ? sentinel_ : 0, kMarkerId);
    const std::vector<WORD> mods = modifier_keys(modifiers);
    std::vector<INPUT> events;
    for (WORD m : mods) events.push_back(key_input(m, false));
    for (UINT k : {vk, sentinel_}) {
      if (k == 0) continue;
      events.push_back(key_input(static_cast<WORD>(k), false));
      events.push_back(key_input(static_cast<WORD>(k), true));
    }
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) events.push_back(key_input(*it, true));
    if (marker_) {
      events.push_back(key_input(static_cast<WORD>(marker_), false));
      events.push_back(key_input(static_cast<WORD>(marker_), true));
    }
    proof_.sent_at = GetTickCount();
    sent_ = Clock::now();
    send_inputs(events);
  }
  ~Attempt() {
    // Once the batch is handled (an effect can show before it is): a hotkey gone before its
    // key came would send that key to whatever window has the focus.
    const auto given_up = Clock::now() + std::chrono::seconds(2);
    while (!proof_.handled && Clock::now() < given_up) {
      Sleep(5);
      look();
    }
    if (sentinel_) UnregisterHotKey(nullptr, kSentinelId);
    if (marker_) UnregisterHotKey(nullptr, kMarkerId);
    drain();
  }
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;

  bool armed() const { return sentinel_ != 0 && marker_ != 0; }

  // Takes the answers that have come.
  void look() {
    MSG m;
    while (PeekMessageW(&m, reinterpret_cast<HWND>(-1), WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
      if (m.wParam == kSentinelId && !proof_.delivered) {
        proof_.delivered = true;
        proof_.delivered_at = GetTickCount();
        delivered_ = Clock::now();
      } else if (m.wParam == kMarkerId) {
        proof_.handled = true;
      }
    }
  }

  const PressProof& proof() const { return proof_; }
  Clock::duration since_sent() const { return Clock::now() - sent_; }
  Clock::duration since_delivered() const { return Clock::now() - delivered_; }

 private:
  UINT sentinel_ = 0, marker_ = 0;
  PressProof proof_;
  Clock::time_point sent_{}, delivered_{};
};

long ms(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

enum class Outcome { kTaken, kLost, kFailed };

std::string held_still(std::chrono::milliseconds quiet) {
  return quiet.count() > 0 ? " (then still for " + std::to_string(quiet.count()) + " ms)" : "";
}

// One attempt: waits for the effect, judged by the sentinel as the header describes.
// `quiet`: how long the effect holds still before it shows, on top of the bound.
Outcome attempt(UINT modifiers, UINT vk, const std::function<bool()>& effect, std::chrono::milliseconds bound,
                std::chrono::milliseconds quiet, int number, PressProof* proof) {
  const std::string key = hotkey_name(modifiers, vk);
  Attempt a(modifiers, vk);
  if (!a.armed()) {
    std::fprintf(stderr, "press %s: no free key of F13..F24 for its sentinel\n", key.c_str());
    return Outcome::kFailed;
  }
  for (;;) {
    a.look();
    if (effect()) {
      if (proof) *proof = a.proof();
      // Slow effects are worth seeing before they pass the bound on a loaded machine.
      if (a.since_sent() - quiet > bound / 2)
        std::fprintf(stderr, "press %s (%d): its effect came after %ld ms, of %ld\n", key.c_str(), number,
                     ms(a.since_sent() - quiet), static_cast<long>(bound.count()));
      return Outcome::kTaken;
    }
    const PressProof& p = a.proof();
    if (p.delivered && a.since_delivered() > bound + quiet) {
      std::fprintf(stderr, "press %s (%d): delivered (its sentinel arrived), but no effect within %ld ms%s\n",
                   key.c_str(), number, static_cast<long>(bound.count()), held_still(quiet).c_str());
      return Outcome::kFailed;
    }
    if (!p.delivered && p.handled && a.since_sent() > bound + quiet) {
      std::fprintf(stderr,
                   "press %s (%d): lost (the end marker arrived without the sentinel: a modifier "
                   "was dropped) and no effect within %ld ms%s; pressing again\n",
                   key.c_str(), number, static_cast<long>(bound.count()), held_still(quiet).c_str());
      return Outcome::kLost;
    }
    if (!p.handled && !p.delivered && a.since_sent() > kHandlePatience) {
      std::fprintf(stderr, "press %s (%d): the system handled none of the input in %ld ms\n",
                   key.c_str(), number, ms(a.since_sent()));
      return Outcome::kFailed;
    }
    Sleep(5);
  }
}

// press_until and press_until_settled: `quiet` is how long the effect must hold still once the
// press brought it about within `bound`.
bool press_with(UINT modifiers, UINT vk, const std::function<bool()>& effect, std::chrono::milliseconds bound,
                std::chrono::milliseconds quiet, PressProof* proof, int presses) {
  for (int n = 1; n <= presses; ++n) {
    switch (attempt(modifiers, vk, effect, bound, quiet, n, proof)) {
      case Outcome::kTaken: return true;
      case Outcome::kFailed: return false;
      case Outcome::kLost: break;
    }
  }
  std::fprintf(stderr, "press %s: all %d presses lost\n", hotkey_name(modifiers, vk).c_str(), presses);
  return false;
}

}  // namespace

std::string hotkey_name(UINT modifiers, UINT vk) {
  std::string name;
  if (modifiers & MOD_CONTROL) name += "Ctrl+";
  if (modifiers & MOD_SHIFT) name += "Shift+";
  if (modifiers & MOD_ALT) name += "Alt+";
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    name += static_cast<char>(vk);
  } else if (vk >= VK_F1 && vk <= VK_F24) {
    name += "F" + std::to_string(vk - VK_F1 + 1);
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "vk%02X", vk);
    name += code;
  }
  return name;
}

bool press_until(UINT modifiers, UINT vk, const std::function<bool()>& effect,
                 std::chrono::milliseconds bound, PressProof* proof, int presses) {
  return press_with(modifiers, vk, effect, bound, std::chrono::milliseconds(0), proof, presses);
}

bool press_until_settled(UINT modifiers, UINT vk, const std::function<size_t()>& count,
                         std::chrono::milliseconds bound, std::chrono::milliseconds quiet,
                         PressProof* proof, int presses) {
  std::optional<size_t> last;
  Clock::time_point changed{};
  const auto settled = [&] {
    const size_t now = count();
    if (!last || *last != now) {
      last = now;
      changed = Clock::now();
    }
    return Clock::now() - changed >= quiet;
  };
  return press_with(modifiers, vk, settled, bound, quiet, proof, presses);
}

bool press_delivered(UINT modifiers, UINT vk, PressProof* proof, int presses) {
  for (int n = 1; n <= presses; ++n) {
    Attempt a(modifiers, vk);
    if (!a.armed()) {
      std::fprintf(stderr, "press %s: no free key of F13..F24 for its sentinel\n",
                   hotkey_name(modifiers, vk).c_str());
      return false;
    }
    while (!a.proof().handled && a.since_sent() < kHandlePatience) {
      Sleep(5);
      a.look();
    }
    if (proof) *proof = a.proof();
    if (a.proof().delivered) return true;
    std::fprintf(stderr, "press %s (%d): %s; pressing again\n", hotkey_name(modifiers, vk).c_str(), n,
                 a.proof().handled ? "lost (the end marker arrived without the sentinel)"
                                   : "the system handled none of the input");
  }
  return false;
}

}  // namespace qzr::e2e
