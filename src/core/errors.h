#pragma once
// The program's error types. Handlers throw; the handler entry points catch and report.
#include <exception>
#include <string>

namespace qzr {

// An error with a text for the general error report. Not a std::runtime_error: that one keeps
// its text in the library's other string type, whose code (30 KB) the program would carry only
// for it.
class AppError : public std::exception {
 public:
  explicit AppError(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// Ends the running handler without any message (a wait that finds its activity switched off).
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace qzr
