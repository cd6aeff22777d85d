// The WebView2 SDK as the build uses it: its header compiles under mingw-w64
// and its loader, copied beside the program, answers for the runtime. Under
// Wine there is no runtime: the loader must say so rather than fail to load.
#include <gtest/gtest.h>
#include <windows.h>
#include <WebView2.h>

TEST(WebView2Sdk, LoaderBesideTheProgramReportsTheRuntime) {
    LPWSTR version = nullptr;
    HRESULT status = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
    EXPECT_NE(GetModuleHandleW(L"WebView2Loader.dll"), nullptr);
    if (SUCCEEDED(status) && version != nullptr) {
        EXPECT_NE(version[0], L'\0');
        CoTaskMemFree(version);
    } else {
        // No runtime installed (Wine): a failure, or success with no version.
        EXPECT_EQ(version, nullptr);
    }
}
