/*
 * Turns a progress event into an ordered JSON object tagged by phase. A checking event gives done
 * and total; every other alternative is read as downloading, with byte and file counters.
 */
#include "assets/progress.hpp"

namespace kestrova::assets {

nlohmann::ordered_json progress_json(const AssetProgress& event) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const auto* checking = std::get_if<CheckingProgress>(&event)) {
        out["phase"] = "checking";
        out["done"] = checking->done;
        out["total"] = checking->total;
    } else {
        const auto& downloading = std::get<DownloadingProgress>(event);
        out["phase"] = "downloading";
        out["doneBytes"] = downloading.doneBytes;
        out["totalBytes"] = downloading.totalBytes;
        out["doneFiles"] = downloading.doneFiles;
        out["totalFiles"] = downloading.totalFiles;
    }
    return out;
}

} // namespace kestrova::assets
