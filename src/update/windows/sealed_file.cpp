/*
 * Creates a download file on Windows inside a per-user updates folder whose access list grants
 * full access to the current user alone, writes it through a handle shared with nobody, then seals
 * it by reopening it read-only and confirming the reopened handle is the very file written. create
 * builds the security descriptor, prepares the folder and opens a new file; append needs the
 * writing handle, which seal closes and replaces with a reading one; read streams the contents at
 * explicit offsets through whichever handle is held. State owns the handle and the path, and its
 * destructor closes the one and deletes the other, so the file on disk lives only as long as its
 * SealedFile.
 */
#include "update/sealed_file.hpp"

#include "platform/known_folders.hpp"
#include "platform/windows/wide_text.hpp"

#include <aclapi.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <sddl.h>
#include <system_error>
#include <utility>
#include <vector>
#include <windows.h>

namespace kestrova::update {
namespace {

// Joins a French message to the system text for a Win32 error; the default argument calls
// GetLastError at the call site, so a caller that makes another API call first must capture the
// code and pass it in, as make does around CloseHandle.
std::string failure(const char* what, DWORD code = ::GetLastError()) {
    return std::string(what) + " : " + windows::error_message(code);
}

// Holds a block allocated by the Win32 security conversion functions; LocalFree ignores a null
// pointer, so an empty or moved-from holder frees nothing.
struct LocalMemory {
    void* memory = nullptr;
    ~LocalMemory() { ::LocalFree(memory); }
};

// Full access for the current user, inherited by what the folder holds, and
// nothing for anyone else: no entry is inherited from the parent folders.
class UserOnlyDescriptor {
  public:
    // Gets the process user's SID from its token, turns it into text and builds the descriptor
    // from SDDL; every failure becomes a French message with the system reason.
    static Result<UserOnlyDescriptor, std::string> make() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            return fail(failure("utilisateur courant inconnu"));
        }
        // The first query passes no buffer and only reports the size the TOKEN_USER data needs;
        // the second fills a vector of that size.
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> user(size);
        const BOOL got = ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
        // Captured before CloseHandle, which could otherwise replace the last error of the failed
        // query.
        const DWORD error = ::GetLastError();
        ::CloseHandle(token);
        if (!got) {
            return fail(failure("utilisateur courant inconnu", error));
        }
        LPWSTR sid = nullptr;
        if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
            return fail(failure("utilisateur courant inconnu"));
        }
        // SDDL for a protected DACL (P stops entries being inherited from parent folders) with one
        // allow entry granting full file access (FA), inherited by files (OI) and subfolders (CI).
        const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + sid + L")";
        ::LocalFree(sid);
        UserOnlyDescriptor descriptor;
        // The descriptor is written straight into the holder, so it is freed on every later return
        // path, the failing ones included.
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                    &descriptor.memory_.memory, nullptr)) {
            return fail(failure("droits du dossier de mise à jour impossibles à préparer"));
        }
        return descriptor;
    }

    UserOnlyDescriptor() = default;
    // Takes the pointer and leaves null behind, so exactly one holder frees the block.
    UserOnlyDescriptor(UserOnlyDescriptor&& other) noexcept
        : memory_{std::exchange(other.memory_.memory, nullptr)} {}

    // The returned structure points into this descriptor's memory, so it is usable only while the
    // descriptor lives; FALSE keeps the created handles out of child processes.
    SECURITY_ATTRIBUTES attributes() {
        return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), memory_.memory, FALSE};
    }
    // The ACL pointer points inside the descriptor's own block and is not a separate allocation:
    // it must not be freed and is valid only while the descriptor lives.
    PACL dacl() const {
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL dacl = nullptr;
        ::GetSecurityDescriptorDacl(memory_.memory, &present, &dacl, &defaulted);
        return dacl;
    }

  private:
    LocalMemory memory_;
};

// The user's own folder for downloaded updates, created (or taken back) with
// the user-only rights. Artefacts earlier updates left are removed: one still
// running as an installer stays until it ends.
Result<std::filesystem::path, std::string> updates_folder(UserOnlyDescriptor& descriptor) {
    // Fails when the local data folder cannot be located at all.
    auto local = platform::app_folder(platform::KnownFolder::LocalData);
    if (!local) {
        return fail(std::string("dossier local de l'utilisateur introuvable"));
    }
    std::error_code ec;
    // Errors here are not reported; if the parent really is missing, CreateDirectoryW below fails
    // and reports it.
    std::filesystem::create_directories(*local, ec);
    const std::filesystem::path folder = *local / L"updates";
    auto attributes = descriptor.attributes();
    // A folder created here receives the user-only descriptor at once; the branch below handles a
    // folder that already exists.
    if (!::CreateDirectoryW(folder.c_str(), &attributes)) {
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            return fail(failure("dossier de mise à jour impossible à créer"));
        }
        // Before its rights are touched, an existing entry must be a plain directory: a file, or a
        // reparse point such as a junction or symbolic link, is refused.
        const DWORD kind = ::GetFileAttributesW(folder.c_str());
        if (kind == INVALID_FILE_ATTRIBUTES || (kind & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (kind & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return fail(std::string("dossier de mise à jour refusé : ce n'est pas un dossier ordinaire"));
        }
        // Replaces the existing folder's DACL with the user-only one, marked protected so entries
        // inherited from parents are dropped.
        const DWORD secured =
            ::SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, descriptor.dacl(), nullptr);
        if (secured != ERROR_SUCCESS) {
            return fail(failure("droits du dossier de mise à jour impossibles à poser", secured));
        }
        // Leftovers are deleted one by one and failures are ignored: an open or running file that
        // cannot be deleted stays, and DeleteFileW leaves subfolders alone.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            ::DeleteFileW(entry.path().c_str());
        }
    }
    return folder;
}

