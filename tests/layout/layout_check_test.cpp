// The layout rules find what they are for: a text cut off in a label, a button and a check box,
// two siblings that overlap, a control that reaches out of its window, also on a tab page that
// is not shown; and they leave alone what fits, hidden controls and containers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout_check.h"
#include "platform/win32/win32_platform.h"

namespace qzr::layout {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

TEST(LayoutCheck, NamesEachFaultAndNothingElse) {
  win32::Win32Platform platform;
  FormSpec spec;
  spec.window_class = "QzrLayoutCheck";
  spec.caption = "check";
  spec.client_w = 240;
  spec.client_h = 200;
  std::unique_ptr<Form> form = platform.ui().create_form(spec);
  using K = ControlKind;
  Form& f = *form;
  f.add({.kind = K::Label, .name = "fits", .text = "速度为", .bounds = {8, 8, 80, 16}});
  f.add({.kind = K::Label, .name = "narrow", .text = "启动鼠标自动点击热键", .bounds = {100, 8, 40, 16}});
  f.add({.kind = K::Label, .name = "short", .text = "速度为", .bounds = {150, 8, 60, 4}});
  f.add({.kind = K::Button, .name = "tight", .text = "创建桌面图标", .bounds = {8, 30, 40, 26}});
  f.add({.kind = K::CheckBox, .name = "box", .text = "固定鼠标位置", .bounds = {8, 62, 70, 18}});
  f.add({.kind = K::Button, .name = "left", .text = "退出", .bounds = {100, 62, 60, 26}});
  f.add({.kind = K::Button, .name = "right", .text = "退出", .bounds = {150, 70, 60, 26}});
  f.add({.kind = K::Button, .name = "out", .text = "退出", .bounds = {200, 100, 60, 26}});
  // Hidden controls and a panel may lie anywhere.
  f.add({.kind = K::Button, .name = "hidden", .text = "退出", .bounds = {100, 62, 20, 26}, .visible = false});
  f.add({.kind = K::Panel, .name = "panel", .bounds = {0, 0, 240, 200}});
  Control& tabs = f.add({.kind = K::TabControl, .name = "tabs", .bounds = {8, 100, 180, 96}});
  f.add({.kind = K::TabPage, .name = "first", .text = "一"}, &tabs);
  Control& second = f.add({.kind = K::TabPage, .name = "second", .text = "二"}, &tabs);
  f.add({.kind = K::Edit, .name = "edit", .bounds = {4, 4, 60, 21}}, &second);
  f.add({.kind = K::ComboBox, .name = "combo", .bounds = {30, 10, 60, 22}}, &second);
  form->show();

  EXPECT_THAT(layout_faults(reinterpret_cast<HWND>(form->native_handle())),
              UnorderedElementsAre(HasSubstr("check/narrow: \"启动鼠标自动点击热键\" needs"),
                                   HasSubstr("check/short: \"速度为\" needs"),
                                   HasSubstr("check/tight: \"创建桌面图标\" needs"),
                                   HasSubstr("check/box: \"固定鼠标位置\" needs"),
                                   HasSubstr("check/right ") /* overlaps left */,
                                   HasSubstr("check/out: ") /* outside the window */,
                                   HasSubstr("check/second/combo ") /* overlaps edit */));
}

}  // namespace
}  // namespace qzr::layout
