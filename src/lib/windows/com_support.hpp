// What the WebView2 code needs around COM: handlers made from functions, and
// the strings the SDK hands out.
#pragma once

#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace kestrova::windows {

// A string the SDK allocated with CoTaskMemAlloc, as UTF-8; freed here.
inline std::string take_co_string(LPWSTR text) {
    if (text == nullptr) {
        return {};
    }
    std::string narrowed = narrow(text);
    CoTaskMemFree(text);
    return narrowed;
}

// The SDK's completion and event handlers are COM objects with a single
// Invoke method: this wraps a function as one. Reference counted, any thread.

template <class Interface, class Signature>
class ComCallbackImpl;

template <class Interface, class... Args>
class ComCallbackImpl<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
  public:
    ComCallbackImpl(const IID& iid, std::function<HRESULT(Args...)> invoke)
        : iid_(iid), invoke_(std::move(invoke)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (riid != IID_IUnknown && riid != iid_) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return invoke_ ? invoke_(args...) : S_OK; }

  private:
    ~ComCallbackImpl() = default;
    const IID& iid_;
    std::function<HRESULT(Args...)> invoke_;
    std::atomic<ULONG> references_{1};
};

// A new handler holding one reference, which the caller releases once it has
// handed the handler over (the receiver takes its own).
template <class Interface, class Function>
Interface* com_callback(const IID& iid, Function&& invoke) {
    using Impl = ComCallbackImpl<Interface, decltype(&Interface::Invoke)>;
    return new Impl(iid, std::forward<Function>(invoke));
}

} // namespace kestrova::windows
