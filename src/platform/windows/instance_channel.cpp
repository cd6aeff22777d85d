#include "platform/instance_channel.hpp"

#include "platform/windows/instance_pipe.hpp"
#include "platform/windows/wide_text.hpp"

#include <cstdint>
#include <memory>
#include <thread>
#include <windows.h>
// Needs the types of windows.h.
#include <sddl.h>

namespace kestrova::platform {
namespace {

// How long a later process keeps trying to reach a running instance that is
// still starting, and how long either end waits for the other's bytes.
constexpr DWORD hand_over_timeout_ms = 5000;
constexpr DWORD io_timeout_ms = 5000;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string failure(const std::string& what, DWORD error) {
    return what + ": " + windows::error_message(error);
}

// The user the process runs as, as a token information block holding a SID.
Result<std::unique_ptr<BYTE[]>, std::string> token_user(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) {
        return fail(failure("OpenProcessToken", GetLastError()));
    }
    Handle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return fail(failure("GetTokenInformation", GetLastError()));
    }
    auto buffer = std::make_unique<BYTE[]>(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) {
        return fail(failure("GetTokenInformation", GetLastError()));
    }
    return buffer;
}

PSID sid_of(const std::unique_ptr<BYTE[]>& user) {
    return reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid;
}

Result<std::wstring, std::string> own_sid_text() {
    auto user = token_user(GetCurrentProcess());
    if (!user) {
        return fail(user.error());
    }
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid_of(*user), &text)) {
        return fail(failure("ConvertSidToStringSidW", GetLastError()));
    }
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

// The other end of the pipe runs as this user: neither end trusts a process
// of another account (one that created the pipe first, or connected to it).
bool runs_as_this_user(DWORD pid) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        return false;
    }
    auto theirs = token_user(process.get());
    auto ours = token_user(GetCurrentProcess());
    return theirs && ours && EqualSid(sid_of(*theirs), sid_of(*ours));
}

void put_u32(std::string& out, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

std::optional<std::uint32_t> take_u32(std::string_view& in) {
    if (in.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
    }
    in.remove_prefix(4);
    return value;
}

enum class Wait { done, timed_out, stopped };

// Waits for an overlapped operation on `pipe`; cancels it unless it ended.
Wait finish_io(HANDLE pipe, OVERLAPPED& io, HANDLE stop, DWORD timeout_ms) {
    HANDLE events[2] = {io.hEvent, stop};
    const DWORD woken = WaitForMultipleObjects(stop != nullptr ? 2 : 1, events, FALSE, timeout_ms);
    if (woken == WAIT_OBJECT_0) {
        return Wait::done;
    }
    CancelIoEx(pipe, &io);
    DWORD ignored = 0;
    GetOverlappedResult(pipe, &io, &ignored, TRUE);
    return woken == WAIT_OBJECT_0 + 1 ? Wait::stopped : Wait::timed_out;
}

// One overlapped read or write; false when it failed, timed out or was stopped.
// `error` tells ERROR_MORE_DATA (a message longer than the buffer) apart.
template <typename Start>
bool transfer(HANDLE pipe, HANDLE event, HANDLE stop, DWORD timeout_ms, Start start, DWORD& transferred,
              DWORD& error) {
    OVERLAPPED io{};
    io.hEvent = event;
    transferred = 0;
    error = ERROR_SUCCESS;
    if (!start(&io)) {
        error = GetLastError();
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) {
            return false;
        }
        if (error == ERROR_IO_PENDING && finish_io(pipe, io, stop, timeout_ms) != Wait::done) {
            error = WAIT_TIMEOUT;
            return false;
        }
    }
    error = ERROR_SUCCESS;
    if (!GetOverlappedResult(pipe, &io, &transferred, FALSE)) {
        error = GetLastError();
        return error == ERROR_MORE_DATA;
    }
    return true;
}

