/*
 * Keeps one running instance per user and identifier. The first process to take an exclusive flock
 * on a lock file in a private runtime folder serves a Unix socket beside it. Later processes send
 * their working folder and arguments over that socket and get an empty channel back. Each
 * forwarded launch is one JSON line with "cwd" and "args". The server passes it to the Receiver
 * from GIO's asynchronous callbacks and answers with a line holding the receiver's code, or 1 when
 * the line was unusable. The lock file, not the socket file, decides who serves. Its descriptor
 * stays open for the channel's whole life.
 */
#include "platform/instance_channel.hpp"

#include "platform/linux/gobject_ptr.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {
namespace {

// Reads errno, so it must run before any other call can change it.
std::string os_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// A private folder: $XDG_RUNTIME_DIR when set, else one per user under /tmp.
Result<std::filesystem::path, std::string> runtime_folder(const std::string& identifier) {
    // This value is used as is, without the ownership and mode checks the /tmp fallback gets
    // below.
    if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        return std::filesystem::path(runtime);
    }
    // For example, identifier "x" for uid 1000 gives /tmp/x-1000.
    std::filesystem::path folder = "/tmp/" + identifier + "-" + std::to_string(getuid());
    // EEXIST is accepted because an earlier run, or anyone else, may have made the name. The lstat
    // check below decides whether it is usable.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(os_error(folder.string()));
    }
    struct stat info {};
    // lstat, so that a link at this name is seen as a link rather than followed.
    if (lstat(folder.c_str(), &info) != 0) {
        return fail(os_error(folder.string()));
    }
    // Someone else's folder, or a link, must not receive our launches.
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        return fail(folder.string() + ": not a private folder of this user");
    }
    return folder;
}

// Owns the lock descriptor and one reference to the socket service. receive_ is called once for
// each well-formed launch.
class SocketInstanceChannel final : public InstanceChannel {
  public:
    SocketInstanceChannel(int lock_fd, GSocketService* service, Receiver receive)
        : lock_fd_(lock_fd), service_(service), receive_(std::move(receive)) {
        // The channel itself is the signal data, so handlers must be disconnected before it is
        // freed, which the destructor does.
        g_signal_connect(service_, "incoming", G_CALLBACK(&SocketInstanceChannel::on_incoming), this);
        g_socket_service_start(service_);
    }
    // Stops accepting and disconnects the handlers before dropping the service, so no new incoming
    // call reaches a freed channel. The lock is released last.
    ~SocketInstanceChannel() override {
        g_socket_service_stop(service_);
        g_signal_handlers_disconnect_by_data(service_, this);
        g_object_unref(service_);
        close(lock_fd_);
    }

  private:
    // Per-client state from accept to reply. It holds its own references to the connection and the
    // line reader, and on_line releases them.
    struct Connection {
        SocketInstanceChannel* owner;
        GSocketConnection* connection;
        GDataInputStream* input;
    };

    // The connection is referenced because it must outlive this handler until the line arrives.
    // Returning TRUE marks the connection as handled.
    static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
        auto* c = new Connection{static_cast<SocketInstanceChannel*>(self),
                                 G_SOCKET_CONNECTION(g_object_ref(connection)),
                                 g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)))};
        g_data_input_stream_read_line_async(c->input, G_PRIORITY_DEFAULT, nullptr, &SocketInstanceChannel::on_line,
                                            c);
        return TRUE;
    }

    // A read error or end of stream gives a null line and reply 1. A malformed or wrongly shaped
    // message also gives 1. Argument entries that are not strings are dropped. A failure to write
    // the reply is ignored.
    static void on_line(GObject*, GAsyncResult* result, gpointer data) {
        auto* c = static_cast<Connection*>(data);
        gsize length = 0;
        char* line = g_data_input_stream_read_line_finish(c->input, result, &length, nullptr);
        int code = 1;
        if (line != nullptr) {
            // Exceptions are off, so invalid JSON yields a discarded value, which fails is_object
            // below.
            auto message = nlohmann::json::parse(std::string(line, length), nullptr, false);
            g_free(line);
            // operator[] on a missing member adds a null one, which then fails is_string.
            if (message.is_object() && message["cwd"].is_string() && message["args"].is_array()) {
                ForwardedLaunch launch{message["cwd"].get<std::string>(), {}};
                for (const auto& a : message["args"]) {
                    if (a.is_string()) {
                        launch.arguments.push_back(a.get<std::string>());
                    }
                }
                code = c->owner->receive_(launch);
            }
        }
        std::string reply = std::to_string(code) + "\n";
        GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(c->connection));
        g_output_stream_write_all(out, reply.data(), reply.size(), nullptr, nullptr, nullptr);
        g_io_stream_close(G_IO_STREAM(c->connection), nullptr, nullptr);
        g_object_unref(c->input);
        g_object_unref(c->connection);
        delete c;
    }

    int lock_fd_;
    GSocketService* service_;
    Receiver receive_;
};

