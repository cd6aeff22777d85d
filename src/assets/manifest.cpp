#include "assets/manifest.hpp"

#include "assets/json_depth.hpp"
#include "assets/manifest_fast.hpp"
#include "assets/rules.hpp"
#include "common/json_decode.hpp"

#include <bit>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

namespace kestrova::assets {

namespace {

using nlohmann::json;

// Streams the document straight into a Manifest without building a tree, and
// stops at the first fault with its description.
class ManifestReader : public nlohmann::json_sax<json> {
  public:
    explicit ManifestReader(Manifest& out) : out_(out) {}

    const std::string& error() const { return error_; }

    bool null() override { return scalar(json(nullptr)); }
    bool boolean(bool value) override { return scalar(json(value)); }
    bool number_integer(number_integer_t value) override {
        if (at_size()) {
            return fail("invalid value: integer `" + std::to_string(value) + "`, expected a file size");
        }
        return scalar(json(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (at_size()) {
            out_.files.back().size = value;
            ++element_;
            return true;
        }
        return scalar(json(value));
    }
    bool number_float(number_float_t value, const string_t& /*text*/) override { return scalar(json(value)); }
    bool binary(binary_t& /*value*/) override { return fail("unexpected binary value"); }

    bool string(string_t& value) override {
        if (skipDepth_ > 0 || skippingScalar_) {
            skippingScalar_ = false;
            return true;
        }
        if (where_ == Where::Entry) {
            // Copied, not moved: the lexer keeps its grown buffer for the next string.
            if (element_ == 0) {
                out_.files.back().path.assign(value);
            } else if (element_ == 2) {
                out_.files.back().digest.assign(value);
            } else if (element_ >= 3) {
                return too_long();
            } else {
                return fail(json_decode::invalid_type(json(value), "a file size"));
            }
            ++element_;
            return true;
        }
        if (where_ == Where::Field && (field_ == Field::Pack || field_ == Field::Version)) {
            (field_ == Field::Pack ? out_.pack : out_.version) = std::move(value);
            where_ = Where::Root;
            return true;
        }
        return scalar(json(std::move(value)));
    }

    bool start_object(std::size_t /*elements*/) override {
        if (!depth_.enter()) {
            return too_deep();
        }
        if (skipDepth_ > 0 || skippingScalar_) {
            skippingScalar_ = false;
            ++skipDepth_;
            return true;
        }
        if (where_ == Where::Top) {
            where_ = Where::Root;
            return true;
        }
        if (where_ == Where::Entry && element_ >= 3) {
            return too_long();
        }
        return wrong_type("map");
    }

    bool key(string_t& name) override {
        if (skipDepth_ > 0) {
            return true;
        }
        // Root object: every key once; unknown keys are read past.
        if (!seenKeys_.insert(name).second) {
            return fail("duplicate field `" + name + "`");
        }
        if (name == "pack") {
            field_ = Field::Pack;
        } else if (name == "version") {
            field_ = Field::Version;
        } else if (name == "files") {
            field_ = Field::Files;
        } else {
            skippingScalar_ = true;
            return true;
        }
        where_ = Where::Field;
        return true;
    }

    bool end_object() override {
        depth_.leave();
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        for (const char* required : {"pack", "version", "files"}) {
            if (!seenKeys_.contains(required)) {
                return fail(json_decode::missing_field(required));
            }
        }
        where_ = Where::Done;
        return true;
    }

    bool start_array(std::size_t /*elements*/) override {
        if (!depth_.enter()) {
            return too_deep();
        }
        if (skipDepth_ > 0 || skippingScalar_) {
            skippingScalar_ = false;
            ++skipDepth_;
            return true;
        }
        if (where_ == Where::Field && field_ == Field::Files) {
            where_ = Where::Files;
            return true;
        }
        if (where_ == Where::Files) {
            where_ = Where::Entry;
            element_ = 0;
            out_.files.emplace_back();
            return true;
        }
        if (where_ == Where::Entry && element_ >= 3) {
            return too_long();
        }
        return wrong_type("sequence");
    }

    bool end_array() override {
        depth_.leave();
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        if (where_ == Where::Entry) {
            if (element_ != 3) {
                return fail("invalid length " + std::to_string(element_) + ", expected " + kEntryShape);
            }
            where_ = Where::Files;
            return true;
        }
        // End of `files`.
        where_ = Where::Root;
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& failure) override {
        // Drop the library's "[json.exception.parse_error.101] " tag.
        std::string_view what = failure.what();
        if (const auto tagEnd = what.find("] "); what.starts_with("[json.exception") && tagEnd != what.npos) {
            what.remove_prefix(tagEnd + 2);
        }
        return fail(std::string(what));
    }

  private:
    enum class Where { Top, Root, Field, Files, Entry, Done };
    enum class Field { Pack, Version, Files };
    static constexpr const char* kEntryShape = "a file entry [path, size, digest]";

    bool at_size() const { return skipDepth_ == 0 && !skippingScalar_ && where_ == Where::Entry && element_ == 1; }

    bool too_deep() { return fail("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels"); }

    bool too_long() { return fail("invalid length " + std::to_string(element_ + 1) + ", expected " + kEntryShape); }

    const char* expected_here() const {
        switch (where_) {
        case Where::Top:
            return "a manifest object";
        case Where::Field:
            return field_ == Field::Files ? "a sequence" : "a string";
        case Where::Files:
            return kEntryShape;
        case Where::Entry:
            return element_ == 1 ? "a file size" : "a string";
        default:
            return "a value";
        }
    }

    // A scalar where it is expected is consumed by the typed callbacks above;
    // reaching here means it is either read past or of the wrong type.
    bool scalar(const json& value) {
        if (skipDepth_ > 0 || skippingScalar_) {
            skippingScalar_ = false;
            return true;
        }
        if (where_ == Where::Entry && element_ >= 3) {
            return too_long();
        }
        return fail(json_decode::invalid_type(value, expected_here()));
    }

    bool wrong_type(const char* received) {
        return fail(std::string("invalid type: ") + received + ", expected " + expected_here());
    }

    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    Manifest& out_;
    Where where_ = Where::Top;
    Field field_ = Field::Pack;
    // A set: a document may carry any number of keys to read past.
    std::unordered_set<std::string> seenKeys_;
    NestingDepth depth_;
    std::size_t skipDepth_ = 0;
    bool skippingScalar_ = false; // the next value belongs to an unknown key
    std::size_t element_ = 0;
    std::string error_;
};

} // namespace

kestrova::Result<Manifest, std::string> decode_manifest(const std::string& document) {
    if (auto fast = decode_manifest_fast(document)) {
        return std::move(*fast);
    }
    return decode_manifest_strict(document);
}

kestrova::Result<Manifest, std::string> decode_manifest_strict(std::string_view document) {
    Manifest manifest;
    ManifestReader reader(manifest);
    const bool ok = json::sax_parse(document.begin(), document.end(), &reader, json::input_format_t::json, true);
    if (!ok) {
        return kestrova::fail(reader.error().empty() ? std::string("malformed manifest") : reader.error());
    }
    return manifest;
}

namespace {

std::string in_guillemets(std::string_view path) { return "«\u00A0" + std::string(path) + "\u00A0»"; }

bool same_digest(std::string_view a, std::string_view b) {
    return CaseInsensitivePathEqual{}(a, b); // hexadecimal digits: only ASCII letters fold
}

// Why two entries cannot both be installed, or nothing when the second one
// repeats the first exactly: that one is harmless, as the run downloads a
// path once.
std::optional<std::string> conflict(const ManifestEntry& first, const ManifestEntry& second) {
    if (first.path != second.path) {
        return in_guillemets(first.path) + " et " + in_guillemets(second.path) + " ne diffèrent que par la casse";
    }
    if (first.size != second.size || !same_digest(first.digest, second.digest)) {
        return in_guillemets(first.path) + " figure deux fois dans le manifeste avec des contenus différents";
    }
    return std::nullopt;
}

// Finds an earlier entry for the same file, letter case ignored. Open
// addressing over entry positions, each slot tagged with the upper half of
// its path's hash. A manifest may list hundreds of thousands of files: a node
// per entry, or a look at every neighbour's path, cost more than reading the
// whole document, and the table is read ahead of the entries (prefetch).
class SameFileFinder {
  public:
    explicit SameFileFinder(const std::vector<ManifestEntry>& files)
        : files_(files), hashes_(files.size()), slots_(std::bit_ceil(2 * files.size() + 1)) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            hashes_[i] = CaseInsensitivePathHash{}(files[i].path);
        }
    }