class PipeInstanceChannel final : public InstanceChannel {
  public:
    PipeInstanceChannel(Handle mutex, Handle pipe, Receiver receive)
        : mutex_(std::move(mutex)), pipe_(std::move(pipe)), receive_(std::move(receive)),
          stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          io_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this] { serve(); });
    }

    ~PipeInstanceChannel() override {
        SetEvent(stop_.get());
        thread_.join();
    }

    PipeInstanceChannel(const PipeInstanceChannel&) = delete;
    PipeInstanceChannel& operator=(const PipeInstanceChannel&) = delete;

  private:
    // One client at a time on the one pipe instance, which lives as long as
    // the channel: no moment without it in which another could take the name.
    void serve() {
        for (;;) {
            OVERLAPPED io{};
            io.hEvent = io_event_.get();
            if (!ConnectNamedPipe(pipe_.get(), &io)) {
                const DWORD error = GetLastError();
                if (error == ERROR_IO_PENDING) {
                    // Without a time-out only a stop (or a failed wait) ends it.
                    if (finish_io(pipe_.get(), io, stop_.get(), INFINITE) != Wait::done) {
                        return;
                    }
                    DWORD ignored = 0;
                    if (!GetOverlappedResult(pipe_.get(), &io, &ignored, FALSE)) {
                        DisconnectNamedPipe(pipe_.get());
                        continue;
                    }
                } else if (error != ERROR_PIPE_CONNECTED) {
                    // A client that left before being served, or a broken
                    // pipe: start over, unless asked to stop.
                    DisconnectNamedPipe(pipe_.get());
                    if (WaitForSingleObject(stop_.get(), 100) == WAIT_OBJECT_0) {
                        return;
                    }
                    continue;
                }
            }
            serve_client();
            DisconnectNamedPipe(pipe_.get());
            if (WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) {
                return;
            }
        }
    }

    void serve_client() {
        ULONG client = 0;
        if (!GetNamedPipeClientProcessId(pipe_.get(), &client) || !runs_as_this_user(client)) {
            return;
        }
        std::string message;
        char buffer[16 * 1024];
        for (;;) {
            DWORD read = 0;
            DWORD error = ERROR_SUCCESS;
            const bool ok = transfer(
                pipe_.get(), io_event_.get(), stop_.get(), io_timeout_ms,
                [&](OVERLAPPED* io) {
                    return ReadFile(pipe_.get(), buffer, sizeof(buffer), nullptr, io) != FALSE;
                },
                read, error);
            if (!ok) {
                return;
            }
            message.append(buffer, read);
            if (message.size() > max_launch_message) {
                return; // the rest is dropped with the connection
            }
            if (error != ERROR_MORE_DATA) {
                break;
            }
        }
        auto launch = decode_launch(message);
        if (!launch) {
            return;
        }
        const std::int32_t code = receive_(*launch);
        std::string reply;
        put_u32(reply, static_cast<std::uint32_t>(code));
        DWORD written = 0;
        DWORD error = ERROR_SUCCESS;
        if (!transfer(
                pipe_.get(), io_event_.get(), stop_.get(), io_timeout_ms,
                [&](OVERLAPPED* io) {
                    return WriteFile(pipe_.get(), reply.data(), static_cast<DWORD>(reply.size()), nullptr,
                                     io) != FALSE;
                },
                written, error)) {
            return;
        }
        // Disconnecting drops what the client has not read yet: wait until
        // it has taken the reply and closed its end.
        DWORD read = 0;
        transfer(
            pipe_.get(), io_event_.get(), stop_.get(), io_timeout_ms,
            [&](OVERLAPPED* io) {
                return ReadFile(pipe_.get(), buffer, sizeof(buffer), nullptr, io) != FALSE;
            },
            read, error);
    }

    Handle mutex_;
    Handle pipe_;
    Receiver receive_;
    Handle stop_;
    Handle io_event_;
    std::thread thread_;
};

enum class HandOver { done, no_instance };

// Hands `message` to the running instance through its pipe. `no_instance`
// when nobody served the pipe before the deadline.
Result<HandOver, std::string> hand_over(const std::wstring& pipe_name, const std::string& message) {
    const ULONGLONG deadline = GetTickCount64() + hand_over_timeout_ms;
    Handle pipe;
    for (;;) {
        // Identification only: the running instance cannot act as this process.
        pipe.reset(CreateFileW(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                               nullptr));
        if (pipe.get() != INVALID_HANDLE_VALUE) {
            break;
        }
        const DWORD error = GetLastError();
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            if (error == ERROR_FILE_NOT_FOUND) {
                return HandOver::no_instance;
            }
            return fail(failure("the running instance did not answer", error));
        }
        if (error == ERROR_PIPE_BUSY) {
            WaitNamedPipeW(pipe_name.c_str(), static_cast<DWORD>(deadline - now));
        } else if (error == ERROR_FILE_NOT_FOUND) {
            Sleep(50); // the running instance is still starting
        } else {
            return fail(failure("cannot reach the running instance", error));
        }
    }
    ULONG server = 0;
    if (!GetNamedPipeServerProcessId(pipe.get(), &server) || !runs_as_this_user(server)) {
        return fail(std::string("the single-instance pipe is held by another account"));
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr)) {
        return fail(failure("SetNamedPipeHandleState", GetLastError()));
    }
    // The running instance is about to show its window: let it come forward.
    AllowSetForegroundWindow(server);

    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    DWORD transferred = 0;
    DWORD error = ERROR_SUCCESS;
    if (!transfer(
            pipe.get(), event.get(), nullptr, io_timeout_ms,
            [&](OVERLAPPED* io) {
                return WriteFile(pipe.get(), message.data(), static_cast<DWORD>(message.size()), nullptr,
                                 io) != FALSE;
            },
            transferred, error)) {
        return fail(failure("handing the launch over", error));
    }
    char reply[4];
    if (!transfer(
            pipe.get(), event.get(), nullptr, io_timeout_ms,
            [&](OVERLAPPED* io) { return ReadFile(pipe.get(), reply, sizeof(reply), nullptr, io) != FALSE; },
            transferred, error) ||
        transferred != sizeof(reply)) {
        // The running instance read the launch but refused it.
        return fail(failure("the running instance refused the launch",
                            error == ERROR_SUCCESS ? ERROR_BROKEN_PIPE : error));
    }
    return HandOver::done;
}

} // namespace

