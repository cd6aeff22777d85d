// Starting the test programs as real processes.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace kestrova::test {

// One argument quoted so that the C runtime and CommandLineToArgvW give it
// back unchanged: backslashes count only before a quote.
inline std::wstring quote_argument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// The folder this test program runs from.
inline std::wstring own_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

struct Child {
    PROCESS_INFORMATION info{};
    HANDLE output = nullptr; // the read end of its standard output, or nullptr

    ~Child() {
        if (info.hProcess != nullptr) {
            WaitForSingleObject(info.hProcess, 10000);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
        if (output != nullptr) {
            CloseHandle(output);
        }
    }

    // Everything it writes until it ends (or closes its output).
    std::string read_all() {
        std::string text;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(output, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
            text.append(buffer, read);
        }
        return text;
    }

    // One line of its output, without the line break.
    std::string read_line() {
        std::string line;
        char c = 0;
        DWORD read = 0;
        while (ReadFile(output, &c, 1, &read, nullptr) && read == 1 && c != '\n') {
            if (c != '\r') {
                line += c;
            }
        }
        return line;
    }

    // Its exit status, or STILL_ACTIVE after `timeout_ms`.
    DWORD wait(DWORD timeout_ms) {
        WaitForSingleObject(info.hProcess, timeout_ms);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

// Starts `program` (beside this test program) with `arguments`, in `folder`
// when given; its standard output is captured.
inline bool start(Child& child, const std::wstring& program, const std::vector<std::wstring>& arguments,
                  const std::wstring& folder = L"") {
    const std::wstring path = own_folder() + L"\\" + program;
    std::wstring command_line = quote_argument(path);
    for (const auto& argument : arguments) {
        command_line += L" " + quote_argument(argument);
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!CreatePipe(&child.output, &write_end, &inheritable, 64 * 1024)) {
        return false;
    }
    SetHandleInformation(child.output, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const bool started =
        CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &child.info) != FALSE;
    CloseHandle(write_end);
    return started;
}

} // namespace kestrova::test
