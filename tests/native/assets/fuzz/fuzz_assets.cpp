// libFuzzer entry for the parsers that read outside input: the manifest
// decoder and the three naming rules, Steam's text files, the local index.
// KESTROVA_FUZZ_TARGET picks the target (manifest, rules, vdf, index).
#include "assets/discovery.hpp"
#include "assets/index.hpp"
#include "assets/manifest.hpp"
#include "assets/manifest_fast.hpp"
#include "assets/rules.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kestrova::assets;

void check(bool condition, const char* what) {
    if (!condition) {
        __builtin_trap(); // libFuzzer keeps the input as a crash
    }
    (void)what;
}

// An independent reading of the path rule, to compare against.
bool path_oracle(std::string_view path) {
    if (path.empty() || path.size() > 512) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment.front() == '.') {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') {
            return false;
        }
        if (c == 0xC2 && i + 1 < path.size() && static_cast<unsigned char>(path[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(path[i + 1]) <= 0x9F) {
            return false;
        }
    }
    return true;
}

void fuzz_manifest(std::string_view view) {
    // Spare capacity: the fast reading then works in place, reading past the end.
    std::string input;
    input.reserve(view.size() + 64);
    input.assign(view);
    // The fast reading may decline anything, but what it accepts the strict
    // reader must accept identically.
    if (const auto fast = decode_manifest_fast(input)) {
        const auto strict = decode_manifest_strict(input);
        check(bool(strict), "the fast reading accepted what the strict reader refuses");
        check(strict->pack == fast->pack && strict->version == fast->version, "pack or version differ");
        check(strict->files.size() == fast->files.size(), "entry counts differ");
        for (std::size_t i = 0; i < fast->files.size(); ++i) {
            check(strict->files[i].path == fast->files[i].path && strict->files[i].size == fast->files[i].size &&
                      strict->files[i].digest == fast->files[i].digest,
                  "entries differ");
        }
    }
    const auto decoded = decode_manifest(input);
    if (decoded) {
        // The list grows with the entries read, never with what merely looks like one.
        check(decoded->files.capacity() <= std::max<std::size_t>(16, 2 * decoded->files.size()),
              "list capacity out of proportion to the entries");
        // What decodes must validate without trouble, and a valid path never escapes.
        if (validate_manifest(*decoded, decoded->pack)) {
            for (const auto& entry : decoded->files) {
                check(path_oracle(entry.path), "a path the oracle refuses was accepted");
                check(entry.digest.size() == 64, "digest length");
            }
        }
    } else {
        check(!decoded.error().empty(), "failure without a reason");
    }
}

void fuzz_rules(std::string_view input) {
    if (valid_utf8(input)) {
        check(valid_manifest_path(input) == path_oracle(input), "path rule disagrees with the oracle");
    }
    if (valid_identifier(input)) {
        check(input.size() <= 64 && input.find('/') == std::string_view::npos && input.front() != '.',
              "identifier rule");
        check(valid_manifest_path(input), "an identifier is a valid single path segment");
    }
    if (valid_sha256_hex(input)) {
        check(input.size() == 64, "digest rule");
    }
}

void fuzz_vdf(std::string_view input) {
    for (const auto& value : vdf_values(input, "path")) {
        check(value.size() <= input.size(), "value longer than the text");
        check(value.find('"') == std::string::npos && value.find('\n') == std::string::npos, "value crosses a quote");
    }
    const std::string trimmed = trim_unicode_space(input);
    check(trimmed.size() <= input.size(), "trim grew the text");
    check(valid_utf8(lossy_utf8(input)), "lossy conversion left invalid UTF-8");
}

void fuzz_index(std::string_view input) {
    const LocalIndex index = decode_index(input);
    const LocalIndex again = decode_index(encode_index(index));
    check(again.version == index.version && again.files == index.files, "index does not survive a round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string target = [] {
        const char* chosen = std::getenv("KESTROVA_FUZZ_TARGET");
        return std::string(chosen != nullptr ? chosen : "manifest");
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (target == "manifest") {
        fuzz_manifest(input);
    } else if (target == "rules") {
        fuzz_rules(input);
    } else if (target == "vdf") {
        fuzz_vdf(input);
    } else if (target == "index") {
        fuzz_index(input);
    } else {
        std::abort();
    }
    return 0;
}
