/*
 * Provides test fixtures for asset-sync tests: file helpers, a self-deleting scratch folder,
 * manifest JSON, a scripted local HTTP server, a thread-safe progress log and a scratch game
 * world. FaultServer keeps its served content, fault scripts, request log, counts and hook behind
 * one mutex; handle() takes a snapshot under that mutex and answers outside it. Tests set content
 * and scripts with serve() and script() before the code under test makes requests. Hold responses
 * block until release() is called or the destructor runs. World wires an AssetsContext whose retry
 * waits are recorded and returned as zero.
 */
#include "test_support.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace kestrova::assets::testing {

std::string sha256_of(const std::string& content) {
    Sha256 hash;
    hash.update(content.data(), content.size());
    return hash.hex_digest();
}

// Reads in binary mode so bytes come back unchanged; a missing file gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void write_file(const fs::path& path, const std::string& content) {
    // Creates missing parent folders first, so tests can write nested pack paths directly.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

TempDir::TempDir() {
    std::random_device random;
    // Two random numbers are joined into the folder name so parallel tests rarely share a folder.
    path_ = fs::temp_directory_path() / ("kestrova-assets-test-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

std::string manifest_json(const std::string& pack, const std::string& version, const std::vector<PackFile>& files) {
    nlohmann::ordered_json manifest;
    manifest["pack"] = pack;
    manifest["version"] = version;
    manifest["files"] = nlohmann::ordered_json::array();
    for (const auto& file : files) {
        // Each file becomes a three-element array of path, byte size and SHA-256 hex digest, in
        // the order given.
        manifest["files"].push_back({file.path, file.content.size(), sha256_of(file.content)});
    }
    return manifest.dump();
}

FaultServer::FaultServer() {
    // A pool of 24 workers lets several held or dripping responses block at once without stalling
    // other requests.
    server_.new_task_queue = [] { return new httplib::ThreadPool(24); };
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    });
    // Binds to a free loopback port so concurrent test servers don't collide.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Spins until the listener runs, so a request made right after construction is not refused.
    while (!server_.is_running()) {
        std::this_thread::yield();
    }
}

FaultServer::~FaultServer() {
    // Releases first so any Hold handler waiting on the condition wakes now instead of after its
    // 20-second timeout, letting stop() and join() finish.
    release();
    server_.stop();
    thread_.join();
}

void FaultServer::serve(const std::string& urlPath, std::string content) {
    std::lock_guard lock(mutex_);
    content_[urlPath] = std::move(content);
}

void FaultServer::serve_pack(const std::string& pack, const std::vector<PackFile>& files) {
    for (const auto& file : files) {
        serve("/" + pack + "/" + file.path, file.content);
    }
}

void FaultServer::script(const std::string& urlPath, std::vector<Fault> faults) {
    std::lock_guard lock(mutex_);
    auto& queue = scripts_[urlPath];
    // Appends, so faults from repeated calls queue in order; each request for the path consumes
    // one, and later requests are served normally.
    queue.insert(queue.end(), faults.begin(), faults.end());
}

void FaultServer::on_request(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void FaultServer::release() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex so a Hold wait either sees it or is woken. It is never
        // cleared, so later Hold responses pass straight through.
        isReleased_ = true;
    }
    released_.notify_all();
}

std::vector<SeenRequest> FaultServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::size_t FaultServer::count(const std::string& urlPath) const {
    std::lock_guard lock(mutex_);
    const auto found = counts_.find(urlPath);
    return found == counts_.end() ? 0 : found->second;
}

