/*
 * Locates the game folder: a user's choice is trimmed and checked alone, otherwise the Steam
 * folder value is turned into text, its library list read, and each library searched for the
 * game's app manifest and install folder. A small UTF-8 decoder underlies validation, lossy repair
 * and Unicode trimming, and a line scanner pulls quoted key-value pairs from Steam's text files.
 */
#include "assets/discovery.hpp"

#include "platform/files.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

// Used only to form the app manifest file name searched for in each library.
constexpr std::string_view kAppId = "1841660";

// Folds only ASCII A to Z; other bytes, including UTF-8 ones, must match exactly.
bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Reads a whole file as UTF-8 text; unreadable or invalid UTF-8 gives nothing.
std::optional<std::string> read_utf8_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error or any malformed sequence discards the whole file, so a corrupt list is treated
    // like a missing one.
    if (in.bad() || !valid_utf8(text)) {
        return std::nullopt;
    }
    return text;
}

bool is_directory_following_links(const fs::path& path) {
    const auto info = files::status_of(path);
    return info && info->kind == files::Status::Kind::Folder;
}

bool is_regular_following_links(const fs::path& path) {
    const auto info = files::status_of(path);
    return info && info->kind == files::Status::Kind::Regular;
}

// Decodes one UTF-8 code point at `pos`; answers its value and length, or 0 length when malformed.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t pos) {
    // Leads C0, C1 and F5 to FF can never start a valid sequence and are refused here, which also
    // rules out two-byte overlong forms.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is malformed.
    if (pos + length > text.size()) {
        return {0, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return {0, 0};
        }
        value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0 with length 3 and is refused as overlong; UTF-16 surrogates and values
    // above 10FFFF are refused too. E2 82 AC gives 0x20AC, length 3.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {0, 0};
    }
    return {value, length};
}

bool unicode_space(char32_t c) {
    // Tab to carriage return, space, NEL, no-break space and the Unicode space separators, line
    // and paragraph separators.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

} // namespace

bool valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [value, length] = decode_at(text, pos);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [value, length] = decode_at(text, pos);
        if (length == 0) {
            // Replacement is per byte: "a", FF, "b" gives "a", U+FFFD, "b", and a truncated
            // three-byte sequence gives one U+FFFD for each of its bytes.
            out += "\xEF\xBF\xBD";
            ++pos;
            continue;
        }
        out.append(text.substr(pos, length));
        pos += length;
    }
    return out;
}

std::string trim_unicode_space(std::string_view text) {
    // Code points are walked from the front; the kept range ends after the last non-space.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        auto [value, length] = decode_at(text, pos);
        if (length == 0) {
            length = 1; // a stray byte is never white space
            value = 0xFFFD;
        }
        if (!unicode_space(value)) {
            begin = std::min(begin, pos);
            end = pos + length;
        }
        pos += length;
    }
    // All white space, or an empty text, leaves begin past end and gives an empty string; " ab "
    // gives "ab".
    return begin >= end ? std::string() : std::string(text.substr(begin, end - begin));
}

std::optional<std::string> steam_path_text(const SteamPathValue& value) {
    std::string text;
    switch (value.kind) {
    case SteamPathValue::Kind::String:
    case SteamPathValue::Kind::ExpandableString:
        text = value.data;
        break;
    case SteamPathValue::Kind::MultiString: {
        std::string data = value.data;
        // Bytes "C:", NUL, "D:", NUL, NUL become "C:" line feed "D:".
        while (!data.empty() && data.back() == '\0') {
            data.pop_back();
        }
        for (char& c : data) {
            if (c == '\0') {
                c = '\n';
            }
        }
        return data;
    }
    case SteamPathValue::Kind::Other:
        return std::nullopt;
    }
    // Only trailing NULs are dropped; an inner NUL stays in the text.
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

std::vector<std::string> vdf_values(std::string_view text, std::string_view key) {
    std::vector<std::string> values;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        const std::size_t next = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // A carriage return is stripped only before a line feed; on a last line without one it
        // stays in the value.
        if (!line.empty() && line.back() == '\r' && lineEnd < text.size()) {
            line.remove_suffix(1);
        }
        lineStart = next;

        // Pieces between double quotes: [0] before the key, [1] key, [2] gap, [3] value.
        std::string_view pieces[4];
        std::size_t count = 0;
        std::size_t from = 0;
        // Splits at up to four double quotes; fewer than three quotes leaves count below 4 and the
        // line is skipped. With no fourth quote the value runs to the line's end.
        while (count < 4) {
            const std::size_t quote = line.find('"', from);
            if (quote == std::string_view::npos) {
                pieces[count++] = line.substr(from);
                break;
            }
            pieces[count++] = line.substr(from, quote - from);
            from = quote + 1;
        }
        if (count < 4 || !ascii_iequal(pieces[1], key)) {
            continue;
        }
        std::string value;
        value.reserve(pieces[3].size());
        for (std::size_t i = 0; i < pieces[3].size(); ++i) {
            value.push_back(pieces[3][i]);
            // A doubled backslash is kept once and its second half skipped, so D, colon, two
            // backslashes, Games becomes D:\Games; a lone backslash and other escapes stay as they
            // are.
            if (pieces[3][i] == '\\' && i + 1 < pieces[3].size() && pieces[3][i + 1] == '\\') {
                ++i;
            }
        }
        values.push_back(std::move(value));
    }
    return values;
}

bool is_game_dir(const fs::path& path) {
    // Either marker counts, both followed through links: a regular file NanosWorld.exe or a folder
    // NanosWorld.
    return is_regular_following_links(path / "NanosWorld.exe") ||
           is_directory_following_links(path / "NanosWorld");
}

fs::path pack_dir(const fs::path& gameDir, const std::string& pack) { return gameDir / "Server" / "Assets" / pack; }

std::optional<fs::path> find_game_dir(const std::optional<std::string>& custom, const SteamPathSource& steamPath) {
    if (custom) {
        // A non-empty choice is final: an invalid folder gives nothing rather than falling back to
        // Steam. An empty or all-space choice is ignored.
        const std::string chosen = trim_unicode_space(*custom);
        if (!chosen.empty()) {
            const fs::path folder = files::utf8_path(chosen);
            return is_game_dir(folder) ? std::optional<fs::path>(folder) : std::nullopt;
        }
    }
    if (!steamPath) {
        return std::nullopt;
    }
    const auto value = steamPath();
    if (!value) {
        return std::nullopt;
    }
    const auto steamFolder = steam_path_text(*value);
    if (!steamFolder) {
        return std::nullopt;
    }

    // The Steam folder is searched first, then each path from libraryfolders.vdf in file order; a
    // missing or unreadable list leaves only the Steam folder.
    std::vector<fs::path> libraries{files::utf8_path(*steamFolder)};
    if (auto list = read_utf8_file(libraries.front() / "steamapps" / "libraryfolders.vdf")) {
        for (const auto& library : vdf_values(*list, "path")) {
            libraries.push_back(files::utf8_path(library));
        }
    }
    const std::string manifestName = "appmanifest_" + std::string(kAppId) + ".acf";
    for (const auto& library : libraries) {
        const auto appManifest = read_utf8_file(library / "steamapps" / manifestName);
        if (!appManifest) {
            continue;
        }
        // Only the first installdir of a manifest is used; a library whose manifest lacks one, or
        // whose folder is not a directory, is passed over for the next.
        const auto installDirs = vdf_values(*appManifest, "installdir");
        if (installDirs.empty()) {
            continue;
        }
        fs::path candidate = library / "steamapps" / "common" / files::utf8_path(installDirs.front());
        if (is_directory_following_links(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace kestrova::assets
