// The interface's web view on WebView2, as the WebKitGTK host does it on Linux:
// the embedded files answered under the app origin (WebResourceRequested), the
// view kept on that origin (NavigationStarting, NewWindowRequested), and the
// bridge carried by web messages. Everything it decides comes from the shared
// code; this class only translates the SDK's objects. Window thread only,
// except where said.
#pragma once

#include "config/app_config.hpp"
#include "config/embedded_files.hpp"
#include "lib/bridge.hpp"
#include "lib/channel.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <windows.h>
#include <WebView2.h>

namespace kestrova {

// Where messages for the page go: the web view's PostWebMessageAsJson.
class PagePort {
  public:
    virtual ~PagePort() = default;
    virtual void post_json(const std::string& json) = 0;
};

// Runs a task on the window thread, later, without waiting for it.
using WindowThreadPost = std::function<void(std::function<void()>)>;

struct WebView2HostOptions {
    const config::AppConfig& config;
    std::span<const config::EmbeddedFile> files;
    std::string bridge_key;
    PagePort& page;
    WindowThreadPost post_to_window;
};

class WebView2Host {
  public:
    explicit WebView2Host(const WebView2HostOptions& options);
    ~WebView2Host();
    WebView2Host(const WebView2Host&) = delete;
    WebView2Host& operator=(const WebView2Host&) = delete;

    void set_call_handler(bridge::CallHandler handler) { on_call_ = std::move(handler); }
    void set_link_opener(std::function<void(const std::string&)> opener) { open_link_ = std::move(opener); }

    // The script added with AddScriptToExecuteOnDocumentCreated: the bridge
    // object, and the relay that holds the key and speaks web messages.
    std::wstring bridge_script() const;
    // The filter given to AddWebResourceRequestedFilter.
    std::wstring resource_filter() const;

    // Channel and event messages for the page; any thread.
    std::shared_ptr<bridge::DeliverySink> sink() const;

    HRESULT on_resource_requested(ICoreWebView2Environment* environment,
                                  ICoreWebView2WebResourceRequestedEventArgs* args) const;
    HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) const;
    HRESULT on_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) const;
    HRESULT on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args);

  private:
    class Deliveries;

    const config::AppConfig& config_;
    std::span<const config::EmbeddedFile> files_;
    std::string bridge_key_;
    std::shared_ptr<Deliveries> deliveries_;
    bridge::CallHandler on_call_;
    std::function<void(const std::string&)> open_link_;
};

} // namespace kestrova
