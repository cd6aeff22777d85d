/*
 * Implements the portable file layer with Win32 calls, where an Error is a raw Windows code and 0
 * means success. Every path reaches the system through long_path as an absolute prefixed path. The
 * *_in calls join a UTF-8 relative name to an open Folder's path and fail with
 * ERROR_INVALID_HANDLE when that folder has no valid handle or no path. Folders opened below
 * another refuse reparse points, and create_new_file_in, open_for_reading and open_for_writing
 * open a link as itself. describe turns codes into French text, and several flush and hint calls
 * do nothing on this platform.
 */
#include "platform/files.hpp"

#include "platform/windows/wide_text.hpp"

#include <windows.h>

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// Handle keeps the native value as Handle::Native: these two casts convert each way, and owned
// hands the HANDLE to a Handle that closes it on reset.
HANDLE native_of(const Handle& handle) { return reinterpret_cast<HANDLE>(handle.native()); }

Handle owned(HANDLE handle) { return Handle(reinterpret_cast<Handle::Native>(handle)); }

// Every path handed to the system: absolute, with backslashes and the long
// path prefix, so a pack path deeper than 260 characters works as any other.
std::wstring long_path(const fs::path& path) {
    // absolute resolves against the current directory, lexically_normal drops . and .. (the system
    // does not do so behind the prefix), and make_preferred turns slashes into backslashes.
    std::wstring text = fs::absolute(path).lexically_normal().make_preferred().native();
    // Already prefixed: returned unchanged.
    if (text.starts_with(L"\\\\?\\")) {
        return text;
    }
    // A UNC path \\server\share\x becomes \\?\UNC\server\share\x, losing its two leading
    // backslashes.
    if (text.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + text.substr(2);
    }
    // A drive path C:\a becomes \\?\C:\a.
    return L"\\\\?\\" + text;
}

// A path below `folder`: its handle must be open (a folder that could not be
// opened resolves nothing, never the current directory).
Result<std::wstring, Error> below(const Folder& folder, std::string_view relative) {
    // An empty folder path would make the result relative to the current directory, so it is
    // refused along with an invalid handle.
    if (!folder.handle.valid() || folder.path.empty()) {
        return fail(static_cast<Error>(ERROR_INVALID_HANDLE));
    }
    // The name is joined to the folder's path, not resolved through its handle.
    return long_path(folder.path / utf8_path(relative));
}

Error last_error() { return static_cast<Error>(::GetLastError()); }

// ERROR_STOPPED_ON_SYMLINK, which mingw-w64's headers lack.
constexpr DWORD kStoppedOnLink = 681;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Converts a FILETIME to milliseconds since 1970.
std::uint64_t epoch_millis(const FILETIME& time) {
    // 100 ns ticks since 1601.
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Example: kTicksTo1970 + 10000 ticks gives 1 ms; any time before 1970 gives 0 rather than
    // wrapping around.
    return ticks < kTicksTo1970 ? 0 : (ticks - kTicksTo1970) / 10000U;
}

Result<Status, Error> status_of_handle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return fail(last_error());
    }
    Status result;
    // The reparse bit is tested first, so a junction, which is also a directory, reports Link; a
    // handle that is neither folder nor disk file keeps the default kind.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        result.kind = Status::Kind::Link;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.kind = Status::Kind::Folder;
    } else if (::GetFileType(handle) == FILE_TYPE_DISK) {
        result.kind = Status::Kind::Regular;
    }
    // Size and file index each come in two 32-bit halves, joined as high << 32 | low.
    result.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    result.modifiedMillis = epoch_millis(info.ftLastWriteTime);
    result.device = info.dwVolumeSerialNumber;
    result.identity = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    result.links = info.nNumberOfLinks;
    return result;
}

// Opens a folder; with `ownLevelOnly` a reparse point (symbolic link,
// junction) is opened as itself and refused. Other programs may read and
// write in it but not rename or remove it while it is open.
Result<Folder, Error> open_folder_at(const std::wstring& path, fs::path shown, bool ownLevelOnly) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (ownLevelOnly ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    // FILE_SHARE_DELETE is left out, which keeps other programs from renaming or removing the
    // folder while it is open.
    HANDLE handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return fail(last_error());
    }
    // The Folder owns the handle before the checks, so each failure return below closes it.
    Folder folder{owned(handle), std::move(shown)};
    const auto info = status_of_handle(handle);
    if (!info) {
        return fail(info.error());
    }
    // A reparse point fails with kStoppedOnLink, which describe reports as a refused link.
    if (info->kind == Status::Kind::Link) {
        return fail(static_cast<Error>(kStoppedOnLink));
    }
    if (info->kind != Status::Kind::Folder) {
        // A plain file of that name fails as ERROR_DIRECTORY.
        return fail(static_cast<Error>(ERROR_DIRECTORY));
    }
    return folder;
}

