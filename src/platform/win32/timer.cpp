// Window timers: WM_TIMER of the form, handed to the timer object by its identifier.
#include <windows.h>

#include "platform/win32/form.h"

namespace qzr::win32 {

Win32Timer::Win32Timer(Win32Form& form, int interval_ms, bool enabled)
    : form_(form), interval_(interval_ms), enabled_(enabled) {
  // The counter is shared by the timers of all forms: the first gets 1, the next 2.
  static UINT_PTR next_id = 1;
  id_ = next_id++;
  form_.add_timer(id_, this);
  apply();
}

Win32Timer::~Win32Timer() {
  if (form_.hwnd()) KillTimer(form_.hwnd(), id_);
  form_.remove_timer(id_);
}

void Win32Timer::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  apply();
}

void Win32Timer::set_interval_ms(int ms) {
  interval_ = ms;
  apply();
}

void Win32Timer::apply() {
  // Without a window nothing is started; enabled_ and interval_ keep their values for a later
  // apply().
  if (!form_.hwnd()) return;
  if (enabled_ && interval_ > 0) {
    // SetTimer with the identifier of a running timer replaces it, so the new interval counts from
    // this call.
    SetTimer(form_.hwnd(), id_, static_cast<UINT>(interval_), nullptr);
  } else {
    KillTimer(form_.hwnd(), id_);
  }
}

void Win32Timer::tick() {
  // KillTimer leaves a WM_TIMER that is already posted in the queue, so a tick can still arrive
  // after disabling.
  if (!enabled_) return;
  form_.fire([this] {
    if (on_timer) on_timer();
  });
}

}  // namespace qzr::win32
