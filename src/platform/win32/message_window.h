#pragma once
// A message-only window of the window thread: the target of what a hook posts and of raw input.
#include <windows.h>

#include <functional>

namespace qzr::win32 {

class MessageWindow {
 public:
  // on_message: every message the window gets; true when handled.
  explicit MessageWindow(std::function<bool(UINT msg, WPARAM wparam, LPARAM lparam)> on_message);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  std::function<bool(UINT, WPARAM, LPARAM)> on_message_;
  HWND hwnd_ = nullptr;
};

}  // namespace qzr::win32
