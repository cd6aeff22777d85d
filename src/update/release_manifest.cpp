/*
 * Reads the release feed's JSON manifest into a ReleaseManifest and turns this platform's entry
 * into an artefact to download. decode_release_manifest first bounds nesting with
 * json_depth_within, then parses without exceptions, reads version, notes and pub_date strictly,
 * and keeps this platform's url and signature without judging them. artefact_for later requires
 * both, an https scheme and a file name. manifest_json rebuilds JSON from the kept fields only, so
 * no key the program did not read is handed on.
 */
#include "update/release_manifest.hpp"

#include <array>
#include <cctype>

namespace kestrova::update {
namespace {

using Json = nlohmann::ordered_json;

// Reads exactly `count` decimal digits starting at `at` into `value`, and returns false if any of
// them is not a digit. The bound test comes first, so probing a field that lies past the end of
// the text just returns false.
bool digits_at(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Precondition: month lies in 1..12, because it indexes the table directly. A century year has a
// 29-day February only when it is divisible by 400.
int days_in_month(int year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Absent and JSON null both give an empty optional. A present value of any other non-string type
// is an error rather than being ignored.
Result<std::optional<std::string>, std::string> optional_text(const Json& document, const char* key) {
    auto it = document.find(key);
    if (it == document.end() || it->is_null()) {
        return std::optional<std::string>();
    }
    if (!it->is_string()) {
        return fail(std::string("manifeste de mise à jour : « ") + key + " » n'est pas un texte");
    }
    return std::optional<std::string>(it->get<std::string>());
}

// Unlike optional_text, an empty string counts as missing. `where` is put in front of the key so
// the message names a nested field by its path.
Result<std::string, std::string> required_text(const Json& object, const char* key, std::string_view where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return fail("manifeste de mise à jour : « " + std::string(where) + key + " » manquant ou vide");
    }
    return it->get<std::string>();
}

} // namespace

bool is_rfc3339_date_time(std::string_view t) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The year is read before the length test. Requiring at least 20 characters guarantees that
    // every fixed position up to index 19 exists, the shortest form being YYYY-MM-DDTHH:MM:SSZ.
    // The separator may be T, t or a space.
    if (!digits_at(t, 0, 4, year) || t.size() < 20 || t[4] != '-' || !digits_at(t, 5, 2, month) || t[7] != '-' ||
        !digits_at(t, 8, 2, day) || (t[10] != 'T' && t[10] != 't' && t[10] != ' ') || !digits_at(t, 11, 2, hour) ||
        t[13] != ':' || !digits_at(t, 14, 2, minute) || t[16] != ':' || !digits_at(t, 17, 2, second)) {
        return false;
    }
    // Short-circuit evaluation tests the month range before days_in_month can index with it. A
    // second of 60 is let through for a leap second.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 60) {
        return false;
    }
    std::size_t at = 19;
    // An optional fraction must hold at least one digit: ".Z" fails, ".5Z" passes, and there is no
    // upper limit on the number of digits.
    if (t[at] == '.') {
        const std::size_t first = ++at;
        while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at]))) {
            ++at;
        }
        if (at == first) {
            return false;
        }
    }
    std::string_view zone = t.substr(at);
    int offset_hours = 0, offset_minutes = 0;
    if (zone == "Z" || zone == "z") {
        return true;
    }
    // Otherwise only an offset of exactly six characters, such as +02:00, is accepted. Any
    // trailing text or a missing colon fails.
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits_at(zone, 1, 2, offset_hours) &&
           zone[3] == ':' && digits_at(zone, 4, 2, offset_minutes) && offset_hours <= 23 && offset_minutes <= 59;
}

