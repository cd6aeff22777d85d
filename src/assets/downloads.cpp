/*
 * Runs one download phase: a progress reporter runs while a DownloadLoop drives every pending
 * entry into the opened pack folder, then one last event reports the totals.
 */
#include "assets/downloads.hpp"

#include "assets/file_ops.hpp"
#include "assets/progress_reporter.hpp"
#include "assets/transfer_loop.hpp"


namespace kestrova::assets {

DownloadOutcome download_phase(DownloadContext& context, std::vector<ManifestEntry> pending) {
    DownloadOutcome results;
    {
        ProgressReporter reporter(context);
        auto packDir = files::open_folder(context.packDir);
        if (!packDir) {
            const AssetError failure = io_error(packDir.error(), files::utf8_text(context.packDir));
            // When the pack folder cannot be opened, each pending entry fails with that same error
            // and no transfer starts.
            results.failures.assign(pending.size(), failure);
        } else {
            DownloadLoop loop(context, pending, std::make_shared<const files::Folder>(std::move(packDir).value()));
            results = loop.run();
        }
        reporter.stop();
    }
    // Sent once the reporter is stopped, so these final totals come last.
    context.emit(DownloadingProgress{context.doneBytes.load(), context.totalBytes, context.doneFiles.load(),
                                     context.totalFiles});
    return results;
}

} // namespace kestrova::assets
