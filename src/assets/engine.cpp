#include "assets/engine.hpp"

#include "assets/check.hpp"
#include "assets/discovery.hpp"
#include "assets/downloads.hpp"
#include "assets/file_ops.hpp"
#include "assets/index.hpp"
#include "assets/manifest_fetch.hpp"
#include "assets/rules.hpp"
#include "assets/run_lock.hpp"
#include "assets/stale_parts.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unordered_set>

namespace kestrova::assets {

namespace fs = std::filesystem;

nlohmann::ordered_json sync_result_json(const SyncResult& result) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["version"] = result.version;
    out["downloadedFiles"] = result.downloadedFiles;
    out["downloadedBytes"] = result.downloadedBytes;
    return out;
}

namespace {

// What the index on disk holds, compared with what the check measured.
struct IndexOnDisk {
    // It may name an installed version or a file the downloads are about to
    // replace: then it must be rewritten before the first file is.
    bool stale = true;
    // Every measure of the check is named there as it is: each was saved after
    // a flush point that covered its file, so naming it again needs no flush.
    bool namesEveryMeasure = false;
    // Its files are exactly the check's measures.
    bool sameFiles = false;
    std::optional<std::string> version;
};

AssetResult<CheckResult> run_check(const fs::path& packDir, Manifest& manifest, const fs::path& indexFile,
                                   bool ignorePreviousIndex, const std::atomic<bool>& cancel,
                                   const ProgressSink& emit, IndexOnDisk& onDisk) {
    try {
        const LocalIndex previous = ignorePreviousIndex ? LocalIndex{} : load_index(indexFile);
        onDisk.stale = ignorePreviousIndex || previous.version.has_value();
        onDisk.version = previous.version;
        // Only the pending entries matter after the check: the list moves in.
        auto checked = check_pack(packDir, std::move(manifest.files), previous, cancel, emit);
        if (!checked) {
            return checked;
        }
        // Two entries for one path would share a destination and a temporary
        // file: download the first one only.
        std::unordered_set<std::string> seen;
        seen.reserve(checked->pending.size());
        std::erase_if(checked->pending,
                      [&seen](const ManifestEntry& entry) { return !seen.insert(entry.path).second; });
        onDisk.stale = onDisk.stale || std::ranges::any_of(checked->pending, [&previous](const ManifestEntry& entry) {
                           return previous.files.contains(entry.path);
                       });
        onDisk.namesEveryMeasure = std::ranges::all_of(checked->index.files, [&previous](const auto& measured) {
            const auto named = previous.files.find(measured.first);
            return named != previous.files.end() && named->second == measured.second;
        });
        // Nothing is known of the file when it was not read.
        onDisk.sameFiles = !ignorePreviousIndex && onDisk.namesEveryMeasure &&
                           previous.files.size() == checked->index.files.size();
        return checked;
    } catch (const std::exception& failure) {
        return kestrova::fail(io_error_text(failure.what()));
    }
}

} // namespace