// Only what a file name may hold everywhere: the name comes from the feed.
std::wstring safe_file_name(const std::string& name) {
    // Maps byte by byte: anything but ASCII letters, digits, '.', '-' and '_' becomes '_', so a
    // two-byte UTF-8 letter gives two underscores; "../é x.msi" becomes "..____x.msi", then
    // "____x.msi" once the leading dots go.
    std::wstring out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        out.push_back(plain ? static_cast<wchar_t>(c) : L'_');
    }
    // Leading dots are stripped; an empty or all-dot name gives an empty string, and the created
    // file name then ends with its "-".
    while (!out.empty() && out.front() == L'.') {
        out.erase(out.begin());
    }
    return out;
}

// The volume serial number and the 64-bit file index identify one file on one volume, so equal
// values mean both handles reach the same file whatever path was used.
bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// Counts files created by this process; with the process id it keeps names distinct between
// concurrent downloads in this process and in others, and it is atomic because create may run on
// several threads.
std::atomic<unsigned> created{0};

} // namespace

// The destructor closes the handle before deleting, since a handle opened without delete sharing
// would make the deletion fail; an empty path means there is nothing to delete.
struct SealedFile::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::filesystem::path path;
    ~State() {
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
        if (!path.empty()) {
            ::DeleteFileW(path.c_str());
        }
    }
};

Result<SealedFile, std::string> SealedFile::create(const std::string& name) {
    auto descriptor = UserOnlyDescriptor::make();
    if (!descriptor) {
        return fail(descriptor.error());
    }
    auto folder = updates_folder(*descriptor);
    if (!folder) {
        return fail(folder.error());
    }
    auto state = std::make_unique<State>();
    // For process 1234 and the first file created, a feed name "app.msi" gives "1234-1-app.msi"
    // inside the updates folder.
    state->path = *folder / (std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++created) +
                             L"-" + safe_file_name(name));
    // The file gets the user-only rights too; CREATE_NEW fails when a file of that name already
    // exists instead of opening it.
    auto attributes = descriptor->attributes();
    // Shared with nobody while it is written.
    state->handle = ::CreateFileW(state->path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &attributes,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (state->handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // The path is cleared so the State destructor does not delete a file of that name this
        // call did not create.
        state->path.clear();
        return fail(failure("fichier de mise à jour impossible à créer", error));
    }
    return SealedFile(std::move(state));
}

SealedFile::SealedFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defaulted here, where State is complete, as unique_ptr
// requires; a moved-from SealedFile holds no state.
SealedFile::SealedFile(SealedFile&& other) noexcept = default;
SealedFile& SealedFile::operator=(SealedFile&& other) noexcept = default;
SealedFile::~SealedFile() = default;

// Writes the whole span; an empty span writes nothing.
Result<void, std::string> SealedFile::append(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a DWORD length, so a large span goes in pieces of at most 1 GiB, and
        // each pass advances by the count actually written.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(state_->handle, bytes.data(), piece, &written, nullptr)) {
            return fail(failure("écriture du téléchargement impossible"));
        }
        bytes = bytes.subspan(written);
    }
    return {};
}

// The writing handle is given up for one that reads and lets others only read:
// from then on nobody can open the file to write, delete or rename it. The new
// handle must name the very file that was written.
Result<void, std::string> SealedFile::seal() {
    // Data is flushed and the file's identity recorded while the writing handle is still open,
    // because that handle is closed next.
    BY_HANDLE_FILE_INFORMATION written{};
    if (!::FlushFileBuffers(state_->handle) || !::GetFileInformationByHandle(state_->handle, &written)) {
        return fail(failure("téléchargement impossible à verrouiller"));
    }
    ::CloseHandle(std::exchange(state_->handle, INVALID_HANDLE_VALUE));
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of following it, so a link planted
    // at the path shows up as a reparse point; FILE_SHARE_READ fails the open while anyone holds
    // write access and blocks writers afterwards.
    HANDLE reading =
        ::CreateFileW(state_->path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (reading == INVALID_HANDLE_VALUE) {
        return fail(failure("téléchargement impossible à verrouiller"));
    }
    // Stored before the checks, so State closes the reading handle on every return below.
    state_->handle = reading;
    BY_HANDLE_FILE_INFORMATION sealed{};
    if (!::GetFileInformationByHandle(reading, &sealed)) {
        return fail(failure("téléchargement impossible à verrouiller"));
    }
    // A different volume or file index means the path now names another file.
    if (!same_file(written, sealed) || (sealed.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return fail(std::string("téléchargement remplacé avant d'être vérifié"));
    }
    return {};
}

Result<void, std::string>
SealedFile::read(const std::function<void(std::span<const std::uint8_t>)>& piece) const {
    // One 64 KiB buffer is reused, so each span given to the callback is valid only during that
    // call.
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (std::uint64_t offset = 0;;) {
        // Each read names its own offset, so the handle's file pointer plays no part; a 150 KiB
        // file gives pieces of 64, 64 and 22 KiB, then ends.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!::ReadFile(state_->handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &at)) {
            // The end of the file may show up either as this error or as a read of zero bytes;
            // both finish successfully.
            if (::GetLastError() == ERROR_HANDLE_EOF) {
                return {};
            }
            return fail(failure("lecture du téléchargement impossible"));
        }
        if (got == 0) {
            return {};
        }
        piece(std::span<const std::uint8_t>(buffer.data(), got));
        offset += got;
    }
}

std::filesystem::path SealedFile::path() const {
    return state_->path;
}

} // namespace kestrova::update
