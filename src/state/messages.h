#pragma once
// What a subsystem may say on the main window's message line, and nothing more: a passing
// message, or a condition that lasts until its owner clears it.
#include <string>

namespace qzr {

class Messages {
 public:
  virtual ~Messages() = default;
  // A message that stands until a newer one replaces it; a lasting condition comes back after
  // it has stood a while.
  virtual void say(const std::string& text) = 0;
  // A condition that lasts (a taken hotkey): shown now, and again after each passing message,
  // until cleared. Setting an id again replaces its text.
  virtual void set_condition(const std::string& id, const std::string& text) = 0;
  virtual void clear_condition(const std::string& id) = 0;
};

}  // namespace qzr
