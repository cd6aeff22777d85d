// The local index of one server's pack: which version was installed, and
// what each file measured (size, modification time, digest) so that an
// unchanged file is never read twice.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/context.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace kestrova::assets {

struct IndexEntry {
    std::uint64_t size = 0;
    std::uint64_t mtimeMs = 0;
    std::string digest; // lower-case hexadecimal SHA-256

    bool operator==(const IndexEntry&) const = default;
};

struct LocalIndex {
    std::optional<std::string> version; // set only after a complete installation
    std::unordered_map<std::string, IndexEntry> files;
};

AssetResult<std::filesystem::path> index_path(const AssetsContext& context, const std::string& serverId,
                                              const std::string& pack);

// Never fails: a missing, unreadable, corrupt or foreign file reads as empty.
LocalIndex load_index(const std::filesystem::path& path);
LocalIndex decode_index(std::string_view document);

std::string encode_index(const LocalIndex& index);
// The same into `out` (cleared first), so that a caller saving often reuses one buffer.
void encode_index(const LocalIndex& index, std::string& out);

// Written to the "json.tmp" sibling, flushed, then renamed over the index.
AssetResult<void> save_index(const std::filesystem::path& path, const LocalIndex& index);
AssetResult<void> save_index_document(const std::filesystem::path& path, std::string_view document);

AssetResult<std::optional<std::string>> installed_version(const AssetsContext& context, const std::string& serverId,
                                                          const std::string& pack,
                                                          const std::optional<std::string>& gameDir);

AssetResult<void> clear_indexes(const AssetsContext& context);

} // namespace kestrova::assets
