// The main window's controls and where they sit (96-DPI pixels, client area 338 x 208).
#include "resource_ids.h"
#include "app/main_texts.h"
#include "app/main_window.h"

namespace qzr {

namespace t = main_texts;

namespace {

ControlSpec spec(ControlKind kind, const char* name, const std::string& text, Rect bounds) {
  return control_spec(kind, name, text, bounds);
}

std::vector<std::string> list_of(const char* const* items, size_t count) {
  return std::vector<std::string>(items, items + count);
}

}  // namespace

void TForm_mainb::build_layout() {
  Form& f = *form_;
  using K = ControlKind;

  ControlSpec pages = spec(K::TabControl, "PageControl1", "", {0, 0, 338, 208});
  pages.align = Align::Client;
  PageControl1 = &f.add(pages);
  Control* clicker = &f.add(spec(K::TabPage, "TabSheet5", t::kTabClicker, {}), PageControl1);
  Control* record = &f.add(spec(K::TabPage, "TabSheet7", t::kTabRecord, {}), PageControl1);
  Control* more = &f.add(spec(K::TabPage, "TabSheet6", t::kTabMore, {}), PageControl1);

  // First tab: the simple auto-clicker, with the small web pane along its bottom.
  ControlSpec kinds = spec(K::ComboBox, "CB_me", "", {8, 8, 104, 22});
  kinds.items = list_of(t::kClickKinds, std::size(t::kClickKinds));
  CB_me = &f.add(kinds, clicker);
  f.add(spec(K::Label, "Label2", t::kSpeedIs, {120, 12, 40, 14}), clicker);
  E_delay = &f.add(spec(K::Edit, "E_delay", "1000", {160, 8, 56, 21}), clicker);
  ControlSpec units = spec(K::ComboBox, "CB_s", "", {220, 8, 56, 22});
  units.items = list_of(t::kUnits, std::size(t::kUnits));
  CB_s = &f.add(units, clicker);
  f.add(spec(K::Label, "Label5", t::kPerClick, {282, 12, 24, 14}), clicker);
  f.add(spec(K::Label, "Label8", t::kClickStartKey, {8, 38, 124, 14}), clicker);
  Label9 = &f.add(spec(K::Label, "Label9", "", {134, 38, 64, 14}), clicker);
  f.add(spec(K::Label, "Label6", t::kClickStopKey, {8, 56, 124, 14}), clicker);
  Label11 = &f.add(spec(K::Label, "Label11", "", {134, 56, 64, 14}), clicker);
  f.add(spec(K::Button, "SpeedButton7", t::kHotkeySettings, {216, 36, 100, 26}), clicker);
  CB1 = &f.add(spec(K::CheckBox, "CB1", t::kFixedPosition, {216, 64, 100, 18}), clicker);
  wb_gg1 = &f.add(spec(K::WebPane, "wb_gg1", "", {0, 92, 330, 90}), clicker);

  // Second tab: the inner tabs of recording and playback above the status line.
  ControlSpec status = spec(K::StatusBar, "SB_main", "", {0, 162, 330, 20});
  status.align = Align::Bottom;
  status.panel_widths = {140, 80, 74};
  status.panel_texts = {t::kPanelFile, t::kPanelFrames, t::kTaskOff};
  SB_main = &f.add(status, record);
  ControlSpec inner = spec(K::TabControl, "P_main", "", {0, 13, 330, 149});
  inner.align = Align::Bottom;
  P_main = &f.add(inner, record);
  Control* keys = &f.add(spec(K::TabPage, "TabSheet1", t::kTabRecordKeys, {}), P_main);
  Control* play = &f.add(spec(K::TabPage, "TabSheet3", t::kTabPlayOptions, {}), P_main);
  Control* settings = &f.add(spec(K::TabPage, "TabSheet2", t::kTabSettings, {}), P_main);
  Control* info = &f.add(spec(K::TabPage, "TabSheet4", t::kTabInfo, {}), P_main);

  ControlSpec picture = spec(K::Image, "Image1", "", {10, 8, 32, 32});
  picture.image_id = QZR_ICON_APP;
  f.add(picture, keys);
  picture.name = "Image2";
  picture.bounds.y = 44;
  picture.image_id = QZR_ICON_RECORD;
  f.add(picture, keys);
  picture.name = "Image3";
  picture.bounds.y = 80;
  picture.image_id = QZR_ICON_PLAY;
  f.add(picture, keys);
  f.add(spec(K::Label, "Label1", t::kRecordStartLabel, {52, 12, 150, 14}), keys);
  f.add(spec(K::Label, "Label7", t::kRecordStopLabel, {52, 34, 150, 14}), keys);
  Label_hot1 = &f.add(spec(K::Label, "Label_hot1", t::kPlayLabelInitial, {52, 62, 150, 14}), keys);
  Label_hot2 = &f.add(spec(K::Label, "Label_hot2", t::kPlayLabelInitial, {52, 88, 150, 14}), keys);
  f.add(spec(K::Button, "SpeedButton2", t::kSaveRecording, {214, 18, 94, 28}), keys);
  f.add(spec(K::Button, "SpeedButton3", t::kLoadRecording, {214, 62, 94, 28}), keys);

  f.add(spec(K::Label, "Label3", t::kPlayCount, {10, 14, 132, 14}), play);
  Edit_playt = &f.add(spec(K::Edit, "Edit_playt", "1", {146, 10, 60, 21}), play);
  ControlSpec speed = spec(K::TrackBar, "TrackBar_main", "", {6, 40, 308, 30});
  speed.range_min = 0;
  speed.range_max = 19;
  speed.position = 10;
  TrackBar_main = &f.add(speed, play);
  f.add(spec(K::Label, "Label10", t::kSpeedScale, {14, 74, 296, 14}), play);

  const char* names[] = {"SpeedButton1", "sbu_task", "sbu_help", "SpeedButton4", "sbu_set",
                         "SpeedButton6"};
  const char* captions[] = {t::kHotkeySettings, t::kTaskSettings, t::kHelp,
                            t::kFiles,          t::kOptions,      t::kDesktopIcon};
  for (int i = 0; i < 6; ++i) {
    Rect r{10 + (i % 3) * 102, 16 + (i / 3) * 44, 94, 28};
    f.add(spec(K::Button, names[i], captions[i], r), settings);
  }
  ControlSpec tasks = spec(K::ListBox, "ListBox_task", "", {10, 100, 100, 20});
  tasks.visible = false;
  ListBox_task = &f.add(tasks, settings);

  ControlSpec about = spec(K::Label, "Label4", t::kAbout, {10, 12, 300, 80});
  about.word_wrap = true;
  f.add(about, info);
  ControlSpec ico = spec(K::Image, "image_ico1", "", {10, 96, 16, 16});
  ico.visible = false;
  ico.image_id = QZR_ICON_TRAY_NORMAL;
  f.add(ico, info);
  ico.name = "image_ico2";
  ico.image_id = QZR_ICON_TRAY_ALTERNATE;
  f.add(ico, info);

  // Third tab: the large web pane.
  ControlSpec web = spec(K::WebPane, "WB_gg", "", {0, 0, 330, 182});
  web.align = Align::Client;
  WB_gg = &f.add(web, more);

  // The recording indicator sits on the window itself, over the tabs.
  ControlSpec indicator = spec(K::Panel, "Panel_time", "", {-1, 153, 6, 4});
  indicator.color = kSkyBlue;
  Panel_time = &f.add(indicator);
}

}  // namespace qzr
