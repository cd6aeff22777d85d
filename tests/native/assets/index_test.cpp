/*
 * Checks the local index from every side: decode_index turns any malformed document into an empty
 * index instead of an error, save_index writes a compact document through a ".tmp" sibling that it
 * renames over the target, and load_index reads back what was saved. index_path, installed_version
 * and clear_indexes work on the folder "assets" under the application data folder. Each test
 * builds its own World from the test support, and uses its dataDir, gameDir, pack_path and
 * context, so no test sees another's files. The last test plants links and pipes at the index and
 * at its temporary file, and checks that neither loading nor saving reaches the file behind them.
 */
#include "assets/index.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

using testing::read_file;
using testing::write_file;
using testing::World;
namespace fs = std::filesystem;

// Sixty-four identical hex digits: the shape of a digest, which is all the index needs.
const std::string kDigest(64, 'b');

// Gives `levels` opening brackets and then as many closing ones, so nested_arrays(2) is "[[]]".
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(IndexLoad, IsLenient) {
    // One member of "files": a name mapped to [size, second number, digest], in the order
    // IndexEntry takes them.
    const std::string member = R"("a.txt":[5,1700000000123,")" + kDigest + R"("])";
    // An ignored key may nest up to the limit of 64 levels, the root included.
    const std::string withExtra = R"({"version":"v1","files":{)" + member + R"(},"x":)";
    // For each document: whether decoding gives no files, and the version expected when it gives
    // some.
    const struct {
        std::string document;
        bool empty;
        std::optional<std::string> version;
    } cases[] = {
        {R"({"version":"v1","files":{)" + member + "}}", false, "v1"},
        {R"({"files":{)" + member + "}}", false, std::nullopt},
        {R"({"version":null,"files":{)" + member + R"(},"other":[1,{"k":2}]})", false, std::nullopt},
        {R"({"version":null,"files":{}})", true, std::nullopt},
        {R"({"version":"v1","files":[]})", true, std::nullopt},
        {R"({"version":"v1"})", true, std::nullopt},
        {R"({"version":7,"files":{}})", true, std::nullopt},
        {R"({"version":"v1","files":{"a":[5,-1,"x"]}})", true, std::nullopt},
        {R"({"version":"v1","files":{"a":[5,1]}})", true, std::nullopt},
        {R"({"version":"v1","files":{"a":[5,1,"x",4]}})", true, std::nullopt},
        {R"({"version":"v1","files":{"a":[5,1,"x"],"b":"bad"}})", true, std::nullopt},
        {R"({"version":"v1","files":{)" + member, true, std::nullopt},
        {R"({"version":"v1","files":{}} trailing)", true, std::nullopt},
        {"\xff\xfe garbage", true, std::nullopt},
        {withExtra + nested_arrays(63) + "}", false, "v1"},
        {withExtra + nested_arrays(64) + "}", true, std::nullopt},
        {withExtra + nested_arrays(100000) + "}", true, std::nullopt},
    };
    // Every case goes through decode_index, which has no error path; nesting counts the root
    // object, so 63 arrays under it make 64 levels and are read, while 64 arrays make 65 and empty
    // the whole index.
    for (const auto& [document, empty, version] : cases) {
        const LocalIndex index = decode_index(document);
        EXPECT_EQ(index.files.empty(), empty) << document;
        // An empty result carries no version either, even when the document had a string version,
        // as in {"version":"v1","files":[]}: a document that is refused is dropped whole, not in
        // part.
        EXPECT_EQ(index.version, empty ? std::nullopt : version) << document;
    }
    const LocalIndex good = decode_index(cases[0].document);
    // Fields in order: size 5, then the second number, then the digest.
    EXPECT_EQ(good.files.at("a.txt"), (IndexEntry{5, 1700000000123ULL, kDigest}));
    // A missing file loads as an empty index rather than failing.
    EXPECT_TRUE(load_index("/nonexistent/index.json").files.empty());
}

