#include "platform/windows/shell_url_opener.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>
// Needs the types of windows.h.
#include <objbase.h>
#include <shellapi.h>

namespace kestrova::platform {

Result<void, std::string> ShellUrlOpener::open(const std::string& url) {
    auto target = windows::widen_exact(url);
    if (!target) {
        return fail(std::string("the address is not valid UTF-8"));
    }
    // Shell handlers may be COM objects; a thread that already has COM keeps its model.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    // The failure comes back as a value for the page to show, never as a
    // system message box; and the hand-over is over when the call returns.
    execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    execute.lpVerb = L"open";
    execute.lpFile = target->c_str();
    execute.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&execute) != FALSE;
    const DWORD error = opened ? ERROR_SUCCESS : GetLastError();
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    if (!opened) {
        return fail(windows::error_message(error));
    }
    return {};
}

} // namespace kestrova::platform
