/*
 * Lets one copy of the program run at a time and carries it from the start check to the end of the
 * message loop. A second copy shows a reminder and returns 0, the same code as a normal end.
 */
#include "app/qzr.h"

#include "app/main_texts.h"
#include "app/main_window.h"
#include "core/text.h"
#include "state/remind.h"

namespace qzr {

namespace {

constexpr const char* kMainWindowClass = "TForm_mainb";
// Two starts at the same moment both miss the other's window; the token settles the race.
constexpr const char* kInstanceToken = "QZR.TForm_mainb.instance";
constexpr const char* kApplicationTitle = "Qzr";

}  // namespace

void install_error_report(Platform& platform) {
  Ui& ui = platform.ui();
  platform.set_error_report([&ui](const std::string& text) {
    ui.message_box(nullptr, with_full_stop(text), kApplicationTitle, MbButtons::Ok, MbIcon::Error);
  });
}

int run_qzr(Platform& platform) {
  Ui& ui = platform.ui();
  Desktop& desktop = platform.desktop();
  // The token is claimed only when no window was found, since || stops at the first true side.
  if (desktop.top_level_window_exists(kMainWindowClass) || !desktop.claim_instance(kInstanceToken)) {
    remind(ui, main_texts::kAlreadyRunning);
    return 0;
  }

  install_error_report(platform);

  TForm_mainb main_window(platform);
  main_window.form().show();
  main_window.FormShow();
  platform.pump().run_main_loop();
  main_window.form().destroy();
  return 0;
}

}  // namespace qzr
