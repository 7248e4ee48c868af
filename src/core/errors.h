#pragma once
// The program's error types. Handlers throw; the handler entry points catch and report.
#include <stdexcept>
#include <string>

namespace qzr {

// An error with a text for the general error report.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& text) : std::runtime_error(text) {}
};

// Ends the running handler without any message (a wait that finds its activity switched off).
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace qzr
