#include "driver/private_desktop.h"

#include <windows.h>

namespace qzr::e2e {

std::wstring temp_folder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

}  // namespace qzr::e2e