Result<InstanceNames, std::string> instance_names(const std::string& identifier) {
    auto sid = own_sid_text();
    if (!sid) {
        return fail(sid.error());
    }
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) {
        return fail(failure("ProcessIdToSessionId", GetLastError()));
    }
    const std::wstring name = windows::widen(identifier) + L"-" + *sid;
    return InstanceNames{L"Local\\" + name, L"\\\\.\\pipe\\" + name + L"-" + std::to_wstring(session)};
}

std::string encode_launch(const ForwardedLaunch& launch) {
    std::string out;
    put_u32(out, launch.arguments.size() + 1);
    put_u32(out, launch.working_directory.size());
    out += launch.working_directory;
    for (const auto& argument : launch.arguments) {
        put_u32(out, argument.size());
        out += argument;
    }
    return out;
}

std::optional<ForwardedLaunch> decode_launch(std::string_view message) {
    if (message.size() > max_launch_message) {
        return std::nullopt;
    }
    auto count = take_u32(message);
    if (!count || *count == 0) {
        return std::nullopt;
    }
    ForwardedLaunch launch;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto length = take_u32(message);
        if (!length || *length > message.size()) {
            return std::nullopt;
        }
        std::string text(message.substr(0, *length));
        message.remove_prefix(*length);
        if (!windows::widen_exact(text)) {
            return std::nullopt; // not UTF-8
        }
        if (i == 0) {
            launch.working_directory = std::move(text);
        } else {
            launch.arguments.push_back(std::move(text));
        }
    }
    if (!message.empty()) {
        return std::nullopt;
    }
    return launch;
}

Result<std::unique_ptr<InstanceChannel>, std::string>
InstanceChannel::claim_or_forward(const std::string& identifier, const ForwardedLaunch& launch,
                                  Receiver receive) {
    auto names = instance_names(identifier);
    if (!names) {
        return fail(names.error());
    }
    const std::string message = encode_launch(launch);
    if (message.size() > max_launch_message) {
        return fail(std::string("the command line is too long to hand over"));
    }
    // A running instance that ends while this one reaches for it lets this
    // one claim the name on the next round.
    for (int round = 0; round < 3; ++round) {
        Handle mutex(CreateMutexW(nullptr, FALSE, names->mutex.c_str()));
        const DWORD error = GetLastError();
        if (!mutex && error != ERROR_ACCESS_DENIED) {
            return fail(failure("CreateMutexW", error));
        }
        if (mutex && error != ERROR_ALREADY_EXISTS) {
            // The first: serve the pipe, readable and writable by this user only.
            auto sid = own_sid_text();
            if (!sid) {
                return fail(sid.error());
            }
            const std::wstring sddl = L"D:P(A;;GA;;;" + *sid + L")";
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                      &descriptor, nullptr)) {
                return fail(failure("ConvertStringSecurityDescriptorToSecurityDescriptorW", GetLastError()));
            }
            SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
            Handle pipe(CreateNamedPipeW(
                names->pipe.c_str(),
                PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096,
                64 * 1024, 0, &attributes));
            const DWORD pipe_error = GetLastError();
            LocalFree(descriptor);
            if (pipe.get() == INVALID_HANDLE_VALUE) {
                pipe.release();
                return fail(failure("cannot create the single-instance pipe", pipe_error));
            }
            return std::unique_ptr<InstanceChannel>(
                new PipeInstanceChannel(std::move(mutex), std::move(pipe), std::move(receive)));
        }
        // Not ours to keep: holding it would keep the name alive after the
        // running instance ends.
        mutex.reset();
        auto handed = hand_over(names->pipe, message);
        if (!handed) {
            return fail(handed.error());
        }
        if (*handed == HandOver::done) {
            return std::unique_ptr<InstanceChannel>{};
        }
    }
    return fail(std::string("the running instance did not answer"));
}

} // namespace kestrova::platform