    // The earlier entry naming the file of entry `index`; nothing, and `index`
    // recorded, when there is none. Meant to be called in entry order.
    const ManifestEntry* earlier(std::size_t index) {
        const std::size_t mask = slots_.size() - 1;
        if (index + kReadAhead < hashes_.size()) {
            __builtin_prefetch(&slots_[hashes_[index + kReadAhead] & mask]);
        }
        const std::uint64_t hash = hashes_[index];
        const std::uint64_t tag = hash & kTagMask;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot] == 0) {
                slots_[slot] = tag | (index + 1);
                return nullptr;
            }
            if ((slots_[slot] & kTagMask) != tag) {
                continue;
            }
            const ManifestEntry& other = files_[(slots_[slot] & ~kTagMask) - 1];
            if (CaseInsensitivePathEqual{}(other.path, files_[index].path)) {
                return &other;
            }
        }
    }

  private:
    static constexpr std::size_t kReadAhead = 16;
    // Positions fit below: the body cap keeps a manifest far under 2^32 entries.
    static constexpr std::uint64_t kTagMask = ~std::uint64_t{0} << 32;
    const std::vector<ManifestEntry>& files_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> slots_; // hash tag | entry position + 1; 0 is free
};

} // namespace

AssetResult<void> validate_manifest(const Manifest& manifest, const std::string& requestedPack) {
    const auto invalid = [](std::string_view reason) {
        return kestrova::fail(make_error(code::invalid_manifest, reason));
    };
    if (manifest.pack != requestedPack) {
        return invalid(message::bad_manifest);
    }
    for (const auto& entry : manifest.files) {
        if (!valid_manifest_path(entry.path) || !valid_sha256_hex(entry.digest)) {
            return invalid(message::bad_manifest);
        }
        if (const auto problem = windows_name_problem(entry.path)) {
            return invalid("chemin impossible sous Windows (" + std::string(*problem) + ") : " + entry.path);
        }
    }
    // One file per path, also where the file system ignores letter case: two
    // entries for one file would share its destination and temporary file.
    SameFileFinder sameFile(manifest.files);
    std::uint64_t total = 0; // the most a run can count, in bytes
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
        const ManifestEntry& entry = manifest.files[i];
        if (const ManifestEntry* earlier = sameFile.earlier(i)) {
            if (auto reason = conflict(*earlier, entry)) {
                return invalid(*reason);
            }
            continue;
        }
        if (entry.size > std::numeric_limits<std::uint64_t>::max() - total) {
            return invalid(message::total_too_large);
        }
        total += entry.size;
    }
    return {};
}

AssetResult<Manifest> parse_manifest(const std::string& document, const std::string& requestedPack) {
    auto decoded = decode_manifest(document);
    if (!decoded) {
        return kestrova::fail(make_error(code::invalid_manifest, "error decoding response body: " + decoded.error()));
    }
    if (auto valid = validate_manifest(*decoded, requestedPack); !valid) {
        return kestrova::fail(std::move(valid.error()));
    }
    return std::move(decoded).value();
}

} // namespace kestrova::assets
