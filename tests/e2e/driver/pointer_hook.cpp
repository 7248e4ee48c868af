/*
 * Records the desktop's mouse events on a thread that installs a low-level hook and pumps messages
 * for it. proc appends each event to the log under a lock, and events, moves and count read it
 * from other threads. The constructor returns once the hook is in place; the destructor ends the
 * message loop with WM_QUIT and joins.
 */
#include "driver/pointer_hook.h"

#include <algorithm>
#include <future>
#include <stdexcept>

namespace qzr::e2e {

namespace {
// The hook procedure is a plain function: it finds its log here. One hook at a time.
PointerHook* g_hook = nullptr;
std::mutex g_hook_mutex;
}  // namespace

PointerHook::PointerHook() {
  std::promise<bool> installed;
  auto ready = installed.get_future();
  thread_ = std::thread([this, &installed] { run(installed); });
  // Waiting here keeps the local promise alive while the thread uses it, and ensures thread_id_ is
  // set before the destructor needs it. The join must precede the throw, as destroying a joinable
  // thread ends the program.
  if (!ready.get()) {
    thread_.join();
    throw std::runtime_error("cannot install the low-level mouse hook");
  }
}

PointerHook::~PointerHook() {
  PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
  thread_.join();
}

void PointerHook::run(std::promise<bool>& installed) {
  thread_id_ = GetCurrentThreadId();
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue, for the WM_QUIT to come
  {
    std::lock_guard lock(g_hook_mutex);
    g_hook = this;
  }
  HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, proc, GetModuleHandleW(nullptr), 0);
  installed.set_value(hook != nullptr);
  if (hook) {
    // The system calls the hook through this thread's messages.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnhookWindowsHookEx(hook);
  }
  std::lock_guard lock(g_hook_mutex);
  // A newer hook may have put itself here meanwhile, and it must keep receiving events.
  if (g_hook == this) g_hook = nullptr;
}

LRESULT CALLBACK PointerHook::proc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* e = reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam);
    std::lock_guard lock(g_hook_mutex);
    if (g_hook) {
      // g_hook_mutex is taken before mutex_; code that needs both has to keep that order.
      std::lock_guard log(g_hook->mutex_);
      g_hook->events_.push_back({static_cast<UINT>(wparam), e->pt, e->time});
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

std::vector<HookEvent> PointerHook::events() const {
  std::vector<HookEvent> out;
  {
    std::lock_guard lock(mutex_);
    out = events_;
  }
  // Tick differences, so that a wrap of the counter keeps the order.
  const DWORD base = out.empty() ? 0 : out.front().time;
  std::stable_sort(out.begin(), out.end(), [base](const HookEvent& a, const HookEvent& b) {
    return static_cast<int32_t>(a.time - base) < static_cast<int32_t>(b.time - base);
  });
  return out;
}

std::vector<HookEvent> PointerHook::moves() const {
  std::vector<HookEvent> out = events();
  std::erase_if(out, [](const HookEvent& e) { return e.message != WM_MOUSEMOVE; });
  return out;
}

size_t PointerHook::count() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void PointerHook::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

size_t reached(const std::vector<HookEvent>& moves, const std::vector<POINT>& path, std::vector<DWORD>* times) {
  // Matches path as an ordered subsequence: for path A, B, C the moves A, X, B, A give 2. times
  // gains one entry per matched point and is not cleared first.
  size_t next = 0;
  for (const auto& m : moves) {
    if (next < path.size() && xy(m.at) == xy(path[next])) {
      if (times) times->push_back(m.time);
      ++next;
    }
  }
  return next;
}

}  // namespace qzr::e2e
