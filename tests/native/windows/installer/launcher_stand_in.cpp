// Stands in for kestrova-launcher.exe in the installers the tests build: says
// when it was started, and with what, so a test can tell the installer started
// it; can place and look for the sign-in the launcher keeps, so a test can tell
// what the uninstaller keeps.
//   --version             prints "kestrova-launcher stand-in"
//   --vault store|exists  the launcher's credential (exit 0 when present)
//   anything else         appends the arguments to %TEMP%\kestrova-launcher-starts.txt
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <wincred.h>

namespace {

constexpr const wchar_t* vault_target = L"refresh-token.com.kestrova.launcher";

int vault(const wchar_t* what) {
    if (std::wcscmp(what, L"store") == 0) {
        wchar_t user[] = L"refresh-token";
        char secret[] = "stand-in";
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<wchar_t*>(vault_target);
        credential.UserName = user;
        credential.CredentialBlob = reinterpret_cast<BYTE*>(secret);
        credential.CredentialBlobSize = sizeof(secret) - 1;
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        return CredWriteW(&credential, 0) ? 0 : 1;
    }
    PCREDENTIALW found = nullptr;
    if (!CredReadW(vault_target, CRED_TYPE_GENERIC, 0, &found)) {
        return 1;
    }
    CredFree(found);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"--version") == 0) {
        std::puts("kestrova-launcher stand-in");
        return 0;
    }
    if (argc == 3 && std::wcscmp(argv[1], L"--vault") == 0) {
        return vault(argv[2]);
    }
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0) {
        return 1;
    }
    std::wstring line = L"started";
    for (int i = 1; i < argc; ++i) {
        line += L" ";
        line += argv[i];
    }
    line += L"\n";
    FILE* out = _wfopen((std::wstring(temp) + L"kestrova-launcher-starts.txt").c_str(), L"a");
    if (out == nullptr) {
        return 1;
    }
    std::fputws(line.c_str(), out);
    std::fclose(out);
    return 0;
}
