// The C++ runtime's throw helpers and terminate handler as QZR.exe links them, in place of
// libstdc++'s own. Built only into the Windows program (not into its tests): the library's
// helpers throw std::logic_error and its kin, whose texts live in the library's other string
// type (copy-on-write), and with them comes that type's whole code and a printf of its own,
// about 45 KB, for errors that are the program's faults and that every handler reports by
// their text alone (they catch std::exception). Here each throws an error of our own with the
// same text.
#include <cstdarg>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "core/errors.h"

#if defined(__GLIBCXX__)
namespace {

// The library's messages use %zu, %s and %% only (its own __snprintf_lite knows no more).
[[noreturn]] void throw_formatted(const char* format, va_list args) {
  std::string text;
  for (const char* c = format; *c; ++c) {
    if (c[0] == '%' && c[1] == 'z' && c[2] == 'u') {
      text += std::to_string(va_arg(args, size_t));
      c += 2;
    } else if (c[0] == '%' && c[1] == 's') {
      text += va_arg(args, const char*);
      ++c;
    } else if (c[0] == '%' && c[1] == '%') {
      text += '%';
      ++c;
    } else {
      text += *c;
    }
  }
  throw qzr::AppError(text);
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* what) { throw qzr::AppError(what); }
void __throw_domain_error(const char* what) { throw qzr::AppError(what); }
void __throw_invalid_argument(const char* what) { throw qzr::AppError(what); }
void __throw_length_error(const char* what) { throw qzr::AppError(what); }
void __throw_out_of_range(const char* what) { throw qzr::AppError(what); }
void __throw_runtime_error(const char* what) { throw qzr::AppError(what); }
void __throw_range_error(const char* what) { throw qzr::AppError(what); }
void __throw_overflow_error(const char* what) { throw qzr::AppError(what); }
void __throw_underflow_error(const char* what) { throw qzr::AppError(what); }
void __throw_out_of_range_fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  throw_formatted(format, args);
}

}  // namespace std

// libstdc++'s default terminate handler prints the uncaught exception's demangled type to a
// console this GUI program does not have, and pulls in the whole demangler (about 45 KB).
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