AssetResult<SyncResult> run_sync(const AssetsContext& context, const SyncRequest& request, const ProgressSink& emit,
                                 const std::atomic<bool>& cancel, const RunOptions& options) {
    if (!valid_identifier(request.serverId) || !valid_identifier(request.pack)) {
        return kestrova::fail(make_error(code::invalid_manifest, message::bad_identifier));
    }
    const auto gameDir = find_game_dir(request.gameDir, context.steamPath);
    if (!gameDir) {
        return kestrova::fail(make_error(code::game_not_found, message::game_not_found));
    }
    auto indexFile = index_path(context, request.serverId, request.pack);
    if (!indexFile) {
        return kestrova::fail(std::move(indexFile.error()));
    }
    const fs::path packDir = pack_dir(*gameDir, request.pack);
    auto lock = RunLock::acquire(*context.appDataDir / "locks", request.serverId, request.pack, packDir);
    if (!lock) {
        return kestrova::fail(std::move(lock.error()));
    }
    if (!request.dryRun) {
        remove_stale_parts(packDir);
    }
    auto client = HttpClient::create(context.http);
    if (!client) {
        return kestrova::fail(std::move(client.error()));
    }
    auto manifest = options.manifestSource ? options.manifestSource(**client, request)
                                           : fetch_manifest(**client, request);
    if (!manifest) {
        return kestrova::fail(std::move(manifest.error()));
    }

    IndexOnDisk onDisk;
    auto checked = run_check(packDir, *manifest, *indexFile, options.ignorePreviousIndex, cancel, emit, onDisk);
    if (!checked) {
        return kestrova::fail(std::move(checked.error()));
    }
#ifdef __GLIBC__
    // Hand the manifest's and the old index's memory back before the downloads.
    malloc_trim(0);
#endif
    auto& pending = checked->pending;
    SyncResult result{manifest->version, pending.size(), 0};
    for (const auto& entry : pending) {
        result.downloadedBytes += entry.size;
    }

    if (request.dryRun || pending.empty()) {
        std::optional<std::string> version;
        if (!request.dryRun) {
            version = manifest->version;
        }
        // A check that changed nothing leaves the disk alone: the background
        // checks repeat it every few minutes.
        if (onDisk.sameFiles && onDisk.version == version) {
            return result;
        }
        // The check may have measured files an earlier, killed run left
        // unflushed: then the save flushes the pack first.
        PackFlush packFlush(packDir, context.afterPackFlush);
        RunIndex runIndex(packFlush);
        runIndex.index = std::move(checked->index);
        runIndex.index.version = std::move(version);
        runIndex.measuresUnflushed = !onDisk.namesEveryMeasure;
        if (auto saved = save_run_index(*indexFile, runIndex); !saved) {
            return kestrova::fail(std::move(saved.error()));
        }
        return result;
    }

    if (auto made = create_directories_durably(packDir); !made) {
        return kestrova::fail(std::move(made.error()));
    }
    PackFlush packFlush(packDir, context.afterPackFlush);
    RunIndex runIndex(packFlush);
    runIndex.index = std::move(checked->index);
    runIndex.measuresUnflushed = !onDisk.namesEveryMeasure;
    // A file about to be replaced is no longer named: a half-written
    // replacement must never match the old file's measure after a power cut.
    for (const auto& entry : pending) {
        runIndex.index.files.erase(entry.path);
    }
    // Should the run be killed, the index must not go on naming the old
    // version over a pack that is part old, part new, nor the old measures.
    if (onDisk.stale) {
        if (auto saved = save_run_index(*indexFile, runIndex); !saved) {
            return kestrova::fail(std::move(saved.error()));
        }
    }
    DownloadContext downloads{.client = **client,
                              .baseUrl = request.baseUrl,
                              .pack = request.pack,
                              .downloadToken = request.downloadToken,
                              .packDir = packDir,
                              .indexPath = *indexFile,
                              .runIndex = runIndex,
                              .cancel = cancel,
                              .emit = emit,
                              .totalFiles = result.downloadedFiles,
                              .totalBytes = result.downloadedBytes,
                              .doneBytes = {},
                              .doneFiles = {},
                              .backoff = context.backoff,
                              .reportInterval = context.reportInterval};
    const auto outcome = download_phase(downloads, std::move(pending));

    // No download runs any more: the index is this thread's alone.
    if (!outcome.failures.empty()) {
        // Keep what was verified so far; the version stays unset.
        if (auto saved = save_run_index(*indexFile, runIndex); !saved) {
            return kestrova::fail(std::move(saved.error()));
        }
        return kestrova::fail(outcome.failures.front());
    }
    runIndex.index.version = manifest->version;
    if (auto saved = save_run_index(*indexFile, runIndex); !saved) {
        return kestrova::fail(std::move(saved.error()));
    }
    return result;
}

} // namespace kestrova::assets
