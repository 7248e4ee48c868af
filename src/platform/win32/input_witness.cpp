// The input witness: raw input of the mouse and the keyboard, with RIDEV_INPUTSINK so that it
// comes while another program has the focus, into a message-only window of its own. Under
// Wine 8 it sees synthesized input (SendInput) as well as the X server's.
#include <windows.h>

#include "platform/win32/desktop.h"
#include "platform/win32/message_window.h"

namespace qzr::win32 {

namespace {

constexpr USHORT kGenericDesktop = 1;
constexpr USHORT kMouse = 2;
constexpr USHORT kKeyboard = 6;

class RawInputWitness : public InputWitness {
 public:
  explicit RawInputWitness(std::function<void(const WitnessedInput&)> on_input)
      : on_input_(std::move(on_input)), window_([this](UINT msg, WPARAM, LPARAM lparam) {
          if (msg != WM_INPUT) return false;
          take(reinterpret_cast<HRAWINPUT>(lparam));
          return false;  // DefWindowProc cleans up after WM_INPUT
        }) {}
  ~RawInputWitness() override {
    if (registered_) {
      RAWINPUTDEVICE devices[2] = {{kGenericDesktop, kMouse, RIDEV_REMOVE, nullptr},
                                   {kGenericDesktop, kKeyboard, RIDEV_REMOVE, nullptr}};
      RegisterRawInputDevices(devices, 2, sizeof(devices[0]));
    }
  }
  bool start() {
    if (!window_.hwnd()) return false;
    RAWINPUTDEVICE devices[2] = {{kGenericDesktop, kMouse, RIDEV_INPUTSINK, window_.hwnd()},
                                 {kGenericDesktop, kKeyboard, RIDEV_INPUTSINK, window_.hwnd()}};
    registered_ = RegisterRawInputDevices(devices, 2, sizeof(devices[0])) != FALSE;
    return registered_;
  }

 private:
  void take(HRAWINPUT handle) {
    RAWINPUT raw;
    UINT size = sizeof(raw);
    if (GetRawInputData(handle, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1)) return;
    using Kind = WitnessedInput::Kind;
    if (raw.header.dwType == RIM_TYPEKEYBOARD) {
      on_input_({(raw.data.keyboard.Flags & RI_KEY_BREAK) ? Kind::KeyUp : Kind::KeyDown, 0});
      return;
    }
    if (raw.header.dwType != RIM_TYPEMOUSE) return;
    // One report may carry several buttons' changes; downs before ups, as the flags' order.
    static constexpr struct {
      USHORT flag;
      Kind kind;
      int32_t button;
    } kButtons[] = {{RI_MOUSE_LEFT_BUTTON_DOWN, Kind::ButtonDown, 0},   {RI_MOUSE_LEFT_BUTTON_UP, Kind::ButtonUp, 0},
                    {RI_MOUSE_RIGHT_BUTTON_DOWN, Kind::ButtonDown, 1},  {RI_MOUSE_RIGHT_BUTTON_UP, Kind::ButtonUp, 1},
                    {RI_MOUSE_MIDDLE_BUTTON_DOWN, Kind::ButtonDown, 2}, {RI_MOUSE_MIDDLE_BUTTON_UP, Kind::ButtonUp, 2},
                    {RI_MOUSE_BUTTON_4_DOWN, Kind::ButtonDown, 3},      {RI_MOUSE_BUTTON_4_UP, Kind::ButtonUp, 3},
                    {RI_MOUSE_BUTTON_5_DOWN, Kind::ButtonDown, 4},      {RI_MOUSE_BUTTON_5_UP, Kind::ButtonUp, 4}};
    const USHORT flags = raw.data.mouse.usButtonFlags;
    for (const auto& b : kButtons)
      if (flags & b.flag) on_input_({b.kind, b.button});
  }

  std::function<void(const WitnessedInput&)> on_input_;
  MessageWindow window_;
  bool registered_ = false;
};

}  // namespace

std::unique_ptr<InputWitness> Win32Desktop::watch_input(std::function<void(const WitnessedInput&)> on_input) {
  auto witness = std::make_unique<RawInputWitness>(std::move(on_input));
  if (!witness->start()) return nullptr;
  return witness;
}

}  // namespace qzr::win32