std::string file_name_of_url(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// Counts nesting only and does not validate the JSON. Brackets inside strings are skipped, and a
// backslash escapes the next character so \" does not end a string. For {"a":[1]} the depth
// reaches 2. Surplus closers lower the depth without being refused; the parser later rejects such
// text.
bool json_depth_within(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

Result<ReleaseManifest, std::string> decode_release_manifest(std::string_view text) {
    if (!json_depth_within(text, max_manifest_depth)) {
        return fail("manifeste de mise à jour refusé : imbrication de plus de " + std::to_string(max_manifest_depth) +
                    " niveaux");
    }
    // With exceptions disabled, unreadable text gives a discarded value, which is tested on the
    // next line.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return fail(std::string("manifeste de mise à jour illisible : un objet JSON est attendu"));
    }
    ReleaseManifest manifest;
    auto version_text = required_text(document, "version", "");
    if (!version_text) {
        return fail(version_text.error());
    }
    auto version = parse_version(*version_text);
    if (!version) {
        return fail("manifeste de mise à jour : " + version.error());
    }
    manifest.version = std::move(version).value();
    auto notes = optional_text(document, "notes");
    if (!notes) {
        return fail(notes.error());
    }
    manifest.notes = std::move(notes).value();
    auto date = optional_text(document, "pub_date");
    if (!date) {
        return fail(date.error());
    }
    if (*date && !is_rfc3339_date_time(**date)) {
        return fail("manifeste de mise à jour : date de publication illisible « " + **date + " »");
    }
    manifest.pub_date = std::move(date).value();
    auto platforms = document.find("platforms");
    if (platforms == document.end() || !platforms->is_object()) {
        return fail(std::string("manifeste de mise à jour : « platforms » manquant"));
    }
    // A missing or non-object entry for this platform is not an error here. A url or signature
    // that is not a string becomes an empty optional, and artefact_for is where its absence is
    // refused.
    if (auto entry = platforms->find(platform_target); entry != platforms->end() && entry->is_object()) {
        auto text_of = [&](const char* key) {
            auto it = entry->find(key);
            return it != entry->end() && it->is_string() ? std::optional<std::string>(it->get<std::string>())
                                                         : std::nullopt;
        };
        manifest.platform_entry.emplace(text_of("url"), text_of("signature"));
    }
    return manifest;
}

Json manifest_json(const ReleaseManifest& manifest) {
    Json out{{"version", manifest.version.text}};
    if (manifest.notes) {
        out["notes"] = *manifest.notes;
    }
    if (manifest.pub_date) {
        out["pub_date"] = *manifest.pub_date;
    }
    // platforms is always written, as an empty object when this platform had no entry.
    out["platforms"] = Json::object();
    if (const auto& entry = manifest.platform_entry) {
        Json kept = Json::object();
        if (entry->first) {
            kept["url"] = *entry->first;
        }
        if (entry->second) {
            kept["signature"] = *entry->second;
        }
        out["platforms"][platform_target] = std::move(kept);
    }
    return out;
}

Result<Artefact, std::string> artefact_for(const ReleaseManifest& manifest, bool allow_plain_http) {
    const std::string target = platform_target;
    if (!manifest.platform_entry) {
        return fail("manifeste de mise à jour : aucune version pour la plateforme « " + target + " »");
    }
    const std::string where = "platforms." + target + ".";
    auto present = [&](const std::optional<std::string>& value, const char* key) -> Result<std::string, std::string> {
        if (!value || value->empty()) {
            return fail("manifeste de mise à jour : « " + where + key + " » manquant ou vide");
        }
        return *value;
    };
    auto url = present(manifest.platform_entry->first, "url");
    if (!url) {
        return fail(url.error());
    }
    const bool https = url->starts_with("https://");
    if (!https && !(allow_plain_http && url->starts_with("http://"))) {
        return fail("manifeste de mise à jour : adresse de téléchargement refusée (https exigé) « " + *url + " »");
    }
    // A URL whose last segment is empty, such as one ending in "/", is refused here.
    if (file_name_of_url(*url).empty()) {
        return fail("manifeste de mise à jour : l'adresse de téléchargement ne nomme aucun fichier « " + *url + " »");
    }
    auto signature = present(manifest.platform_entry->second, "signature");
    if (!signature) {
        return fail(signature.error());
    }
    return Artefact{std::move(url).value(), std::move(signature).value()};
}

} // namespace kestrova::update
