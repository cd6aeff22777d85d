#include "assets/manifest_fast.hpp"

#include <algorithm>
#include <simdjson.h>
#include <vector>

namespace kestrova::assets {

namespace {

namespace dom = simdjson::dom;

bool read_string(dom::element value, std::string& out) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        return false;
    }
    out.assign(text);
    return true;
}

// A size the strict reader takes as an unsigned integer: the parsed tree
// keeps no text, so fractions and exponents are told apart by their type and
// a minus sign ("-0" included) has been declined before parsing.
bool read_size(dom::element value, std::uint64_t& size) {
    return (value.is_int64() || value.is_uint64()) && value.get_uint64().get(size) == simdjson::SUCCESS;
}

// [path, size, digest].
bool read_entry(dom::element value, ManifestEntry& entry) {
    dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS || array.size() != 3) {
        return false;
    }
    auto element = array.begin();
    return read_string(*element, entry.path) && read_size(*++element, entry.size) &&
           read_string(*++element, entry.digest);
}

bool read_files(dom::element value, std::vector<ManifestEntry>& files) {
    dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
        return false;
    }
    files.reserve(array.size());
    for (dom::element item : array) {
        if (!read_entry(item, files.emplace_back())) {
            return false;
        }
    }
    return true;
}

// A minus sign where a value starts (after '[', ',' or ':'). A rare string
// such as "a,-1" is also caught: it only costs the slower reading.
bool has_negative_number(std::string_view document) {
    for (std::size_t minus = document.find('-'); minus != std::string_view::npos;
         minus = document.find('-', minus + 1)) {
        std::size_t before = minus;
        while (before > 0 && (document[before - 1] == ' ' || document[before - 1] == '\t' ||
                              document[before - 1] == '\n' || document[before - 1] == '\r')) {
            --before;
        }
        if (before > 0 && (document[before - 1] == '[' || document[before - 1] == ',' || document[before - 1] == ':')) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Manifest> decode_manifest_fast(std::string_view document) {
    // Lone surrogates are refused by the strict reader; rather than match its
    // judgement here, such rare documents go to it. Negative numbers too: the
    // strict reader tells "-0" from 0, the parsed tree does not.
    if (document.find("\\u") != std::string_view::npos || has_negative_number(document)) {
        return std::nullopt;
    }
    // The parser validates the whole document (structure, numbers, UTF-8,
    // trailing text) before anything is read from it.
    dom::parser parser;
    dom::element root;
    if (parser.parse(simdjson::padded_string(document.data(), document.size())).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    Manifest manifest;
    std::vector<std::string_view> seenKeys;
    for (const dom::key_value_pair field : object) {
        if (std::find(seenKeys.begin(), seenKeys.end(), field.key) != seenKeys.end()) {
            return std::nullopt;
        }
        seenKeys.push_back(field.key);
        bool ok = true;
        if (field.key == "pack") {
            ok = read_string(field.value, manifest.pack);
        } else if (field.key == "version") {
            ok = read_string(field.value, manifest.version);
        } else if (field.key == "files") {
            ok = read_files(field.value, manifest.files);
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    for (const std::string_view required : {"pack", "version", "files"}) {
        if (std::find(seenKeys.begin(), seenKeys.end(), required) == seenKeys.end()) {
            return std::nullopt;
        }
    }
    return manifest;
}

} // namespace kestrova::assets
