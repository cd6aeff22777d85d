/*
 * Finds once per process whether a link reads back as a link: it plants one in a scratch folder
 * and asks the launcher's own status call, then caches the answer.
 */
#include "support/planting.hpp"

#include "platform/files.hpp"

namespace kestrova::testing {

bool links_are_visible() {
    static const bool visible = [] {
        namespace fs = std::filesystem;
        const fs::path folder = fs::temp_directory_path() / "kestrova-link-probe";
        fs::remove_all(folder);
        fs::create_directories(folder / "target");
        plant_link(folder / "target", folder / "link");
        bool isLink = false;
        // When the folder cannot be opened, the answer stays false and links count as not visible.
        if (auto opened = files::open_folder(folder)) {
            const auto seen = files::status_in(*opened, "link", false);
            isLink = seen && seen->kind == files::Status::Kind::Link;
        }
        fs::remove_all(folder);
        return isLink;
    }();
    return visible;
}

} // namespace kestrova::testing
