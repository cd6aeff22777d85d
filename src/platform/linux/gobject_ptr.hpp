// Owning pointers for GLib/GObject values.
#pragma once

#include <glib-object.h>
#include <memory>

namespace kestrova::platform {

// Accepts null, so a GObjectPtr holding a failed creation can be destroyed.
struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
// Owns one reference. A pointer owned elsewhere needs g_object_ref before it goes in.
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Frees GLib-allocated memory such as strings returned by GLib calls.
struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

} // namespace kestrova::platform
