// Where each download of the phase stands, and so how many transfer slots
// are taken. A download holds a slot only while Transferring. The slot is
// freed when its transfer ends: at once for a small file with little left to
// write (Draining), otherwise once the file side has written every byte and
// only the install remains (Installing), when an attempt fails (Retrying or
// ended), or when the download ends.
#pragma once

#include <array>
#include <cstddef>

namespace kestrova::assets {

enum class DownloadStage { Preparing, Queued, Transferring, Draining, Retrying, Installing };

// Downloads in flight by stage; the network thread's alone.
class StageCounts {
  public:
    std::size_t count(DownloadStage stage) const { return counts_[index(stage)]; }
    void enter(DownloadStage stage) { ++counts_[index(stage)]; }
    void leave(DownloadStage stage) { --counts_[index(stage)]; }
    // Moves a download from `stage` to `next` and notes its new stage.
    void move(DownloadStage& stage, DownloadStage next) {
        leave(stage);
        enter(next);
        stage = next;
    }

  private:
    static std::size_t index(DownloadStage stage) { return static_cast<std::size_t>(stage); }

    std::array<std::size_t, static_cast<std::size_t>(DownloadStage::Installing) + 1> counts_{};
};

} // namespace kestrova::assets