Result<Handle, Error> open_file(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return fail(last_error());
    }
    return owned(handle);
}

} // namespace

void Handle::reset() {
    if (valid()) {
        ::CloseHandle(reinterpret_cast<HANDLE>(release()));
    }
}

// Unlike reset, reports a failed CloseHandle; a handle that is not valid closes nothing and
// returns 0.
Error Handle::close_checked() {
    if (!valid()) {
        return 0;
    }
    return ::CloseHandle(reinterpret_cast<HANDLE>(release())) ? 0 : last_error();
}

// The root is opened with links followed; the folders opened below it refuse a reparse point.
Result<Folder, Error> open_folder(const fs::path& path) { return open_folder_at(long_path(path), path, false); }

Result<Folder, Error> open_or_make_folder_in(const Folder& parent, std::string_view name) {
    auto path = below(parent, name);
    if (!path) {
        return fail(path.error());
    }
    auto folder = open_folder_at(*path, parent.path / utf8_path(name), true);
    // Any success, or a failure other than not found (a link, a file of that name, access denied),
    // is returned as it is.
    if (folder || (folder.error() != ERROR_FILE_NOT_FOUND && folder.error() != ERROR_PATH_NOT_FOUND)) {
        return folder;
    }
    // ERROR_ALREADY_EXISTS, as when something took the name between the two calls, is not a
    // failure: the second open then checks what is there.
    if (!::CreateDirectoryW(path->c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return fail(last_error());
    }
    return open_folder_at(*path, parent.path / utf8_path(name), true);
}

Result<Folder, Error> open_folder_in(const Folder& parent, std::string_view name) {
    auto path = below(parent, name);
    if (!path) {
        return fail(path.error());
    }
    return open_folder_at(*path, parent.path / utf8_path(name), true);
}

void list_folder(const Folder& folder, const std::function<void(std::string_view name, bool isFolder)>& visit) {
    // An unresolvable folder or a failed search lists nothing and reports no error: visit is
    // simply never called.
    auto pattern = below(folder, "*");
    if (!pattern) {
        return;
    }
    WIN32_FIND_DATAW item{};
    // FindExInfoBasic leaves out short 8.3 names, and the large-fetch flag reads bigger batches
    // per call.
    HANDLE search = ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring_view name = item.cFileName;
        // continue in a do-while goes to the condition, so FindNextFileW still moves on.
        if (name == L"." || name == L"..") {
            continue;
        }
        // A junction or a linked folder is not walked into.
        const bool isFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                              (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        // Names arrive as UTF-16 and reach visit as UTF-8.
        visit(windows::narrow(name), isFolder);
    } while (::FindNextFileW(search, &item));
    ::FindClose(search);
}

Result<Handle, Error> create_new_file_in(const Folder& folder, std::string_view name) {
    auto path = below(folder, name);
    if (!path) {
        return fail(path.error());
    }
    // CREATE_NEW fails on any existing name, a link included, which it never follows.
    return open_file(*path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

Result<Handle, Error> open_for_reading_in(const Folder& folder, std::string_view relative) {
    auto path = below(folder, relative);
    if (!path) {
        return fail(path.error());
    }
    // No FILE_FLAG_OPEN_REPARSE_POINT here, so a link is opened as its target; kShareAll lets
    // other programs write, rename or delete the file while it is read.
    return open_file(*path, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
}

Result<Handle, Error> open_for_reading(const fs::path& path) {
    // Opens a link as itself, not its target.
    return open_file(long_path(path), GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
}

Result<Handle, Error> open_for_writing(const fs::path& path) {
    // OPEN_ALWAYS opens an existing file without emptying it or creates a new one; truncate
    // empties it when needed.
    return open_file(long_path(path), GENERIC_WRITE, kShareAll, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

Error rename_in(const Folder& folder, std::string_view from, std::string_view to) {
    auto source = below(folder, from);
    auto target = below(folder, to);
    // Either name unresolved fails as a bad handle without touching the disk.
    if (!source || !target) {
        return static_cast<Error>(ERROR_INVALID_HANDLE);
    }
    // In one step, and on the disk before it returns. A file the game holds
    // open refuses it (sharing violation): nothing is replaced.
    return ::MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : last_error();
}

// rename_in for absolute paths: replaces the target in one step, on the disk before it returns.
Error rename_over(const fs::path& from, const fs::path& to) {
    return ::MoveFileExW(long_path(from).c_str(), long_path(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : last_error();
}

Error remove_in(const Folder& folder, std::string_view name) {
    auto path = below(folder, name);
    if (!path) {
        return path.error();
    }
    // Removes a link itself, never what it points to.
    return ::DeleteFileW(path->c_str()) ? 0 : last_error();
}

Result<Status, Error> status(const Handle& file) { return status_of_handle(native_of(file)); }

Result<Status, Error> status_in(const Folder& folder, std::string_view relative, bool followLinks) {
    auto path = below(folder, relative);
    if (!path) {
        return fail(path.error());
    }
    // FILE_READ_ATTRIBUTES with backup semantics opens folders too; without followLinks a link
    // reports its own status, of kind Link.
    auto opened = open_file(*path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
    if (!opened) {
        return fail(opened.error());
    }
    return status(*opened);
}

Result<Status, Error> status_of(const fs::path& path) {
    // Links are followed here, so a link reports its target.
    auto opened = open_file(long_path(path), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!opened) {
        return fail(opened.error());
    }
    return status(*opened);
}

Result<std::size_t, Error> read_some(const Handle& file, char* data, std::size_t size) {
    DWORD got = 0;
    // Each call asks for at most 1 GiB (1 << 30 bytes) so the count fits a DWORD; a result of 0
    // means the end of the file.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    if (!::ReadFile(native_of(file), data, wanted, &got, nullptr)) {
        return fail(last_error());
    }
    return static_cast<std::size_t>(got);
}

Error write_all(const Handle& file, const char* data, std::size_t size) {
    // Loops because WriteFile may take less than asked: a 3 GiB buffer goes out in at least three
    // pieces of up to 1 GiB.
    while (size > 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        if (!::WriteFile(native_of(file), data, piece, &written, nullptr)) {
            return last_error();
        }
        data += written;
        size -= written;
    }
    return 0;
}

Error truncate(const Handle& file) {
    LARGE_INTEGER start{};
    // Moves to offset 0 and ends the file there, leaving the handle at the start for rewriting.
    if (!::SetFilePointerEx(native_of(file), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(native_of(file))) {
        return last_error();
    }
    return 0;
}

Error flush(const Handle& file) { return ::FlushFileBuffers(native_of(file)) ? 0 : last_error(); }

// NTFS journals its names: a rename made with write-through is on the disk
// when it returns, and a folder cannot be flushed on its own.
Error flush_folder(const fs::path& /*folder*/) { return 0; }

// No call flushes a whole volume for a user: each installed file is flushed
// (on the file workers) before it takes its name.
Error flush_before_install(const Handle& file) { return flush(file); }

// Nothing to flush beyond the per-file flushes.
Error flush_file_system(const Folder& /*folder*/) { return 0; }

// The write-back and read-ahead hints have no counterpart called here: this one and
// expect_sequential_reads do nothing.
void start_writeback(const Handle& /*file*/, std::uint64_t /*offset*/, std::uint64_t /*length*/) {}

void expect_sequential_reads(const Handle& /*file*/) {}

Result<bool, Error> try_lock(const Handle& file) {
    // A zeroed OVERLAPPED means offset 0 and MAXDWORD in both length halves covers every offset,
    // so the whole file is locked; FAIL_IMMEDIATELY turns a lock held elsewhere into false instead
    // of a wait.
    OVERLAPPED whole{};
    if (::LockFileEx(native_of(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                     &whole)) {
        return true;
    }
    if (::GetLastError() == ERROR_LOCK_VIOLATION) {
        return false;
    }
    return fail(last_error());
}

char32_t name_upper(char32_t point) {
    // Code points beyond the BMP and surrogate halves cannot be passed as one UTF-16 unit, so they
    // are returned unchanged.
    if (point > 0xFFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return point;
    }
    // CharUpperW takes a single character in the low word of its pointer argument.
    const auto upper = reinterpret_cast<std::uintptr_t>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(point))));
    // The result comes back in the low word of the returned pointer; for example 'a' comes back as
    // 'A'.
    return static_cast<char32_t>(upper & 0xFFFF);
}

std::string describe(Error error) {
    // Common codes get a short French message; every other code falls back to the system's text
    // with the code number.
    switch (static_cast<DWORD>(error)) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "fichier utilisé par un autre programme (le jeu est-il ouvert ?)";
    case ERROR_ACCESS_DENIED:
        return "accès refusé (fichier en lecture seule, ou utilisé par un autre programme)";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "espace disque insuffisant";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "fichier ou dossier introuvable";
    case kStoppedOnLink:
        return "lien symbolique ou jonction refusé";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "un fichier de ce nom existe déjà";
    default:
        break;
    }
    return windows::error_message(static_cast<unsigned long>(error)) + " (erreur Windows " + std::to_string(error) + ")";
}

// A missing file and a missing parent folder both count as not found.
bool is_not_found(Error error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

Error bad_handle() { return static_cast<Error>(ERROR_INVALID_HANDLE); }

// Prefaulting pages has no counterpart here: nothing is done.
void populate_pages(void* /*begin*/, std::size_t /*size*/) {}

} // namespace kestrova::files
