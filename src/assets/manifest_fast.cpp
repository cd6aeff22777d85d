#include "assets/manifest_fast.hpp"

#include "assets/json_depth.hpp"
#include "platform/files.hpp"

#include <cstdint>
#include <cstring>
#include <simdjson.h>
#include <unordered_set>

namespace kestrova::assets {

namespace {

using simdjson::ondemand::json_type;
namespace ondemand = simdjson::ondemand;

// Reads values in document order without building a tree: only what the
// manifest keeps is copied out.
class FastReader {
  public:
    explicit FastReader(bool hasEscapes) : hasEscapes_(hasEscapes) {}

    bool read_string(ondemand::value value, std::string& out) const {
        if (hasEscapes_) {
            std::string_view text;
            if (value.get_string().get(text) != simdjson::SUCCESS) {
                return false;
            }
            out.assign(text);
            return true;
        }
        // Without any backslash in the document a string is its raw text, up to
        // the next quote: no copy through the parser's buffer.
        ondemand::raw_json_string raw;
        if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS) {
            return false;
        }
        const char* begin = raw.raw();
        const auto* end = static_cast<const char*>(std::memchr(begin, '"', static_cast<std::size_t>(end_ - begin)));
        if (end == nullptr) {
            return false;
        }
        out.assign(begin, end);
        return true;
    }

    void set_end(const char* end) { end_ = end; }

    // Values of unknown keys are read past by the strict reader but still have
    // to be well-formed: walk them completely rather than skip them. `depth`
    // counts the levels open around the value; past the strict reader's limit
    // the walk declines.
    bool walk_unused(ondemand::value value, std::size_t depth) const {
        json_type type{};
        if (value.type().get(type) != simdjson::SUCCESS) {
            return false;
        }
        if ((type == json_type::object || type == json_type::array) && depth >= kMaxJsonDepth) {
            return false;
        }
        switch (type) {
        case json_type::object: {
            ondemand::object object;
            if (value.get_object().get(object) != simdjson::SUCCESS) {
                return false;
            }
            for (auto field : object) {
                std::string_view key;
                ondemand::value inner;
                if (field.unescaped_key().get(key) != simdjson::SUCCESS ||
                    field.value().get(inner) != simdjson::SUCCESS || !walk_unused(inner, depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case json_type::array: {
            ondemand::array array;
            if (value.get_array().get(array) != simdjson::SUCCESS) {
                return false;
            }
            for (auto element : array) {
                ondemand::value inner;
                if (element.get(inner) != simdjson::SUCCESS || !walk_unused(inner, depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        case json_type::string: {
            std::string_view text;
            return value.get_string().get(text) == simdjson::SUCCESS;
        }
        case json_type::number: {
            ondemand::number number;
            return value.get_number().get(number) == simdjson::SUCCESS;
        }
        case json_type::boolean: {
            bool flag = false;
            return value.get_bool().get(flag) == simdjson::SUCCESS;
        }
        case json_type::null: {
            bool isNull = false;
            return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
        }
        }
        return false;
    }

    // [path, size, digest]; the size an unsigned integer written plainly (no
    // sign, fraction or exponent: get_uint64 refuses them).
    bool read_entry(ondemand::value value, ManifestEntry& entry) const {
        ondemand::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS) {
            return false;
        }
        std::size_t index = 0;
        for (auto element : array) {
            ondemand::value item;
            if (element.get(item) != simdjson::SUCCESS) {
                return false;
            }
            bool ok = false;
            if (index == 0) {
                ok = read_string(item, entry.path);
            } else if (index == 1) {
                ok = item.get_uint64().get(entry.size) == simdjson::SUCCESS;
            } else if (index == 2) {
                ok = read_string(item, entry.digest);
            }
            if (!ok) {
                return false;
            }
            ++index;
        }
        return index == 3;
    }

    bool read_files(ondemand::value value, std::vector<ManifestEntry>& files) const {
        ondemand::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS) {
            return false;
        }
        // The elements actually there, counted over the already indexed
        // structure: one allocation for a large list.
        std::size_t count = 0;
        if (array.count_elements().get(count) != simdjson::SUCCESS) {
            return false;
        }
        files.reserve(count);
        // For the entries of a 200,000-file manifest (some 3,500 pages) the
        // pages' first touches were a fifth of the decoding.
        files::populate_pages(files.data(), count * sizeof(ManifestEntry));
        for (auto element : array) {
            ondemand::value item;
            if (element.get(item) != simdjson::SUCCESS || !read_entry(item, files.emplace_back())) {
                return false;
            }
        }
        return true;
    }

  private:
    bool hasEscapes_;
    const char* end_ = nullptr;
};

} // namespace

std::optional<Manifest> decode_manifest_fast(const std::string& document) {
    // Lone surrogates are refused by the strict reader; rather than match its
    // judgement here, such rare documents go to it.
    if (document.find("\\u") != std::string::npos) {
        return std::nullopt;
    }
    // The first pass checks structure, UTF-8 and unescaped control characters
    // of the whole document; values are checked as they are read.
    // The parser reads a little past the end: the string's spare capacity
    // does when there is enough of it, a padded copy otherwise.
    std::optional<simdjson::padded_string> copy;
    if (document.capacity() - document.size() < simdjson::SIMDJSON_PADDING) {
        copy.emplace(document.data(), document.size());
    }
    ondemand::parser parser;
    ondemand::document root;
    if ((copy ? parser.iterate(*copy) : parser.iterate(document)).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    ondemand::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    FastReader reader(document.find('\\') != std::string::npos);
    reader.set_end(copy ? copy->data() + copy->size() : document.data() + document.size());
    Manifest manifest;
    std::unordered_set<std::string> seenKeys;
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS || !seenKeys.emplace(key).second ||
            field.value().get(value) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        bool ok = false;
        if (key == "pack") {
            ok = reader.read_string(value, manifest.pack);
        } else if (key == "version") {
            ok = reader.read_string(value, manifest.version);
        } else if (key == "files") {
            ok = reader.read_files(value, manifest.files);
        } else {
            ok = reader.walk_unused(value, 1); // inside the root object
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    for (const char* required : {"pack", "version", "files"}) {
        if (!seenKeys.contains(required)) {
            return std::nullopt;
        }
    }
    // Past the end means nothing follows the object; anything else is trailing text.
    const char* trailing = nullptr;
    if (root.current_location().get(trailing) != simdjson::OUT_OF_BOUNDS) {
        return std::nullopt;
    }
    return manifest;
}

} // namespace kestrova::assets
