#pragma once
// A window of the test's own that shows a 40 x 40 patterned patch for image tasks: a topmost
// popup of exactly the patch's size on a thread of its own, each pixel of its own colour; it
// lights up (every pixel brighter) while the pointer is over it, as a button under the pointer
// does, and logs the button events it receives. The pattern can carry noise or changed pixels.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tasks/bmp_image.h"

namespace qzr::e2e {

class PatchWindow {
 public:
  static constexpr int kSide = 40;
  enum class Look { kPlain, kNoise3, kChanged4Percent };

  // The patch's pixels as 0x00BBGGRR, row by row; lit: as shown under the pointer.
  static Image pattern(Look look = Look::kPlain, bool lit = false) {
    Image image{kSide, kSide, {}};
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        int r = 40 + 4 * x, g = 40 + 4 * y, b = 30 + (x * 7 + y * 13) % 180;
        const int i = y * kSide + x;
        if (look == Look::kNoise3) {
          // Three steps off in every channel, up or down by a fixed rule.
          r += (i % 2) ? 3 : -3;
          g += (i % 3) ? 3 : -3;
          b += (i % 5) ? -3 : 3;
        }
        if (look == Look::kChanged4Percent && i % 25 == 7) r = g = b = 250;  // 64 of 1,600
        if (lit) r += 15, g += 15, b += 15;
        image.pixels.push_back(static_cast<uint32_t>(r | g << 8 | b << 16));
      }
    return image;
  }

  PatchWindow(POINT corner, Look look = Look::kPlain) : corner_(corner), look_(look) {
    std::promise<HWND> created;
    auto ready = created.get_future();
    thread_ = std::thread([this, &created] { run(created); });
    window_ = ready.get();
    if (!window_) {
      thread_.join();
      throw std::runtime_error("cannot create the patch window");
    }
  }
  ~PatchWindow() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  PatchWindow(const PatchWindow&) = delete;
  PatchWindow& operator=(const PatchWindow&) = delete;

  HWND window() const { return window_; }
  POINT corner() const { return corner_; }
  POINT centre() const { return {corner_.x + kSide / 2, corner_.y + kSide / 2}; }
  bool lit() const { return lit_; }
  // The screen points of the left button downs it received.
  std::vector<POINT> clicks() const {
    std::lock_guard lock(mutex_);
    return clicks_;
  }

 private:
  static constexpr wchar_t kClass[] = L"QzrTestPatch";
  static constexpr UINT_PTR kLeaveTimer = 1;

  void run(std::promise<HWND>& created) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // fails harmlessly when an earlier patch registered it
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kClass, L"QZR test patch", WS_POPUP | WS_VISIBLE, corner_.x,
                                  corner_.y, kSide, kSide, nullptr, nullptr, wc.hInstance, this);
    created.set_value(window);
    if (!window) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const Image image = pattern(look_, lit_);
    // A DIB's 32-bit pixels are blue, green, red in memory: 0x00RRGGBB.
    std::vector<uint32_t> bits;
    for (uint32_t p : image.pixels) bits.push_back((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, kSide, kSide, 0, 0, 0, kSide, bits.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &ps);
  }

  // Lit while the pointer is over it. Wine reports WM_MOUSELEAVE only at its hover-time timer
  // (hundreds of milliseconds late), so the window looks for the pointer itself every 10 ms.
  void light(HWND window, bool on) {
    if (lit_ == on) return;
    lit_ = on;
    if (on) {
      SetTimer(window, kLeaveTimer, 10, nullptr);
    } else {
      KillTimer(window, kLeaveTimer);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  void look_for_pointer(HWND window) {
    POINT p;
    RECT r;
    GetCursorPos(&p);
    GetWindowRect(window, &r);
    if (!PtInRect(&r, p)) light(window, false);
  }

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<PatchWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<PatchWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
      case WM_MOUSEMOVE:
        self->light(window, true);
        return 0;
      case WM_TIMER:
        if (wparam == kLeaveTimer) self->look_for_pointer(window);
        return 0;
      case WM_LBUTTONDOWN: {
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        ClientToScreen(window, &p);
        std::lock_guard lock(self->mutex_);
        self->clicks_.push_back(p);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        self->paint(window);
        return 0;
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

  POINT corner_;
  Look look_;
  std::atomic<bool> lit_ = false;
  HWND window_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<POINT> clicks_;
};

}  // namespace qzr::e2e
