/*
 * Locates, reads and writes the per-pack local index file. Reading goes through IndexReader, a SAX
 * handler that fills a LocalIndex while the parser streams and aborts on any unexpected shape;
 * decode_index then returns an empty index. Writing builds the same JSON shape by hand in
 * encode_index_pieces, either into one string or in pieces of about 1 MiB. save_index writes those
 * pieces to a temporary sibling that replaces the index. installed_version and clear_indexes tie
 * the index location to the app data folder and to the game's pack directory.
 */
#include "assets/index.hpp"

#include "assets/discovery.hpp"
#include "assets/file_ops.hpp"
#include "assets/json_depth.hpp"
#include "assets/rules.hpp"

#include <cerrno>
#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Reads an index document straight into a LocalIndex; any deviation from the
// expected shape rejects the whole document.
class IndexReader : public nlohmann::json_sax<json> {
  public:
    explicit IndexReader(LocalIndex& out) : out_(out) {}
    // True once a files object has been opened; decode_index rejects a document without one.
    bool sawFiles() const { return sawFiles_; }

    bool null() override {
        if (skip()) {
            return true;
        }
        // Only "version": null is accepted as a null, and it clears any version read earlier in
        // the document.
        if (where_ == Where::Version) {
            out_.version.reset();
            where_ = Where::Root;
            return true;
        }
        return false;
    }
    // Booleans, signed and float numbers are accepted only inside skipped values; elsewhere skip()
    // is false and the parse stops.
    bool boolean(bool /*value*/) override { return skip(); }
    bool number_integer(number_integer_t /*value*/) override { return skip(); }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return skip(); }
    bool binary(binary_t& /*value*/) override { return false; }
    bool number_unsigned(number_unsigned_t value) override {
        if (skip()) {
            return true;
        }
        // An entry array holds [size, mtimeMs, digest], so unsigned numbers are valid only as its
        // first two elements.
        if (where_ != Where::Entry || element_ > 1) {
            return false;
        }
        (element_ == 0 ? entry_.size : entry_.mtimeMs) = value;
        ++element_;
        return true;
    }
    bool string(string_t& value) override {
        if (skip()) {
            return true;
        }
        if (where_ == Where::Version) {
            out_.version = std::move(value);
            where_ = Where::Root;
            return true;
        }
        // The digest must be the third element; a string in any other place aborts.
        if (where_ != Where::Entry || element_ != 2) {
            return false;
        }
        entry_.digest.assign(value); // the lexer keeps its buffer for the next string
        ++element_;
        return true;
    }
    bool start_object(std::size_t /*elements*/) override {
        // Depth is counted before skipping, so even ignored values may not nest past
        // kMaxJsonDepth.
        if (!depth_.enter()) {
            return false;
        }
        // skip(true) counts this object into skipDepth_, so its closing brace can be matched.
        if (skip(true)) {
            return true;
        }
        if (where_ == Where::Top) {
            where_ = Where::Root;
            return true;
        }
        if (where_ == Where::FilesValue) {
            where_ = Where::Files;
            sawFiles_ = true;
            // A repeated "files" key replaces the entries read under the earlier one.
            out_.files.clear();
            return true;
        }
        return false;
    }
    bool key(string_t& name) override {
        // Keys inside a skipped value are ignored.
        if (skipDepth_ > 0) {
            return true;
        }
        // Inside files every key is a path, and its entry array must follow.
        if (where_ == Where::Files) {
            path_.assign(name);
            where_ = Where::EntryValue;
            return true;
        }
        if (name == "version") {
            where_ = Where::Version;
        } else if (name == "files") {
            where_ = Where::FilesValue;
        } else {
            // Any other root key has its next value ignored, whatever its type.
            skipNext_ = true;
        }
        return true;
    }
    bool end_object() override {
        depth_.leave();
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        // Closing files returns to the root; closing the root moves to Done, where every later
        // value is refused.
        where_ = where_ == Where::Files ? Where::Root : Where::Done;
        return true;
    }
    bool start_array(std::size_t /*elements*/) override {
        if (!depth_.enter()) {
            return false;
        }
        if (skip(true)) {
            return true;
        }
        // An array is allowed only as the value of a files entry.
        if (where_ != Where::EntryValue) {
            return false;
        }
        where_ = Where::Entry;
        element_ = 0;
        entry_ = IndexEntry{};
        return true;
    }
    bool end_array() override {
        depth_.leave();
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        // An entry must have exactly three elements; element_ counts those read so far.
        if (where_ != Where::Entry || element_ != 3) {
            return false;
        }
        // A repeated path keeps its last entry.
        out_.files.insert_or_assign(std::move(path_), std::move(entry_));
        where_ = Where::Files;
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& /*failure*/) override {
        // Returning false stops the parse, so sax_parse reports failure.
        return false;
    }

  private:
    enum class Where { Top, Root, Version, FilesValue, Files, EntryValue, Entry, Done };

    // True when the value being read belongs to an ignored key (and enters it when nested).
    bool skip(bool nested = false) {
        if (skipDepth_ > 0) {
            // Scalars inside a skipped value leave the depth unchanged; containers raise it, and
            // the matching end events lower it.
            skipDepth_ += nested ? 1 : 0;
            return true;
        }
        if (skipNext_) {
            skipNext_ = false;
            // skipNext_ covers exactly one value: a scalar ends it at once, and a container turns
            // it into skipDepth_ of 1.
            skipDepth_ += nested ? 1 : 0;
            return true;
        }
        return false;
    }

    LocalIndex& out_;
    Where where_ = Where::Top;
    NestingDepth depth_;
    // Open containers inside the ignored value; zero when nothing is being skipped.
    std::size_t skipDepth_ = 0;
    bool skipNext_ = false;
    bool sawFiles_ = false;
    std::string path_;
    IndexEntry entry_;
    // Elements of the current entry read so far, from 0 to 3.
    std::size_t element_ = 0;
};

