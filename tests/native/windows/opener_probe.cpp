// Stands in for the program a URL scheme hands its links to:
//   opener_probe OUTPUT URL    writes URL (UTF-8) to the file OUTPUT
#include <cstdio>
#include <windows.h>
// Needs the types of windows.h.
#include <shellapi.h>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 3) {
        return 2;
    }
    char url[4096];
    const int length = WideCharToMultiByte(CP_UTF8, 0, arguments[2], -1, url, sizeof(url), nullptr, nullptr);
    FILE* output = _wfopen(arguments[1], L"wb");
    if (length <= 0 || output == nullptr) {
        return 2;
    }
    std::fwrite(url, 1, static_cast<std::size_t>(length - 1), output);
    std::fclose(output);
    return 0;
}
