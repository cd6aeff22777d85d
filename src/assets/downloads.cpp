#include "assets/downloads.hpp"

#include "assets/file_ops.hpp"
#include "assets/progress_reporter.hpp"
#include "assets/transfer_loop.hpp"

#include <cerrno>
#include <fcntl.h>

namespace kestrova::assets {

DownloadOutcome download_phase(DownloadContext& context, std::vector<ManifestEntry> pending) {
    DownloadOutcome results;
    {
        ProgressReporter reporter(context);
        UniqueFd packDir(::open(context.packDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!packDir.valid()) {
            const AssetError failure = io_error(errno, context.packDir.string());
            results.failures.assign(pending.size(), failure);
        } else {
            DownloadLoop loop(context, pending, packDir.get());
            results = loop.run();
        }
        reporter.stop();
    }
    context.emit(DownloadingProgress{context.doneBytes.load(), context.totalBytes, context.doneFiles.load(),
                                     context.totalFiles});
    return results;
}

} // namespace kestrova::assets
