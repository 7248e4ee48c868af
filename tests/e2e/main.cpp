// The end-to-end tests: the real QZR.exe, driven from this process through the window system.
#include <windows.h>

#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "driver/qzr_process.h"
#include "platform/win32/wide.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::wstring program = qzr::e2e::built_program_path();
  if (!std::filesystem::exists(program)) {
    std::cerr << "program not found: " << qzr::win32::narrow(program) << "\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