// JSON string escaping as the reader expects it: quotes, backslashes and
// control characters; UTF-8 passes through.
void append_json_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 and above pass through, so UTF-8 text is copied unchanged in runs.
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        // Copies the unescaped run before the special byte in one append.
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    // The tail after the last escaped byte.
    out.append(text.substr(run));
    out += '"';
}

void append_number(std::string& out, std::uint64_t value) {
    // 24 chars hold any 64-bit value, which has at most 20 digits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

std::optional<std::string> read_whole_file(const fs::path& path) {
    // Neither a link nor a pipe planted in its place is read (a pipe would block).
    auto file = files::open_for_reading(path);
    if (!file) {
        return std::nullopt;
    }
    const auto info = files::status(*file);
    // Only a regular file is read; anything else counts as absent.
    if (!info || info->kind != files::Status::Kind::Regular) {
        return std::nullopt;
    }
    std::string content;
    // Reserving by the reported size only avoids regrowth; the loop still reads to end of file.
    content.reserve(static_cast<std::size_t>(info->size));
    char buffer[1 << 16];
    for (;;) {
        const auto got = files::read_some(*file, buffer, sizeof buffer);
        if (!got) {
            return std::nullopt;
        }
        // A read of 0 bytes marks end of file.
        if (*got == 0) {
            return content;
        }
        content.append(buffer, *got);
    }
}

std::optional<fs::path> index_root(const AssetsContext& context) {
    // Without an app data folder there is no index location; callers report an unknown path.
    if (!context.appDataDir) {
        return std::nullopt;
    }
    return *context.appDataDir / "assets";
}

} // namespace

AssetResult<fs::path> index_path(const AssetsContext& context, const std::string& serverId,
                                 const std::string& pack) {
    auto root = index_root(context);
    if (!root) {
        return kestrova::fail(io_error_text(message::unknown_path));
    }
    // For server "s1" and pack "base" this gives <appData>/assets/s1/base.json.
    return *root / serverId / (pack + ".json");
}

LocalIndex decode_index(std::string_view document) {
    LocalIndex index;
    IndexReader reader(index);
    // The last argument makes the parse strict, so content after the root object fails too.
    const bool ok = json::sax_parse(document.begin(), document.end(), &reader, json::input_format_t::json, true);
    // A partly filled index is discarded: any failure, or a document without files, gives an empty
    // index.
    if (!ok || !reader.sawFiles()) {
        return {};
    }
    return index;
}

LocalIndex load_index(const fs::path& path) {
    auto content = read_whole_file(path);
    // A missing or unreadable file also gives an empty index.
    return content ? decode_index(*content) : LocalIndex{};
}

