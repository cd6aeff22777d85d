#include "lib/windows/path_dialog.hpp"

#include "platform/windows/wide_text.hpp"

#include <shobjidl.h>

#include <cstdio>

namespace kestrova::windows {
namespace {

template <typename Interface> struct Released {
    Interface* pointer = nullptr;
    ~Released() {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
};

std::string failure(const char* what, HRESULT status) {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(status));
    return std::string(what) + ": " + error_message(static_cast<unsigned long>(status)) + " (" + code + ")";
}

} // namespace

PathChoice pick_path(HWND owner, const PathRequest& request) {
    // The dialog lives in a single-threaded apartment. The application enters
    // one at start (then this is a counted no-op); a thread that never did is
    // entered here and left again at the end.
    HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (apartment == RPC_E_CHANGED_MODE) {
        return fail(std::string("the file dialog cannot be shown from a multithreaded COM apartment"));
    }
    if (FAILED(apartment)) {
        return fail(failure("COM cannot be initialised", apartment));
    }
    struct Apartment {
        ~Apartment() { CoUninitialize(); }
    } leave_apartment;

    Released<IFileOpenDialog> dialog;
    HRESULT status = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                      reinterpret_cast<void**>(&dialog.pointer));
    if (FAILED(status)) {
        return fail(failure("the file dialog cannot be created", status));
    }
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(status = dialog.pointer->GetOptions(&options))) {
        return fail(failure("the file dialog cannot be set up", status));
    }
    // Only real paths (no library or network-only places), and the process's
    // working directory stays where it was.
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
    if (request.folder) {
        options |= FOS_PICKFOLDERS;
    }
    if (FAILED(status = dialog.pointer->SetOptions(options))) {
        return fail(failure("the file dialog cannot be set up", status));
    }
    if (!request.title.empty()) {
        (void)dialog.pointer->SetTitle(widen(request.title).c_str());
    }

    status = dialog.pointer->Show(owner);
    if (status == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        return std::optional<std::string>();
    }
    if (FAILED(status)) {
        return fail(failure("the file dialog cannot be shown", status));
    }
    Released<IShellItem> item;
    if (FAILED(status = dialog.pointer->GetResult(&item.pointer))) {
        return fail(failure("the file dialog's answer cannot be read", status));
    }
    PWSTR wide = nullptr;
    if (FAILED(status = item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &wide))) {
        return fail(failure("the chosen item has no file system path", status));
    }
    // A path with an unpaired surrogate has no exact UTF-8 form; a replaced
    // character would name another file.
    std::optional<std::string> path = narrow_exact(wide);
    CoTaskMemFree(wide);
    if (!path) {
        return fail(std::string("the chosen path cannot be handed on (it is not valid Unicode)"));
    }
    return path;
}

} // namespace kestrova::windows