TEST(IndexSave, WritesCompactlyThroughATemporarySibling) {
    World world;
    const fs::path path = world.dataDir / "assets" / "srv" / "main.json";
    LocalIndex index;
    // The quote must be escaped on output as \", and read back to the same string.
    index.version = "v\"2";
    index.files["dir/é.txt"] = IndexEntry{3, 42, kDigest};
    // A temporary file left by an earlier failed rename is simply overwritten.
    write_file(fs::path(path.string() + ".tmp"), "stale stale stale stale stale stale stale");
    // The stale temporary is longer than the new content, so any bytes it left behind would show
    // up in the comparison that follows.
    ASSERT_TRUE(save_index(path, index));
    // Compact form: no white space at all, and the members in the order of the files map.
    EXPECT_EQ(read_file(path), R"({"version":"v\"2","files":{"dir/é.txt":[3,42,")" + kDigest + R"("]}})");
    // After the rename, no temporary file is left beside the index.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    const LocalIndex reloaded = load_index(path);
    EXPECT_EQ(reloaded.version, "v\"2");
    EXPECT_EQ(reloaded.files, index.files);

    // Without a version the key is still written, with the value null.
    index.version.reset();
    ASSERT_TRUE(save_index(path, index));
    EXPECT_TRUE(read_file(path).starts_with(R"({"version":null,"files":{)"));
}

TEST(IndexSave, ALargeIndexIsWrittenWholeAcrossPieces) {
    // Several megabytes: the file is written in pieces, whose joins must not
    // lose or repeat a member.
    World world;
    const fs::path path = world.dataDir / "assets" / "srv" / "big.json";
    LocalIndex index;
    index.version = "v3";
    // 40000 entries spread over 97 folders, each name holding a non-ASCII character; the digest
    // letter cycles through the 16 hex digits, so neighbouring entries differ.
    for (std::uint64_t i = 0; i < 40000; ++i) {
        index.files["folder " + std::to_string(i % 97) + "/fichier n°" + std::to_string(i) + ".bin"] =
            IndexEntry{i, 1700000000000ULL + i, std::string(64, "0123456789abcdef"[i % 16])};
    }
    ASSERT_TRUE(save_index(path, index));
    // The file written in pieces must equal, byte for byte, what encode_index gives in one go.
    EXPECT_EQ(read_file(path), encode_index(index));
    const LocalIndex reloaded = load_index(path);
    EXPECT_EQ(reloaded.version, "v3");
    EXPECT_EQ(reloaded.files, index.files);
}

TEST(IndexSave, ReportsFileSystemFailures) {
    World world;
    // A regular file stands where the "assets" folder must be created, so the folders under it can
    // never be made.
    write_file(world.dataDir / "assets", "a file where the folder should be");
    const auto saved = save_index(world.dataDir / "assets" / "srv" / "main.json", LocalIndex{});
    ASSERT_FALSE(saved);
    // The failure comes back as an error with code "io" and a message; it does not throw.
    EXPECT_EQ(saved.error().code, "io");
    EXPECT_FALSE(saved.error().message.empty());
}

TEST(IndexPath, UnderTheApplicationDataFolder) {
    World world;
    // The index of server "srv-1" and pack "main" lives at dataDir/assets/srv-1/main.json.
    EXPECT_EQ(*index_path(world.context, "srv-1", "main"), world.dataDir / "assets" / "srv-1" / "main.json");
    // Without an application data folder, each of the three calls fails with "io: unknown path".
    world.context.appDataDir.reset();
    EXPECT_EQ(index_path(world.context, "srv-1", "main").error().text(), "io: unknown path");
    EXPECT_EQ(clear_indexes(world.context).error().text(), "io: unknown path");
    // Assets.toml is present here, and installed_version still fails for lack of the data folder.
    write_file(world.pack_path("main") / "Assets.toml", "");
    EXPECT_EQ(installed_version(world.context, "srv", "main", world.gameDir.string()).error().text(),
              "io: unknown path");
}

