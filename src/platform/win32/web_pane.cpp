/*
 * Hosts the system browser control in an ATL child window and drives it through COM. create()
 * makes the window, fetches the control's browser interface and connects a Sink, whose Invoke
 * passes document-complete events to the caller's callback. navigate() loads a page, and
 * set_document_property() then reaches into the loaded document by name, so it belongs after that
 * event. The host holds one reference each to the browser, the sink and the connection point, and
 * its destructor gives them back.
 */
#include "platform/win32/web_pane.h"

#include <exdisp.h>
#include <ocidl.h>
#include <oleauto.h>

#include "platform/win32/wide.h"

namespace qzr::win32 {

namespace {

// The browser's event interface; its identifier, so that no import library has to carry it.
const IID kWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
const IID kWebBrowser2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
constexpr DISPID kDocumentComplete = 259;

using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

// Loaded once and never freed; a failed load is remembered as null too, so later calls do not try
// again.
HMODULE atl() {
  static HMODULE module = LoadLibraryW(L"atl.dll");
  return module;
}

}  // namespace

struct WebPaneHost::Sink : public IDispatch {
  explicit Sink(std::function<void()> on_complete) : on_complete_(std::move(on_complete)) {}
  virtual ~Sink() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // The event interface is a pure dispatch interface, so the IDispatch pointer serves for it as
    // well; without this answer Advise would fail.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kWebBrowserEvents2) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    // The browser raises this event for each frame of a page as well as for the page, so one
    // navigation can run the callback several times.
    if (id == kDocumentComplete && on_complete_) on_complete_();
    return S_OK;
  }
  std::function<void()> on_complete_;
  // The first reference is the creator's, given back in ~WebPaneHost; the connection point takes
  // its own in Advise. Whichever is released last deletes the sink.
  ULONG refs_ = 1;
};

std::unique_ptr<WebPaneHost> WebPaneHost::create(HWND parent, int id, std::function<void()> on_document_complete) {
  HMODULE module = atl();
  if (!module) return nullptr;
  auto init = reinterpret_cast<AtlAxWinInitFn>(reinterpret_cast<void*>(GetProcAddress(module, "AtlAxWinInit")));
  auto get_control =
      reinterpret_cast<AtlAxGetControlFn>(reinterpret_cast<void*>(GetProcAddress(module, "AtlAxGetControl")));
  // Once per process: under Wine a second call fails because the window class exists already.
  static const bool ready = init && init();
  if (!ready || !get_control) return nullptr;
  std::unique_ptr<WebPaneHost> host(new WebPaneHost());
  // AtlAxWin reads the window text as the control to create, and a URL there gives the web
  // browser. The window starts at 0 by 0, so nothing shows until it is sized through hwnd().
  host->hwnd_ = CreateWindowExW(0, L"AtlAxWin", L"about:blank", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                nullptr);
  if (!host->hwnd_) return nullptr;
  IUnknown* control = nullptr;
  // From here on a failure still returns the host: its window exists, but without browser_ both
  // navigate() and set_document_property() do nothing.
  if (FAILED(get_control(host->hwnd_, &control)) || !control) return host;
  control->QueryInterface(kWebBrowser2, reinterpret_cast<void**>(&host->browser_));
  control->Release();
  if (!host->browser_) return host;
  IConnectionPointContainer* container = nullptr;
  if (SUCCEEDED(host->browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(kWebBrowserEvents2, &point))) {
      host->sink_ = new Sink(std::move(on_document_complete));
      if (SUCCEEDED(point->Advise(host->sink_, &host->cookie_))) {
        // The reference from FindConnectionPoint is kept for Unadvise in the destructor; when
        // Advise fails it is released at once.
        host->connection_point_ = point;
      } else {
        point->Release();
      }
    }
    container->Release();
  }
  return host;
}

WebPaneHost::~WebPaneHost() {
  // Unadvise comes first, so that the browser drops its reference to the sink and sends it no more
  // events before the host lets go.
  if (connection_point_) {
    static_cast<IConnectionPoint*>(connection_point_)->Unadvise(cookie_);
    connection_point_->Release();
  }
  if (sink_) sink_->Release();
  if (browser_) browser_->Release();
}

void WebPaneHost::navigate(const std::string& url) {
  if (!browser_) return;
  BSTR address = SysAllocString(widen(url).c_str());
  VARIANT empty;
  // Empty variants stand for the optional arguments left out: flags, target frame, post data and
  // headers.
  VariantInit(&empty);
  static_cast<IWebBrowser2*>(browser_)->Navigate(address, &empty, &empty, &empty, &empty);
  SysFreeString(address);
}

namespace {

// One late-bound step: a property get (returning the object) or, for the last name, a put.
bool invoke(IDispatch* object, const std::wstring& name, WORD kind, VARIANT* value, VARIANT* result) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  DISPPARAMS params{};
  // A property put must pass its value as an argument named DISPID_PROPERTYPUT; a get goes out
  // with no arguments.
  DISPID put = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    params.cArgs = 1;
    params.rgvarg = value;
    params.cNamedArgs = 1;
    params.rgdispidNamedArgs = &put;
  }
  return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr));
}

}  // namespace

// Walks from the document through all names but the last, then assigns value to the last one. For
// {"body", "style", "color"} it gets body, then style from it, and puts color there. An empty
// path, a document not there yet or a step that yields no object gives false.
bool WebPaneHost::set_document_property(const std::vector<std::string>& path, const std::string& value) {
  if (!browser_ || path.empty()) return false;
  IDispatch* object = nullptr;
  if (FAILED(static_cast<IWebBrowser2*>(browser_)->get_Document(&object)) || !object) return false;
  bool ok = true;
  for (size_t i = 0; ok && i + 1 < path.size(); ++i) {
    VARIANT next;
    VariantInit(&next);
    ok = invoke(object, widen(path[i]), DISPATCH_PROPERTYGET, nullptr, &next) && next.vt == VT_DISPATCH &&
         next.pdispVal;
    object->Release();
    // The reference in next passes to object without an AddRef, so next is cleared only when the
    // step failed; clearing it on success would release the object still in use.
    object = ok ? next.pdispVal : nullptr;
    if (!ok) VariantClear(&next);
  }
  if (ok) {
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(widen(value).c_str());
    ok = invoke(object, widen(path.back()), DISPATCH_PROPERTYPUT, &text, nullptr);
    // Frees the string as well, since the variant owns it.
    VariantClear(&text);
  }
  if (object) object->Release();
  return ok;
}

}  // namespace qzr::win32
