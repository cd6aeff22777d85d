/*
 * Drives an update in three calls. check fetches and decodes the feed and, when the offer is
 * newer, records it as the single pending update under a fresh rid. download fetches that update's
 * artefact into a sealed file and verifies its signature, and install hands the verified file to
 * the platform installer. pending_ is guarded by mutex_ and replaced by each check, so a stale rid
 * finds nothing. Each Pending has its own mutex that serializes its download and install, while
 * cancel only sets its atomic flag.
 */
#include "update/updater.hpp"

#include "platform/package_installer.hpp"
#include "update/feed_client.hpp"
#include "update/minisign.hpp"
#include "update/sealed_file.hpp"

#include <atomic>

namespace kestrova::update {

using Ordered = nlohmann::ordered_json;

namespace {

// A manifest is a few hundred bytes; anything near this is not one.
constexpr std::size_t max_manifest_bytes = std::size_t{1} << 20;

// Fails when the configured running version is not valid semver, which every later comparison
// needs.
Result<Version, std::string> running_version(const UpdaterSettings& settings) {
    auto current = parse_version(settings.current_version);
    if (!current) {
        return fail("version du launcher illisible : " + current.error());
    }
    return current;
}

// Newer than the running launcher and than the one installed on the system: a
// launcher left running at an old version must not take the system back.
Result<bool, std::string> newer_than_running_and_installed(const UpdaterSettings& settings,
                                                           platform::PackageInstaller& installer,
                                                           const Version& offered, std::string* refusal) {
    auto current = running_version(settings);
    if (!current) {
        return fail(current.error());
    }
    // `refusal` is set only when false is returned. Failures to reach an answer travel in the
    // result instead.
    if (compare(offered, *current) <= 0) {
        *refusal = "version " + offered.text + " refusée : pas plus récente que " + settings.current_version;
        return false;
    }
    auto installed = installer.installed_version();
    if (!installed) {
        return fail(installed.error());
    }
    // With no installed version, only the running one is compared. Otherwise the installer's
    // is_newer, not compare, judges the installed text.
    if (*installed) {
        auto newer = installer.is_newer(offered.text, **installed);
        if (!newer) {
            return fail(newer.error());
        }
        if (!*newer) {
            *refusal = "version " + offered.text + " refusée : pas plus récente que la version installée " + **installed;
            return false;
        }
    }
    return true;
}

} // namespace

struct Updater::Pending {
    std::uint64_t rid = 0;
    ReleaseManifest manifest;
    Artefact artefact;
    std::mutex mutex; // one download or install of this update at a time
    std::optional<SealedFile> verified;
    // Atomic because cancel sets it without taking `mutex`, which a running download holds.
    std::atomic<bool> cancelled{false};
};

Ordered to_json(const UpdateRecord& record) {
    // An absent date or body is written as JSON null rather than left out.
    return Ordered{{"rid", record.rid},
                   {"currentVersion", record.current_version},
                   {"version", record.version},
                   {"date", record.date ? Ordered(*record.date) : Ordered(nullptr)},
                   {"body", record.body ? Ordered(*record.body) : Ordered(nullptr)},
                   {"rawJson", record.raw_json}};
}

Updater::Updater(UpdaterSettings settings, platform::PackageInstaller& installer)
    : settings_(std::move(settings)), installer_(installer) {}

Updater::~Updater() = default;

Result<std::optional<UpdateRecord>, std::string> Updater::check(std::chrono::milliseconds timeout) {
    const Transport transport{settings_.allow_plain_http};
    // Checked before fetching, so a bad configured version fails without any network request.
    if (auto current = running_version(settings_); !current) {
        return fail(current.error());
    }
    auto text = fetch_text(transport, settings_.feed_url, timeout, max_manifest_bytes);
    if (!text) {
        return fail(text.error());
    }
    auto manifest = decode_release_manifest(*text);
    if (!manifest) {
        return fail(manifest.error());
    }
    std::string refusal;
    auto newer = newer_than_running_and_installed(settings_, installer_, manifest->version, &refusal);
    if (!newer) {
        return fail(newer.error());
    }
    if (!*newer) {
        std::lock_guard lock(mutex_);
        // When nothing is newer, any earlier pending update is dropped too, so its rid can no
        // longer download or install.
        pending_.reset();
        return std::optional<UpdateRecord>();
    }
    // The platform entry is required only once the offer is newer.
    auto artefact = artefact_for(*manifest, settings_.allow_plain_http);
    if (!artefact) {
        return fail(artefact.error());
    }
    std::lock_guard lock(mutex_);
    // Pending is shared, so a download or install already holding the previous one keeps it alive
    // after it is replaced.
    auto found = std::make_shared<Pending>();
    found->rid = next_rid_++;
    found->manifest = std::move(manifest).value();
    found->artefact = std::move(artefact).value();
    pending_ = found;
    return std::optional<UpdateRecord>(UpdateRecord{found->rid, settings_.current_version,
                                                    found->manifest.version.text, found->manifest.pub_date,
                                                    found->manifest.notes, manifest_json(found->manifest)});
}

std::shared_ptr<Updater::Pending> Updater::pending(std::uint64_t rid) {
    std::lock_guard lock(mutex_);
    // nullptr when no check has found an update or a later check has replaced this rid.
    return pending_ && pending_->rid == rid ? pending_ : nullptr;
}

Result<void, std::string> Updater::download(std::uint64_t rid, const ProgressListener& progress) {
    auto update = pending(rid);
    if (!update) {
        return fail(std::string("mise à jour inconnue ou remplacée par une vérification plus récente"));
    }
    std::lock_guard lock(update->mutex);
    // Reset under the lock, so a cancel issued before this download began does not abort it. The
    // flag's address goes to the download limits.
    update->cancelled = false;
    const ReleaseManifest& manifest = update->manifest;
    const Artefact& artefact = update->artefact;

    // Everything the manifest alone can tell is checked before a byte is fetched.
    auto key = parse_public_key(settings_.public_key);
    if (!key) {
        return fail(key.error());
    }
    auto signature = parse_signature(artefact.signature);
    if (!signature) {
        return fail(signature.error());
    }
    if (auto statement = check_statement(*key, *signature); !statement) {
        return fail(statement.error());
    }
    if (auto bound = check_binding(*signature, file_name_of_url(artefact.url), manifest.version.text); !bound) {
        return fail(bound.error());
    }

    // The artefact goes into a sealed file and is verified there, after sealing:
    // an ordinary file in the user's folders could be swapped between
    // verification and the installer reading it.
    auto file = SealedFile::create("kestrova-update-" + manifest.version.text + "-" + file_name_of_url(artefact.url));
    if (!file) {
        return fail(file.error());
    }
    std::optional<DownloadCap> cap;
    DownloadHandlers handlers{
        [&](std::optional<std::uint64_t> length) {
            // The start handler creates cap from the announced length and the data handler
            // dereferences it. The test after the fetch covers a fetch that never called the start
            // handler.
            cap.emplace(length, settings_.download_ceiling);
            Ordered data = Ordered::object();
            if (length) {
                data["contentLength"] = *length;
            }
            progress(Ordered{{"event", "Started"}, {"data", data}});
        },
        [&](std::span<const std::uint8_t> bytes) -> Result<void, std::string> {
            if (auto accepted = cap->accept(bytes.size()); !accepted) {
                return accepted;
            }
            if (auto appended = file->append(bytes); !appended) {
                return appended;
            }
            progress(Ordered{{"event", "Progress"}, {"data", {{"chunkLength", bytes.size()}}}});
            return {};
        }};
    auto fetched = update::download(Transport{settings_.allow_plain_http}, artefact.url, handlers,
                                    DownloadLimits{settings_.minimum_average_rate, settings_.rate_grace,
                                                   &update->cancelled});
    if (!fetched) {
        return fail(fetched.error());
    }
    if (!cap) {
        return fail("aucune réponse pour " + artefact.url);
    }
    if (auto complete = cap->complete(); !complete) {
        return complete;
    }
    if (auto sealed = file->seal(); !sealed) {
        return sealed;
    }
    // The verifier reads back the already sealed content, so the bytes checked are the bytes the
    // installer will open.
    FileVerifier verifier(*key, *signature);
    if (auto read = file->read([&](std::span<const std::uint8_t> piece) { verifier.update(piece); }); !read) {
        return read;
    }
    if (auto verified = verifier.finish(); !verified) {
        return verified;
    }
    // Stored only after the signature matches. The sealed file now lives as long as the Pending,
    // or until install releases it.
    update->verified = std::move(file).value();
    progress(Ordered{{"event", "Finished"}});
    return {};
}

void Updater::cancel(std::uint64_t rid) {
    if (auto update = pending(rid)) {
        update->cancelled = true;
    }
}

Result<platform::AfterInstall, std::string> Updater::install(std::uint64_t rid) {
    auto update = pending(rid);
    if (!update) {
        return fail(std::string("mise à jour inconnue ou remplacée par une vérification plus récente"));
    }
    std::lock_guard lock(update->mutex);
    if (!update->verified) {
        return fail(std::string("mise à jour pas encore téléchargée et vérifiée"));
    }
    // Never an older or equal version, whatever a signed manifest says; the
    // installed one may have changed since the check.
    std::string refusal;
    auto newer = newer_than_running_and_installed(settings_, installer_, update->manifest.version, &refusal);
    if (!newer) {
        return fail(newer.error());
    }
    if (!*newer) {
        // A refused version also drops the verified file, so installing again needs a new
        // download.
        update->verified.reset();
        return fail(refusal);
    }
    auto installed = installer_.install(platform::VerifiedRelease{update->verified->path(),
                                                                  update->manifest.version.text,
                                                                  file_name_of_url(update->artefact.url),
                                                                  update->artefact.signature});
    // Released whatever the outcome, which closes the descriptor and removes its /proc path. A
    // retry needs another download.
    update->verified.reset();
    if (!installed) {
        return fail(installed.error());
    }
    // mutex_ is taken while update->mutex is still held. The pending update is cleared only if no
    // later check has replaced it.
    std::lock_guard table(mutex_);
    if (pending_ == update) {
        pending_.reset();
    }
    return *installed;
}

} // namespace kestrova::update
