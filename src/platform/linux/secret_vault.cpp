/*
 * Keeps one refresh token in the desktop secret service through libsecret. The item is found by
 * two attributes: service, the application identifier, and user, a fixed "refresh-token". get, set
 * and clear are asynchronous. Each allocates a Call holding the reply, a cancellable and a timer,
 * and the libsecret completion callback answers once and deletes the Call. If the timer fires
 * first it cancels the request, which then completes with a cancelled error reported as no answer.
 * Error texts start with vault_unreachable when the service cannot be reached and vault_failure
 * otherwise.
 */
#include "platform/linux/secret_vault.hpp"

#include "config/app_config.hpp"

#include <libsecret/secret.h>

namespace kestrova::platform {
namespace {

const SecretSchema* schema() {
    // SECRET_SCHEMA_DONT_MATCH_NAME lets lookups match on the two attributes alone, whatever
    // schema name an item was stored with. The trailing nulls fill the struct's remaining fields.
    static const SecretSchema value = {
        "com.kestrova.launcher.RefreshToken",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &value;
}

constexpr const char* user = "refresh-token";

// The last test catches a generic failure whose message mentions D-Bus autolaunch, given when no
// session bus could be started.
bool is_unreachable(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_SERVER) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
           (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_FAILED &&
            g_strrstr(error->message, "autolaunch") != nullptr);
}

// Takes ownership of error and frees it. A cancellation, which follows the timer, gets a fixed
// message instead of GLib's text.
std::string describe(GError* error) {
    std::string text = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)
                           ? std::string(vault_unreachable) + "no answer from the secret service"
                           : std::string(is_unreachable(error) ? vault_unreachable : vault_failure) + error->message;
    g_error_free(error);
    return text;
}

// A call in flight: its reply, and the time-out that cancels it.
template <typename Reply> struct Call {
    Reply reply;
    GCancellable* cancellable = g_cancellable_new();
    guint timeout = 0;

    // Must stay at one address because the timer gets this pointer, which is why copying is
    // deleted. The timer clears timeout when it fires, so the destructor does not remove a source
    // that is already gone.
    Call(Reply r, unsigned timeout_ms) : reply(std::move(r)) {
        timeout = g_timeout_add(
            timeout_ms,
            [](gpointer self) -> gboolean {
                auto* call = static_cast<Call*>(self);
                call->timeout = 0;
                g_cancellable_cancel(call->cancellable);
                return G_SOURCE_REMOVE;
            },
            this);
    }
    ~Call() {
        if (timeout != 0) {
            g_source_remove(timeout);
        }
        g_object_unref(cancellable);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
};

} // namespace

// Size in bytes of the text as UTF-16, counting code points by their lead byte. For example, "aé😀"
// has lead bytes 0x61, 0xC3 and 0xF0, which give 1 + 1 + 2 = 4 units, or 8 bytes. Input is not
// validated, and stray continuation bytes count as two-byte leads.
std::size_t utf16_size(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1; // outside the BMP: a surrogate pair
        i += length;
    }
    return units * 2;
}

void SecretVault::get(TokenReply reply) {
    auto* call = new Call<TokenReply>(std::move(reply), timeout_ms_);
    secret_password_lookup(
        schema(), call->cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Call<TokenReply>*>(data);
            GError* error = nullptr;
            // The binary lookup returns the stored bytes with their length, so they are checked as
            // UTF-8 below. No item and no error means nothing is stored, which is answered with an
            // empty optional.
            SecretValue* value = secret_password_lookup_binary_finish(result, &error);
            if (error != nullptr) {
                c->reply(fail(describe(error)));
            } else if (value == nullptr) {
                c->reply(std::optional<std::string>{});
            } else {
                gsize length = 0;
                const gchar* bytes = secret_value_get(value, &length);
                std::string token(bytes, length);
                secret_value_unref(value);
                if (!g_utf8_validate(token.data(), static_cast<gssize>(token.size()), nullptr)) {
                    c->reply(fail(std::string(vault_not_utf8)));
                } else {
                    c->reply(std::optional<std::string>{std::move(token)});
                }
            }
            delete c;
        },
        call, "service", config::identifier, "user", user, nullptr);
}

void SecretVault::set(std::string token, DoneReply reply) {
    // The limit is checked before any Call exists, and the reply runs synchronously, before set
    // returns.
    if (utf16_size(token) > vault_token_limit_bytes) {
        return reply(fail(std::string(vault_token_too_long)));
    }
    auto* call = new Call<DoneReply>(std::move(reply), timeout_ms_);
    // Storing with the same attributes replaces the existing item.
    std::string label = std::string("refresh-token.") + config::identifier;
    secret_password_store(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), token.c_str(), call->cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Call<DoneReply>*>(data);
            GError* error = nullptr;
            if (secret_password_store_finish(result, &error)) {
                c->reply({});
            } else {
                c->reply(fail(describe(error)));
            }
            delete c;
        },
        call, "service", config::identifier, "user", user, nullptr);
}

void SecretVault::clear(DoneReply reply) {
    auto* call = new Call<DoneReply>(std::move(reply), timeout_ms_);
    secret_password_clear(
        schema(), call->cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* c = static_cast<Call<DoneReply>*>(data);
            GError* error = nullptr;
            secret_password_clear_finish(result, &error); // false without error: nothing was stored
            if (error != nullptr) {
                c->reply(fail(describe(error)));
            } else {
                c->reply({});
            }
            delete c;
        },
        call, "service", config::identifier, "user", user, nullptr);
}

} // namespace kestrova::platform
