#include "driver/proven_press.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "driver/input.h"
#include "driver/press_judge.h"

namespace qzr::e2e {

namespace {

using Clock = std::chrono::steady_clock;
// An effect and when it happened: its own time where it carries one, else when it was seen.
using TimedEffect = std::function<std::optional<DWORD>()>;

constexpr int kSentinelId = 0x7E01;
constexpr int kMarkerId = 0x7E02;
// The sentinels' key: one that types nothing and that the recorder leaves out of a script
// without letting go of the modifiers it holds back, so a recording keeps none of it.
constexpr UINT kSentinelKey = 0xFF;

// The first key of F13..F24 that this process can take without modifiers, other than
// `besides`; 0 when all are held.
UINT free_marker_key(UINT besides) {
  for (UINT vk = VK_F13; vk <= VK_F24; ++vk) {
    if (vk != besides && RegisterHotKey(nullptr, kMarkerId, 0, vk)) return vk;
  }
  return 0;
}

// This thread's hotkey messages: only the presses' own hotkeys are ever registered on it.
void drain() {
  MSG m;
  while (PeekMessageW(&m, reinterpret_cast<HWND>(-1), WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
  }
}

// One press under way: its hotkeys registered, the batch sent, the answers given to its judge.
class Attempt {
 public:
  Attempt(UINT modifiers, UINT vk, const PressRules& rules) : judge_(rules, GetTickCount()) {
    drain();
    sentinel_ = RegisterHotKey(nullptr, kSentinelId, modifiers, kSentinelKey) != 0;
    marker_ = free_marker_key(vk);
    const std::vector<WORD> mods = modifier_keys(modifiers);
    std::vector<INPUT> events;
    for (WORD m : mods) events.push_back(key_input(m, false));
    // The key between two sentinels in one hold of the modifiers.
    for (UINT k : {kSentinelKey, vk, kSentinelKey}) {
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
    while (!judge_.handled() && Clock::now() < given_up) {
      Sleep(5);
      look();
    }
    if (sentinel_) UnregisterHotKey(nullptr, kSentinelId);
    if (marker_) UnregisterHotKey(nullptr, kMarkerId);
    drain();
  }
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;

  bool armed() const { return sentinel_ && marker_ != 0; }

  // Takes the answers that have come, each at the time the system posted it.
  void look() {
    MSG m;
    while (PeekMessageW(&m, reinterpret_cast<HWND>(-1), WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
      if (m.wParam == kSentinelId) {
        judge_.sentinel(m.time ? m.time : GetTickCount());
      } else if (m.wParam == kMarkerId) {
        judge_.marker();
      }
    }
  }

  // Looks for the answers and the effect; what is known now.
  Verdict step(const TimedEffect& effect) {
    look();
    if (!seen_) {
      if (const std::optional<DWORD> at = effect()) {
        seen_ = true;
        judge_.effect(*at);
        // Answers posted while the effect was looked at come before it.
        look();
      }
    }
    return judge_.decide(GetTickCount());
  }

  const PressJudge& judge() const { return judge_; }
  const PressProof& proof() {
    proof_.handled = judge_.handled();
    proof_.delivered = judge_.sentinels() == 2;
    proof_.delivered_at = judge_.delivered_at().value_or(0);
    return proof_;
  }
  Clock::duration since_sent() const { return Clock::now() - sent_; }

 private:
  PressJudge judge_;
  bool sentinel_ = false;
  UINT marker_ = 0;
  bool seen_ = false;
  PressProof proof_;
  Clock::time_point sent_{};
};

bool arm(Attempt& a, UINT modifiers, UINT vk) {
  if (a.armed()) return true;
  std::fprintf(stderr, "press %s: its sentinel or end marker could not be registered\n", hotkey_name(modifiers, vk).c_str());
  return false;
}

// One attempt: waits for the effect, judged as the header describes.
Verdict attempt(UINT modifiers, UINT vk, const TimedEffect& effect, const PressRules& rules, int number,
                PressProof* proof) {
  const std::string key = hotkey_name(modifiers, vk);
  Attempt a(modifiers, vk, rules);
  if (!arm(a, modifiers, vk)) return Verdict::kFailed;
  for (;;) {
    const Verdict v = a.step(effect);
    if (v != Verdict::kWaiting) {
      if (proof) *proof = a.proof();
      // A slow effect is worth seeing before it passes the bound on a loaded machine.
      if (!a.judge().reason().empty())
        std::fprintf(stderr, "press %s (%d): %s\n", key.c_str(), number, a.judge().reason().c_str());
      return v;
    }
    Sleep(5);
  }
}

// press_until and press_until_settled: the effect with its time, judged by `rules`.
bool press_with(UINT modifiers, UINT vk, const TimedEffect& effect, PressRules rules, PressProof* proof,
                int presses) {
  for (int n = 1; n <= presses; ++n) {
    rules.after_lost_press = n > 1;
    switch (attempt(modifiers, vk, effect, rules, n, proof)) {
      case Verdict::kTaken: return true;
      case Verdict::kLost: break;
      case Verdict::kFailed:
      case Verdict::kWaiting: return false;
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
  // Judged by when it was first seen: the end of the look that saw it.
  const TimedEffect seen = [&]() -> std::optional<DWORD> {
    if (!effect()) return std::nullopt;
    return GetTickCount();
  };
  return press_with(modifiers, vk, seen, {.bound_ms = static_cast<uint32_t>(bound.count())}, proof, presses);
}

bool press_until_settled(UINT modifiers, UINT vk, const std::function<size_t()>& count,
                         std::chrono::milliseconds bound, std::chrono::milliseconds quiet,
                         PressProof* proof, int presses) {
  std::optional<size_t> last;
  DWORD changed = 0;
  // The stillness began at the look that last saw the count change.
  const TimedEffect settled = [&]() -> std::optional<DWORD> {
    const size_t now = count();
    const DWORD at = GetTickCount();
    if (!last || *last != now) {
      last = now;
      changed = at;
    }
    if (at - changed < static_cast<DWORD>(quiet.count())) return std::nullopt;
    return changed;
  };
  return press_with(modifiers, vk, settled,
                    {.bound_ms = static_cast<uint32_t>(bound.count()), .quiet_ms = static_cast<uint32_t>(quiet.count())},
                    proof, presses);
}

bool press_delivered(UINT modifiers, UINT vk, PressProof* proof, int presses) {
  const PressRules rules;
  for (int n = 1; n <= presses; ++n) {
    Attempt a(modifiers, vk, rules);
    if (!arm(a, modifiers, vk)) return false;
    while (!a.judge().handled() && a.since_sent() < std::chrono::milliseconds(rules.handle_patience_ms)) {
      Sleep(5);
      a.look();
    }
    if (proof) *proof = a.proof();
    const std::string key = hotkey_name(modifiers, vk);
    if (a.judge().sentinels() == 2) return true;
    if (a.judge().sentinels() == 1) {
      // Pressed again, a key that did come would come twice.
      std::fprintf(stderr, "press %s (%d): only one of its sentinels arrived: whether the key came is unknown\n",
                   key.c_str(), n);
      return false;
    }
    std::fprintf(stderr, "press %s (%d): %s; pressing again\n", key.c_str(), n,
                 a.judge().handled() ? "lost (the end marker arrived without its sentinels)"
                                     : "the system handled none of the input");
  }
  return false;
}

}  // namespace qzr::e2e