namespace {

// Appends the document to `out`, handing `out` to `flush` (which empties it)
// whenever it grows past `pieceSize`; stops when `flush` answers false.
template <typename Flush>
bool encode_index_pieces(const LocalIndex& index, std::string& out, std::size_t pieceSize, Flush&& flush) {
    out += "{\"version\":";
    if (index.version) {
        append_json_string(out, *index.version);
    } else {
        out += "null";
    }
    out += ",\"files\":{";
    bool first = true;
    for (const auto& [path, entry] : index.files) {
        if (!first) {
            out += ',';
        }
        first = false;
        append_json_string(out, path);
        out += ":[";
        append_number(out, entry.size);
        out += ',';
        append_number(out, entry.mtimeMs);
        out += ',';
        append_json_string(out, entry.digest);
        out += ']';
        // The size check runs after each whole entry, so a piece may exceed pieceSize by one
        // entry; flush must empty out.
        if (out.size() >= pieceSize && !flush(out)) {
            return false;
        }
    }
    out += "}}";
    // The final flush hands over the rest, including the closing braces.
    return flush(out);
}

// Written in pieces of this size: the index of a large pack is tens of
// megabytes, and it is saved every 200 downloads.
constexpr std::size_t kSavePiece = 1U << 20;

AssetResult<void> save_index_with(const fs::path& path, const std::function<files::Error(const Handle& file)>& write) {
    std::error_code ec;
    // Parent folders are created first; an error there stops before any file is opened.
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        return kestrova::fail(io_error(ec, files::utf8_text(path.parent_path())));
    }
    fs::path tempPath = path;
    // The temporary sibling is the path with ".tmp" appended, for example base.json.tmp.
    tempPath += ".tmp";
    return replace_file_with(path, tempPath, write);
}

} // namespace

std::string encode_index(const LocalIndex& index) {
    std::string out;
    encode_index(index, out);
    return out;
}

void encode_index(const LocalIndex& index, std::string& out) {
    out.clear();
    // Estimates 64 bytes for the frame and version, and per entry the path, the digest and 56
    // bytes for quotes, separators and two numbers of up to 20 digits. Escaping can exceed this,
    // which only costs a regrowth.
    std::size_t size = 64 + (index.version ? index.version->size() : 0);
    for (const auto& [path, entry] : index.files) {
        size += path.size() + entry.digest.size() + 56;
    }
    out.reserve(size);
    // A pieceSize of npos means flush runs only at the end, so the whole document stays in out.
    encode_index_pieces(index, out, std::string::npos, [](std::string& /*whole*/) { return true; });
}

AssetResult<void> save_index(const fs::path& path, const LocalIndex& index) {
    return save_index_with(path, [&index](const Handle& file) {
        std::string piece;
        // Room for one piece plus the entry that pushes it past the piece size.
        piece.reserve(kSavePiece + 4096);
        files::Error failure = 0;
        encode_index_pieces(index, piece, kSavePiece, [&file, &failure](std::string& out) {
            // The first failed write stops the encoding, and its error is what the writer returns.
            failure = files::write_all(file, out.data(), out.size());
            out.clear();
            return failure == 0;
        });
        return failure;
    });
}

AssetResult<void> save_index_document(const fs::path& path, std::string_view document) {
    // Writes an already encoded document unchanged, through the same temporary file and
    // replacement.
    return save_index_with(path, [document](const Handle& file) {
        return files::write_all(file, document.data(), document.size());
    });
}

AssetResult<std::optional<std::string>> installed_version(const AssetsContext& context, const std::string& serverId,
                                                          const std::string& pack,
                                                          const std::optional<std::string>& gameDir) {
    // Identifiers are checked before they become parts of a path.
    if (!valid_identifier(serverId) || !valid_identifier(pack)) {
        return kestrova::fail(make_error(code::invalid_manifest, message::bad_identifier));
    }
    const auto game = find_game_dir(gameDir, context.steamPath);
    if (!game) {
        // When no game folder is found, nothing counts as installed: the result is an empty
        // version, not an error.
        return std::optional<std::string>{};
    }
    // The pack counts as installed only with its Assets.toml in place.
    const auto marker = files::status_of(pack_dir(*game, pack) / "Assets.toml");
    if (!marker || marker->kind != files::Status::Kind::Regular) {
        return std::optional<std::string>{};
    }
    auto path = index_path(context, serverId, pack);
    if (!path) {
        return kestrova::fail(std::move(path.error()));
    }
    // The version comes from the index, which reads as empty when the file is missing or corrupt.
    return load_index(*path).version;
}

AssetResult<void> clear_indexes(const AssetsContext& context) {
    auto root = index_root(context);
    if (!root) {
        return kestrova::fail(io_error_text(message::unknown_path));
    }
    std::error_code ec;
    fs::remove_all(*root, ec);
    // A missing root counts as already cleared.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return kestrova::fail(io_error(ec, files::utf8_text(*root)));
    }
    return {};
}

} // namespace kestrova::assets
