#include "lib/windows/confirm_dialog.hpp"

#include "platform/windows/wide_text.hpp"

namespace kestrova::windows {

bool ask_to_confirm(HWND owner, const std::string& title, const std::string& message) {
    // With no owner the box is task-modal, blocking the thread's top-level windows; with one, it
    // is modal on that owner.
    const UINT modality = owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL;
    return MessageBoxW(owner, widen(message).c_str(), widen(title).c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND | modality) == IDOK;
}

} // namespace kestrova::windows
