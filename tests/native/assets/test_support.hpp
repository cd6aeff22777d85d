// Fixtures shared by the synchroniser suites: a scratch folder, a fake game
// installation, manifests, and an HTTP server on 127.0.0.1 that can misbehave
// on demand.
#pragma once

#include "assets/context.hpp"
#include "assets/progress.hpp"
#include "common/sha256.hpp"
#include "support/planting.hpp"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace kestrova::assets::testing {

namespace fs = std::filesystem;

using kestrova::testing::file_system_has_pipes;
using kestrova::testing::links_are_visible;
using kestrova::testing::plant_link;
using kestrova::testing::plant_pipe;

std::string sha256_of(const std::string& content);
std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

struct PackFile {
    std::string path;
    std::string content;
};

// {"pack":…,"version":…,"files":[[path,size,digest],…]}
std::string manifest_json(const std::string& pack, const std::string& version, const std::vector<PackFile>& files);

// What the server does with one request for a path; requests beyond the
// script are served normally.
struct Fault {
    enum class Kind {
        Status,       // answer `status` with a short text body
        ShortBody,    // 200 with the content minus its last byte
        LongBody,     // 200 with the content plus `extra` bytes
        WrongContent, // 200 with the same length, different bytes
        BrokenBody,   // announce the full length, send half, drop the connection
        Redirect,     // 302 to `location`
        Hold,         // send half, wait for release(), then the rest
        Drip,         // 200, the content four bytes every 50 ms
    };
    Fault(Kind what, int code = 0, std::string target = {}, std::size_t extraBytes = 1)
        : kind(what), status(code), location(std::move(target)), extra(extraBytes) {}
    Kind kind;
    int status;
    std::string location;
    std::size_t extra;
};

struct SeenRequest {
    std::string target; // as sent, percent-encoding kept
    std::string authorization;
    std::string userAgent;
};

class FaultServer {
  public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

    // Serves `content` at `urlPath` (decoded path, e.g. "/pack/a b.txt").
    void serve(const std::string& urlPath, std::string content);
    void serve_pack(const std::string& pack, const std::vector<PackFile>& files);
    void script(const std::string& urlPath, std::vector<Fault> faults);
    // Called (on a server thread) before each request is answered.
    void on_request(std::function<void(const std::string& urlPath)> hook);

    void release();
    std::vector<SeenRequest> requests() const;
    std::size_t count(const std::string& urlPath) const;

  private:
    void handle(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, std::string> content_;
    std::map<std::string, std::deque<Fault>> scripts_;
    std::vector<SeenRequest> seen_;
    std::map<std::string, std::size_t> counts_;
    std::function<void(const std::string&)> hook_;
};

// Collects progress events from any thread.
class EventLog {
  public:
    ProgressSink sink();
    std::vector<AssetProgress> events() const;
    std::vector<std::string> dumps() const;

  private:
    mutable std::mutex mutex_;
    std::vector<AssetProgress> events_;
};

// A scratch world: a game folder with its marker, an index folder, and a
// context whose retry waits are recorded instead of slept.
struct World {
    TempDir temp;
    fs::path gameDir;
    fs::path dataDir;
    std::shared_ptr<std::mutex> waitsMutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<long>> waits = std::make_shared<std::vector<long>>();
    AssetsContext context;

    World();
    fs::path pack_path(const std::string& pack) const { return gameDir / "Server" / "Assets" / pack; }
    std::vector<long> recorded_waits() const;
};

std::vector<fs::path> part_files(const fs::path& dir);

} // namespace kestrova::assets::testing
