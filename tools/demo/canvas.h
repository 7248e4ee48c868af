#pragma once
// The demonstration's own window: a caption that names the step under way, a drawing area that
// paints a dot where each click lands (its colour says who clicked), and a colour patch for the
// pixel-colour task. It runs on a thread of its own and logs every button press it receives.
#include <windows.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "driver/target_window.h"
#include "platform/win32/wide.h"

namespace qzr::demo {

struct Click {
  UINT message;  // WM_LBUTTONDOWN or WM_RBUTTONDOWN
  POINT at;      // screen pixels
  int64_t qpc;
};

class Canvas {
 public:
  static constexpr int kCaptionHeight = 64;
  static constexpr int kPatchSize = 72;

  explicit Canvas(RECT bounds) : bounds_(bounds) {
    std::promise<HWND> created;
    auto ready = created.get_future();
    thread_ = std::thread([this, &created] { run(created); });
    window_ = ready.get();
    if (!window_) {
      thread_.join();
      throw std::runtime_error("cannot create the canvas window");
    }
  }
  ~Canvas() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Screen point (dx, dy) from the drawing area's top-left corner.
  POINT point(int dx, int dy) const { return {bounds_.left + dx, bounds_.top + kCaptionHeight + dy}; }
  bool in_drawing_area(POINT p) const {
    return p.x >= bounds_.left && p.x < bounds_.right && p.y >= bounds_.top + kCaptionHeight &&
           p.y < bounds_.bottom;
  }
  // The centre of the colour patch, in the bottom-right corner.
  POINT patch_centre() const {
    return {bounds_.right - 12 - kPatchSize / 2, bounds_.bottom - 12 - kPatchSize / 2};
  }

  std::vector<Click> clicks() const {
    std::lock_guard lock(mutex_);
    return clicks_;
  }
  size_t click_count() const {
    std::lock_guard lock(mutex_);
    return clicks_.size();
  }

  // Each of these returns once the window has painted the change.
  void set_caption(const std::string& text) {
    {
      std::lock_guard lock(mutex_);
      caption_ = win32::widen(text);
    }
    repaint();
  }
  // Dots from now on in this colour; the earlier ones keep theirs.
  void set_dot_colour(COLORREF colour) {
    std::lock_guard lock(mutex_);
    dot_colour_ = colour;
  }
  void clear_dots() {
    {
      std::lock_guard lock(mutex_);
      dots_.clear();
    }
    repaint();
  }
  void set_patch(COLORREF colour) {
    patch_ = colour;
    repaint();
  }

 private:
  struct Dot {
    POINT at;  // client pixels
    COLORREF colour;
    bool right;
  };
  static constexpr UINT kRepaint = WM_APP + 1;
  static constexpr wchar_t kClass[] = L"QzrDemoCanvas";

  void repaint() { SendMessageW(window_, kRepaint, 0, 0); }

  void run(std::promise<HWND>& created) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    const RECT& r = bounds_;
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, L"QZR demo canvas",
                                  WS_POPUP | WS_VISIBLE | WS_BORDER, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, nullptr, nullptr, instance, this);
    created.set_value(window);
    if (!window) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void on_button(UINT message, LPARAM lparam) {
    const int64_t now = e2e::qpc_now();
    POINT client{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    POINT screen = client;
    ClientToScreen(window_, &screen);
    {
      std::lock_guard lock(mutex_);
      clicks_.push_back({message, screen, now});
      dots_.push_back({client, dot_colour_, message == WM_RBUTTONDOWN});
    }
    InvalidateRect(window_, nullptr, FALSE);
  }

  void paint(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    // Drawn off screen and copied at once, so that no screenshot catches half a picture.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
    fill(memory, client, RGB(250, 250, 246));
    RECT caption{0, 0, client.right, kCaptionHeight};
    fill(memory, caption, RGB(40, 60, 96));
    HFONT font = CreateFontW(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                             L"Tahoma");
    HGDIOBJ old_font = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    RECT text = caption;
    InflateRect(&text, -10, -6);
    std::lock_guard lock(mutex_);
    DrawTextW(memory, caption_.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(memory, old_font);
    DeleteObject(font);
    for (const Dot& d : dots_) {
      HBRUSH brush = CreateSolidBrush(d.colour);
      HGDIOBJ old_brush = SelectObject(memory, brush);
      HGDIOBJ old_pen = SelectObject(memory, GetStockObject(d.right ? BLACK_PEN : NULL_PEN));
      Ellipse(memory, d.at.x - 6, d.at.y - 6, d.at.x + 7, d.at.y + 7);
      SelectObject(memory, old_pen);
      SelectObject(memory, old_brush);
      DeleteObject(brush);
    }
    POINT c = patch_centre();
    ScreenToClient(window_, &c);
    RECT patch{c.x - kPatchSize / 2, c.y - kPatchSize / 2, c.x + kPatchSize / 2, c.y + kPatchSize / 2};
    fill(memory, patch, patch_.load());
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }

  static void fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<Canvas*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      self->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Canvas*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        self->on_button(message, lparam);
        return 0;
      case WM_LBUTTONDBLCLK:
        self->on_button(WM_LBUTTONDOWN, lparam);
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        self->paint(dc);
        EndPaint(window, &ps);
        return 0;
      }
      case kRepaint:
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return 0;
      case WM_MOUSEACTIVATE:
        // Clicks land without taking the focus from the program's windows.
        return MA_NOACTIVATE;
      case WM_SYSCOMMAND:
        // The Alt of a hotkey such as Alt+1 would otherwise open the window's menu mode.
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_CLOSE:
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  RECT bounds_;
  HWND window_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::wstring caption_;
  COLORREF dot_colour_ = RGB(220, 40, 40);
  std::atomic<COLORREF> patch_{RGB(160, 160, 160)};
  std::vector<Dot> dots_;
  std::vector<Click> clicks_;
};

}  // namespace qzr::demo
