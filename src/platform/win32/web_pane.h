#pragma once
// The system web browser control in a child window, hosted through atl.dll's AtlAxWin, with
// an event sink for document-complete.
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qzr::win32 {

class WebPaneHost {
 public:
  // Creates the hosting child window; nothing when atl.dll or the control is missing.
  static std::unique_ptr<WebPaneHost> create(HWND parent, int id, std::function<void()> on_document_complete);
  ~WebPaneHost();
  HWND hwnd() const { return hwnd_; }
  void navigate(const std::string& url);
  bool set_document_property(const std::vector<std::string>& path, const std::string& value);

  struct Sink;

 private:
  WebPaneHost() = default;
  HWND hwnd_ = nullptr;
  IDispatch* browser_ = nullptr;  // IWebBrowser2, used late-bound
  Sink* sink_ = nullptr;
  IUnknown* connection_point_ = nullptr;
  DWORD cookie_ = 0;
};

}  // namespace qzr::win32
