// The main window's controls and where they sit (96-DPI pixels): the tabs in the area of
// main_window.h's named heights, the message line below them.
#include <utility>

#include "resource_ids.h"
#include "app/main_texts.h"
#include "app/main_window.h"
#include "clicker/click_fields.h"
#include "clicker/click_kinds.h"
#include "clicker/click_rate.h"
#include "library/library_tab_texts.h"

namespace qzr {

namespace t = main_texts;

void TForm_mainb::build_layout() {
  Form& f = *form_;
  using K = ControlKind;

  PageControl1 =
      &f.add({.kind = K::TabControl, .name = "PageControl1", .bounds = {0, 0, kTabsWidth, kTabsHeight}});
  // Below the tabs, inset like the tabs' contents; two lines, so that the longest message fits.
  Label_message = &f.add({.kind = K::Label,
                          .name = "Label_message",
                          .bounds = {6, kTabsHeight + 2, kTabsWidth - 12, kMessageLineHeight - 4},
                          .visible = false,
                          .word_wrap = true});
  // In the same place, while the message line has nothing to say: what runs.
  Label_running = &f.add({.kind = K::Label,
                          .name = "Label_running",
                          .text = t::kIdle,
                          .bounds = {6, kTabsHeight + 2, kTabsWidth - 12, kMessageLineHeight - 4}});
  Control* clicker = &f.add({.kind = K::TabPage, .name = "TabSheet5", .text = t::kTabClicker}, PageControl1);
  Control* record = &f.add({.kind = K::TabPage, .name = "TabSheet7", .text = t::kTabRecord}, PageControl1);
  Control* more = &f.add({.kind = K::TabPage, .name = "TabSheet6", .text = t::kTabMore}, PageControl1);

  // First tab: the simple auto-clicker, with the small web pane along its bottom.
  CB_me = &f.add({.kind = K::ComboBox,
                  .name = "CB_me",
                  .bounds = {8, 8, 104, 22},
                  .items = labels_of(kClickKinds)},
                 clicker);
  f.add({.kind = K::Label, .name = "Label2", .text = t::kSpeedIs, .bounds = {120, 12, 40, 14}}, clicker);
  E_delay = &f.add({.kind = K::Edit, .name = "E_delay", .text = "1000", .bounds = {160, 8, 56, 21}}, clicker);
  CB_s = &f.add({.kind = K::ComboBox,
                 .name = "CB_s",
                 .bounds = {220, 8, 56, 22},
                 .items = labels_of(kIntervalUnits)},
                clicker);
  f.add({.kind = K::Label, .name = "Label5", .text = t::kPerClick, .bounds = {282, 12, 24, 14}}, clicker);
  f.add({.kind = K::Label, .name = "Label8", .text = t::kClickStartKey, .bounds = {8, 38, 124, 14}}, clicker);
  Label9 = &f.add({.kind = K::Label, .name = "Label9", .bounds = {134, 38, 64, 14}}, clicker);
  f.add({.kind = K::Label, .name = "Label6", .text = t::kClickStopKey, .bounds = {8, 56, 124, 14}}, clicker);
  Label11 = &f.add({.kind = K::Label, .name = "Label11", .bounds = {134, 56, 64, 14}}, clicker);
  f.add({.kind = K::Button, .name = "SpeedButton7", .text = t::kHotkeySettings, .bounds = {216, 36, 100, 26}}, clicker);
  CB1 = &f.add({.kind = K::CheckBox, .name = "CB1", .text = t::kFixedPosition, .bounds = {216, 64, 100, 18}}, clicker);

  // The clicker's number fields, two to a row, each label right before its edit, and the run's
  // figures below them.
  struct FieldPlace {
    ClickField field;
    const char* edit;
    const char* label;
    Rect label_at;
    Rect edit_at;
    const char* unit;
  };
  constexpr int kRow1 = kClickerBaseRows - 4, kRow2 = kRow1 + kClickerRowHeight;
  // The count and the spread take ten digits, the offset and the hold five.
  const FieldPlace fields[] = {
      {ClickField::Count, "E_count", "Label_count", {4, kRow1 + 4, 52, 14}, {58, kRow1, 76, 21}, nullptr},
      {ClickField::Spread, "E_spread", "Label_spread", {140, kRow1 + 4, 48, 14}, {190, kRow1, 76, 21}, t::kMilliseconds},
      {ClickField::Offset, "E_offset", "Label_offset", {4, kRow2 + 4, 52, 14}, {58, kRow2, 56, 21}, t::kPixels},
      {ClickField::Hold, "E_hold", "Label_hold", {150, kRow2 + 4, 38, 14}, {190, kRow2, 56, 21}, t::kMilliseconds},
  };
  for (const FieldPlace& p : fields) {
    f.add({.kind = K::Label, .name = p.label, .text = click_field_label(p.field), .bounds = p.label_at, .right_aligned = true},
          clicker);
    click_fields_[static_cast<int>(p.field)] =
        &f.add({.kind = K::Edit, .name = p.edit, .text = "0", .bounds = p.edit_at}, clicker);
    if (p.unit) {
      const Rect& e = p.edit_at;
      f.add({.kind = K::Label, .name = std::string(p.edit) + "_unit", .text = p.unit, .bounds = {e.x + e.w + 4, e.y + 4, 30, 14}},
            clicker);
    }
  }
  Label_rate = &f.add({.kind = K::Label,
                       .name = "Label_rate",
                       .text = click_rate_text(0, 0),
                       .bounds = {8, kRow2 + kClickerRowHeight + 2, 314, 14}},
                      clicker);
  wb_gg1 = &f.add({.kind = K::WebPane, .name = "wb_gg1", .bounds = {0, kClickerRowsHeight, 330, kWebStripHeight}, .visible = with_web_}, clicker);
  if (!with_web_) build_key_strip(*clicker);

  // Second tab: the inner tabs of recording and playback above the status line.
  SB_main = &f.add({.kind = K::StatusBar,
                    .name = "SB_main",
                    .bounds = {0, kPageHeight - 20, 330, 20},
                    .align = Align::Bottom,
                    .panel_widths = {140, 80, 74},
                    .panel_texts = {t::kPanelFile, t::kPanelFrames, t::kTaskOff}},
                   record);
  // The inner tabs take the height the first tab's fields added.
  P_main = &f.add({.kind = K::TabControl,
                   .name = "P_main",
                   .bounds = {0, 13, 330, 149 + kClickerFieldRowsHeight},
                   .align = Align::Bottom},
                  record);
  Control* keys = &f.add({.kind = K::TabPage, .name = "TabSheet1", .text = t::kTabRecordKeys}, P_main);
  Control* play = &f.add({.kind = K::TabPage, .name = "TabSheet3", .text = t::kTabPlayOptions}, P_main);
  Control* settings = &f.add({.kind = K::TabPage, .name = "TabSheet2", .text = t::kTabSettings}, P_main);
  Control* info = &f.add({.kind = K::TabPage, .name = "TabSheet4", .text = t::kTabInfo}, P_main);

  f.add({.kind = K::Image, .name = "Image1", .bounds = {10, 8, 32, 32}, .image_id = QZR_ICON_APP}, keys);
  f.add({.kind = K::Image, .name = "Image2", .bounds = {10, 44, 32, 32}, .image_id = QZR_ICON_RECORD}, keys);
  f.add({.kind = K::Image, .name = "Image3", .bounds = {10, 80, 32, 32}, .image_id = QZR_ICON_PLAY}, keys);
  f.add({.kind = K::Label, .name = "Label1", .text = t::kRecordStartLabel, .bounds = {52, 12, 150, 14}}, keys);
  f.add({.kind = K::Label, .name = "Label7", .text = t::kRecordStopLabel, .bounds = {52, 34, 150, 14}}, keys);
  Label_hot1 = &f.add({.kind = K::Label, .name = "Label_hot1", .text = t::kPlayLabelInitial, .bounds = {52, 62, 150, 14}}, keys);
  Label_hot2 = &f.add({.kind = K::Label, .name = "Label_hot2", .text = t::kPlayLabelInitial, .bounds = {52, 88, 150, 14}}, keys);
  f.add({.kind = K::Button, .name = "SpeedButton2", .text = t::kSaveRecording, .bounds = {214, 18, 94, 28}}, keys);
  f.add({.kind = K::Button, .name = "SpeedButton3", .text = t::kLoadRecording, .bounds = {214, 62, 94, 28}}, keys);
  CB_playkeys = &f.add(
      {.kind = K::CheckBox, .name = "CB_playkeys", .text = t::kPlayKeys, .bounds = {214, 96, 94, 18}}, keys);

  f.add({.kind = K::Label, .name = "Label3", .text = t::kPlayCount, .bounds = {10, 14, 132, 14}}, play);
  Edit_playt = &f.add({.kind = K::Edit, .name = "Edit_playt", .text = "1", .bounds = {146, 10, 60, 21}}, play);
  TrackBar_main = &f.add({.kind = K::TrackBar,
                          .name = "TrackBar_main",
                          .bounds = {6, 40, 308, 30},
                          .range_min = 0,
                          .range_max = 19,
                          .position = 10},
                         play);
  // Each word centred under the thumb's middle at the slider's start, middle and end: the
  // track bar keeps its thumb 13 pixels in from either edge.
  {
    constexpr int kBarX = 6, kBarW = 308, kThumbInset = 13, kWordW = 24;
    const std::pair<const char*, const char*> words[] = {
        {"Label10", t::kSpeedSlow}, {"Label10_middle", t::kSpeedMiddle}, {"Label10_end", t::kSpeedFast}};
    for (int i = 0; i < 3; ++i) {
      const int under = kBarX + kThumbInset + i * (kBarW - 2 * kThumbInset) / 2;
      f.add({.kind = K::Label,
             .name = words[i].first,
             .text = words[i].second,
             .bounds = {under - kWordW / 2, 74, kWordW, 14},
             .centered = true},
            play);
    }
  }
  CB_follow = &f.add(
      {.kind = K::CheckBox, .name = "CB_follow", .text = t::kFollowWindows, .bounds = {10, 100, 96, 18}}, play);
  f.add({.kind = K::Label, .name = "Label_wait", .text = t::kWaitForWindow, .bounds = {118, 102, 56, 14}}, play);
  Edit_wait = &f.add({.kind = K::Edit, .name = "Edit_wait", .text = "10", .bounds = {178, 98, 44, 21}}, play);
  f.add({.kind = K::Label, .name = "Label_waitunit", .text = t::kWaitSeconds, .bounds = {226, 102, 20, 14}}, play);
  CB_scale = &f.add(
      {.kind = K::CheckBox, .name = "CB_scale", .text = t::kScaleToScreen, .bounds = {10, 126, 150, 18}}, play);

  const char* names[] = {"SpeedButton1", "sbu_task", "sbu_help", "SpeedButton4", "sbu_set",
                         "SpeedButton6"};
  const char* captions[] = {t::kHotkeySettings, t::kTaskSettings, t::kHelp,
                            t::kFiles,          t::kOptions,      t::kDesktopIcon};
  for (int i = 0; i < 6; ++i) {
    Rect r{10 + (i % 3) * 102, 16 + (i / 3) * 44, 94, 28};
    f.add({.kind = K::Button, .name = names[i], .text = captions[i], .bounds = r}, settings);
  }
  ListBox_task =
      &f.add({.kind = K::ListBox, .name = "ListBox_task", .bounds = {10, 100, 100, 20}, .visible = false}, settings);

  f.add({.kind = K::Label, .name = "Label4", .text = t::kAbout, .bounds = {10, 12, 300, 80}, .word_wrap = true},
        info);
  for (auto [name, image] : {std::pair{"image_ico1", QZR_ICON_TRAY_NORMAL}, {"image_ico2", QZR_ICON_TRAY_ALTERNATE}})
    f.add({.kind = K::Image, .name = name, .bounds = {10, 96, 16, 16}, .visible = false, .image_id = image}, info);

  // Third tab: the large web pane.
  // Without a host the library takes the tab (LibraryTab).
  TabSheet6 = more;
  WB_gg = &f.add(
      {.kind = K::WebPane, .name = "WB_gg", .bounds = {0, 0, 330, kPageHeight}, .align = Align::Client, .visible = with_web_},
      more);

  // The recording indicator sits on the window itself, over the tabs.
  Panel_time = &f.add({.kind = K::Panel, .name = "Panel_time", .bounds = {-1, 153, 6, 4}, .color = kSkyBlue});
}

// Called only when there is no web pane. The labels are children of the tab rather than of the
// group box, so their positions count from the tab's corner and must be moved along with the box.
void TForm_mainb::build_key_strip(Control& tab) {
  Form& f = *form_;
  using K = ControlKind;
  namespace lt = library_tab_texts;
  f.add({.kind = K::GroupBox, .name = "GroupBox_keys", .text = lt::kKeysBox, .bounds = {6, kClickerRowsHeight, 318, 88}}, &tab);
  // The four lines are 17 pixels apart, at offsets 18, 35, 52 and 69; the last ends at 83, inside
  // the box's 88. A fifth would need a taller box.
  f.add({.kind = K::Label, .name = "Label_strip_rec", .text = lt::kRecordKeys, .bounds = {16, kClickerRowsHeight + 18, 300, 14}}, &tab);
  // The only line of the strip that is kept in a member, and it starts without text. This
  // assignment is skipped when the window has web panes, so code that updates the label must allow
  // for that.
  Label_strip_play = &f.add({.kind = K::Label, .name = "Label_strip_play", .bounds = {16, kClickerRowsHeight + 35, 300, 14}}, &tab);
  f.add({.kind = K::Label, .name = "Label_strip_other", .text = lt::kOtherKeys, .bounds = {16, kClickerRowsHeight + 52, 300, 14}}, &tab);
  f.add({.kind = K::Label, .name = "Label_strip_more", .text = lt::kMoreHint, .bounds = {16, kClickerRowsHeight + 69, 300, 14}}, &tab);
}

}  // namespace qzr