// installed_version reports a version only when Assets.toml is in the pack folder and the saved
// index carries a version.
TEST(InstalledVersion, NeedsAssetsTomlAndAVersionedIndex) {
    World world;
    LocalIndex index;
    index.version = "v9";
    ASSERT_TRUE(save_index(*index_path(world.context, "srv", "main"), index));
    const auto ask = [&world](const std::string& server, const std::string& pack) {
        return installed_version(world.context, server, pack, world.gameDir.string());
    };
    // With the index saved but no Assets.toml, the answer is "no version", not an error.
    EXPECT_EQ(*ask("srv", "main"), std::nullopt); // no Assets.toml yet
    write_file(world.pack_path("main") / "Assets.toml", "");
    EXPECT_EQ(*ask("srv", "main"), "v9");
    // A pack with no index is likewise "no version".
    EXPECT_EQ(*ask("srv", "other"), std::nullopt);
    // A server name with ".." and an empty pack name are refused as identifiers, with an error
    // rather than an empty answer.
    EXPECT_EQ(ask("../srv", "main").error().text(), "invalid_manifest: identifiant invalide");
    EXPECT_EQ(ask("srv", "").error().text(), "invalid_manifest: identifiant invalide");
    // No game directory: nothing installed.
    EXPECT_EQ(*installed_version(world.context, "srv", "main", (world.temp.path() / "nowhere").string()),
              std::nullopt);
}

TEST(ClearIndexes, RemovesTheIndexRoot) {
    World world;
    // Clearing when no index root exists yet still succeeds.
    EXPECT_TRUE(clear_indexes(world.context)); // nothing there yet
    ASSERT_TRUE(save_index(*index_path(world.context, "srv", "main"), LocalIndex{}));
    EXPECT_TRUE(clear_indexes(world.context));
    // Only the "assets" folder goes; the data folder above it remains.
    EXPECT_FALSE(fs::exists(world.dataDir / "assets"));
    EXPECT_TRUE(fs::exists(world.dataDir));
}

// In each case a symbolic link, a named pipe or a second hard link to a file outside the index
// folder sits at the index or at its temporary. A save must then fail with "io", a load must give
// an empty index, and the outside file must keep its content.
TEST(IndexFiles, PlantedLinksAndPipesAreNeitherFollowedNorWaitedOn) {
    // What an attacker may leave at the index or its temporary: nothing may be
    // written outside, and nothing may block the run.
    enum class Plant { Link, Pipe, HardLink };
    const struct {
        const char* name;
        bool atTemporary; // else at the index itself
        Plant plant;
    } cases[] = {
        {"link at the index", false, Plant::Link},
        {"pipe at the index", false, Plant::Pipe},
        {"link at the temporary", true, Plant::Link},
        {"pipe at the temporary", true, Plant::Pipe},
        {"second hard link at the temporary", true, Plant::HardLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pipe and link cases are skipped where the file system or the platform cannot make them.
        if ((c.plant == Plant::Pipe && !testing::file_system_has_pipes()) ||
            (c.plant == Plant::Link && !testing::links_are_visible())) {
            continue;
        }
        World world;
        const fs::path path = world.dataDir / "assets" / "srv" / "main.json";
        const fs::path victim = world.temp.path() / "victim.json";
        // The outside file holds version "v9", so a load that followed a link would show "v9"
        // instead of no version.
        const std::string precious = R"({"version":"v9","files":{}})";
        write_file(victim, precious);
        fs::create_directories(path.parent_path());
        const fs::path planted = c.atTemporary ? fs::path(path.string() + ".tmp") : path;
        switch (c.plant) {
        case Plant::Link: testing::plant_link(victim, planted); break;
        case Plant::Pipe: testing::plant_pipe(planted); break;
        case Plant::HardLink: fs::create_hard_link(victim, planted); break;
        }
        if (c.atTemporary) {
            // The temporary is planted: the save must refuse it rather than write through it,
            // whatever kind of file it is.
            const auto saved = save_index(path, LocalIndex{});
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.error().code, "io");
        } else {
            // The index itself is planted: the load must neither follow the link nor block on the
            // pipe.
            const LocalIndex loaded = load_index(path);
            EXPECT_EQ(loaded.version, std::nullopt);
            EXPECT_TRUE(loaded.files.empty());
        }
        // Whatever the case, the outside file is unchanged.
        EXPECT_EQ(read_file(victim), precious);
    }
}

} // namespace
} // namespace kestrova::assets