// Copies the hook, the next fault and the content under the lock, then works without it. The hook
// can therefore call serve(), count() or script() without deadlocking on the non-recursive mutex.
void FaultServer::handle(const httplib::Request& request, httplib::Response& response) {
    std::function<void(const std::string&)> hook;
    std::optional<Fault> fault;
    std::optional<std::string> content;
    {
        std::lock_guard lock(mutex_);
        // Logs the raw target, but counts, scripts and content are keyed by the decoded path.
        seen_.push_back({request.target, request.get_header_value("Authorization"), request.get_header_value("User-Agent")});
        ++counts_[request.path];
        hook = hook_;
        if (auto script = scripts_.find(request.path); script != scripts_.end() && !script->second.empty()) {
            fault = script->second.front();
            script->second.pop_front();
        }
        if (auto found = content_.find(request.path); found != content_.end()) {
            content = found->second;
        }
    }
    if (hook) {
        hook(request.path);
    }
    // A path with no content gives 404, unless a fault is scripted for it; the fault then acts on
    // an empty body.
    if (!fault && !content) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    const std::string body = content.value_or("");
    if (!fault) {
        response.set_content(body, "application/octet-stream");
        return;
    }
    switch (fault->kind) {
    case Fault::Kind::Status:
        response.status = fault->status;
        response.set_content("refused", "text/plain");
        return;
    case Fault::Kind::ShortBody:
        // A 10-byte body is sent as 9 bytes; an empty body stays empty.
        response.set_content(body.substr(0, body.empty() ? 0 : body.size() - 1), "application/octet-stream");
        return;
    case Fault::Kind::LongBody:
        response.set_content(body + std::string(fault->extra, 'X'), "application/octet-stream");
        return;
    case Fault::Kind::WrongContent: {
        std::string wrong = body;
        for (char& c : wrong) {
            // XOR with a non-zero mask changes every byte while keeping the length, so size checks
            // pass and only the digest fails.
            c = static_cast<char>(c ^ 0x5A);
        }
        response.set_content(wrong, "application/octet-stream");
        return;
    }
    case Fault::Kind::BrokenBody:
        // The announced length is the full size, but half is written and returning false aborts
        // the stream.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          sink.write(body.data(), body.size() / 2);
                                          return false; // drops the connection
                                      });
        return;
    case Fault::Kind::Redirect:
        response.set_redirect(fault->location);
        return;
    case Fault::Kind::Drip:
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                          // Sends at most four bytes per call: a 10-byte body goes
                                          // out as 4, 4 and 2 bytes, 50 ms apart.
                                          const std::size_t piece = std::min<std::size_t>(4, body.size() - offset);
                                          return sink.is_writable() && sink.write(body.data() + offset, piece);
                                      });
        return;
    case Fault::Kind::Hold:
        response.set_content_provider(
            body.size(), "application/octet-stream",
            [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // The first call sends half, e.g. 5 of 10 bytes. The next call, at offset 5,
                // blocks until release() or 20 seconds pass and then sends the remaining 5.
                if (offset == 0) {
                    sink.write(body.data(), body.size() / 2);
                    return true;
                }
                {
                    std::unique_lock lock(mutex_);
                    released_.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased_; });
                }
                sink.write(body.data() + offset, body.size() - offset);
                return true;
            });
        return;
    }
}

ProgressSink EventLog::sink() {
    // The sink captures this, so the log must outlive every use of the returned sink.
    return [this](const AssetProgress& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    };
}

std::vector<AssetProgress> EventLog::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> EventLog::dumps() const {
    std::vector<std::string> out;
    for (const auto& event : events()) {
        // Produces one JSON text per event, in the order the events arrived.
        out.push_back(progress_json(event).dump());
    }
    return out;
}

World::World() {
    gameDir = temp.path() / "game";
    // Plants the marker executable that identifies the folder as a game installation.
    write_file(gameDir / "NanosWorld.exe", "MZ");
    dataDir = temp.path() / "data" / "com.kestrova.launcher";
    context.appDataDir = dataDir;
    // Reports no Steam folder, so these tests never depend on the machine's registry.
    context.steamPath = [] { return std::optional<SteamPathValue>{}; };
    // Captures the shared pointers by value, so copies of the context keep the wait log alive.
    // Each requested wait is recorded and zero is returned, so retries don't sleep.
    context.backoff = [mutex = waitsMutex, waits = waits](std::chrono::milliseconds nominal) {
        std::lock_guard lock(*mutex);
        waits->push_back(static_cast<long>(nominal.count()));
        return std::chrono::milliseconds(0);
    };
}

std::vector<long> World::recorded_waits() const {
    std::lock_guard lock(*waitsMutex);
    return *waits;
}

std::vector<fs::path> part_files(const fs::path& dir) {
    std::vector<fs::path> found;
    // recursive_directory_iterator throws on a missing folder, so an absent folder gives an empty
    // list instead.
    if (!fs::exists(dir)) {
        return found;
    }
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        if (item.path().string().ends_with(".kestrova-part")) {
            found.push_back(item.path());
        }
    }
    return found;
}

} // namespace kestrova::assets::testing
