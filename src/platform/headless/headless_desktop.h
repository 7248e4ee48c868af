#pragma once
// The headless desktop: a pointer the test sets, key states, global hotkeys and the
// process-wide services, recorded.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace qzr::headless {

struct Backend;

struct Registration {
  uintptr_t form = 0;
  int32_t id = 0;
  uint32_t modifiers = 0;
  int32_t vk = 0;
};

class HeadlessDesktop : public Desktop {
 public:
  explicit HeadlessDesktop(Backend& backend) : backend_(backend) {}

  Point cursor_pos() override { return cursor_; }
  void set_cursor_pos(Point p) override {
    cursor_ = p;
    moves_.push_back(p);
  }

  // Refuses a combination that any form holds, and an id its form holds already.
  bool register_hotkey(Form& form, int32_t id, uint32_t modifiers, int32_t vk) override;
  void unregister_hotkey(Form& form, int32_t id) override;

  bool key_held(int32_t vk) override;
  void message_beep(uint32_t type) override { beeps_.push_back(type); }
  // Distinct numbers from 0xC000 on; names compare without case, as atoms do.
  uint32_t register_window_message(const std::string& name) override;
  // Live forms and the test's foreign windows; class names compare without case.
  bool top_level_window_exists(const std::string& window_class) override;
  bool claim_instance(const std::string& name) override;
  void trim_working_set() override { ++trims_; }

  // --- for the platform's test calls ---
  bool press_hotkey(uint32_t modifiers, int32_t vk);
  // The user moves the pointer: not one of the program's moves.
  void move_cursor(Point p) { cursor_ = p; }
  Point cursor() const { return cursor_; }
  const std::vector<Point>& moves() const { return moves_; }
  void drop_registrations_of(uintptr_t form);
  void set_key_held(int32_t vk, bool held) { held_keys_[vk] = held; }
  void add_foreign_window(const std::string& window_class) { foreign_windows_.push_back(window_class); }
  void hold_instance(const std::string& name) { claimed_.push_back(name); }
  const std::vector<Registration>& registrations() const { return registrations_; }
  const std::vector<uint32_t>& beeps() const { return beeps_; }
  int trims() const { return trims_; }

 private:
  Backend& backend_;
  Point cursor_;
  std::vector<Point> moves_;  // the program's, in order
  std::map<int32_t, bool> held_keys_;
  std::vector<Registration> registrations_;
  std::vector<uint32_t> beeps_;
  std::map<std::string, uint32_t> window_messages_;  // by lower-case name
  std::vector<std::string> foreign_windows_;
  std::vector<std::string> claimed_;  // held by others or claimed here
  int trims_ = 0;
};

}  // namespace qzr::headless