Result<void, std::string> forward(const std::filesystem::path& socket_path, const ForwardedLaunch& launch) {
    GObjectPtr<GSocketClient> client(g_socket_client_new());
    GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(socket_path.c_str()));
    GError* error = nullptr;
    // The running instance may still be setting up its socket: try for a moment.
    GSocketConnection* raw = nullptr;
    // 50 attempts 100 ms apart wait about 5 s for the lock holder to bind its socket.
    for (int attempt = 0; attempt < 50 && raw == nullptr; ++attempt) {
        g_clear_error(&error);
        raw = g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.get()), nullptr, &error);
        if (raw == nullptr) {
            g_usleep(100 * 1000);
        }
    }
    if (raw == nullptr) {
        std::string message = error != nullptr ? error->message : "cannot reach the running instance";
        g_clear_error(&error);
        return fail(message);
    }
    GObjectPtr<GSocketConnection> connection(raw);
    // The replace handler turns invalid UTF-8 in the folder or arguments into U+FFFD instead of
    // throwing.
    std::string line = nlohmann::json{{"cwd", launch.working_directory}, {"args", launch.arguments}}.dump(
                           -1, ' ', false, nlohmann::json::error_handler_t::replace) +
                       "\n";
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
    if (!g_output_stream_write_all(out, line.data(), line.size(), nullptr, nullptr, &error)) {
        std::string message = error->message;
        g_clear_error(&error);
        return fail(message);
    }
    GObjectPtr<GDataInputStream> in(g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection.get()))));
    // The reply is read only to wait until the server has handled the launch. Its code and any
    // read error are discarded.
    char* reply = g_data_input_stream_read_line(in.get(), nullptr, nullptr, nullptr);
    g_free(reply);
    return {};
}

} // namespace

// Returns a channel when this process takes the lock, an empty pointer when the launch was
// forwarded, and an error otherwise.
Result<std::unique_ptr<InstanceChannel>, std::string>
InstanceChannel::claim_or_forward(const std::string& identifier, const ForwardedLaunch& launch, Receiver receive) {
    auto folder = runtime_folder(identifier);
    if (!folder) {
        return fail(folder.error());
    }
    const auto lock_path = *folder / (identifier + ".lock");
    const auto socket_path = *folder / (identifier + ".sock");
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(os_error(lock_path.string()));
    }
    // flock is held through the open descriptor and dropped by the kernel when the holder exits,
    // so a crashed instance leaves no lock behind.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        if (errno != EWOULDBLOCK) {
            return fail(os_error(lock_path.string()));
        }
        auto forwarded = forward(socket_path, launch);
        if (!forwarded) {
            return fail(forwarded.error());
        }
        // An empty channel tells the caller that the launch now belongs to the running instance.
        return std::unique_ptr<InstanceChannel>{};
    }
    // We hold the lock: any socket file left is from a process that ended.
    unlink(socket_path.c_str());
    // The service is owned by hand here until the channel takes it over, or until the failure path
    // below drops it.
    GSocketService* service = g_socket_service_new();
    GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(socket_path.c_str()));
    GError* error = nullptr;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address.get(), G_SOCKET_TYPE_STREAM,
                                       G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error)) {
        std::string message = socket_path.string() + ": " + error->message;
        g_clear_error(&error);
        g_object_unref(service);
        close(fd);
        return fail(message);
    }
    // Limits the socket to its owner. Its result is not checked.
    chmod(socket_path.c_str(), 0600);
    return std::unique_ptr<InstanceChannel>(new SocketInstanceChannel(fd, service, std::move(receive)));
}

} // namespace kestrova::platform
