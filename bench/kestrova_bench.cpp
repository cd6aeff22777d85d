// Helper of bench/run.sh: generates the fixture packs deterministically and
// times the pieces of the synchroniser that have no command of their own.
#include "assets/check.hpp"
#include "assets/index.hpp"
#include "assets/manifest.hpp"
#include "common/sha256.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kestrova::assets;
namespace fs = std::filesystem;

// splitmix64: fast and the same on every machine.
struct Random {
    // The whole generator state; each next() adds a fixed increment to it, so a given seed always
    // yields the same sequence.
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The result lies in [0, bound); bound must not be zero, and generate_pack only calls it with
    // a bound of at least 2.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
};

// One read into a buffer of the file's size: a stream read character by
// character took longer than decoding the manifest itself.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string content;
    // Spare room like a grown download buffer has: the manifest decoder reads
    // in place when there is some.
    content.reserve(fs::file_size(path) + 64);
    // Sizing to the file length leaves the reserved 64 bytes as capacity beyond size(), not as
    // content.
    content.resize(fs::file_size(path));
    // A short read fails the stream too, so a file that shrank after file_size is reported instead
    // of being returned padded with zeros.
    if (!in.read(content.data(), static_cast<std::streamsize>(content.size()))) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return content;
}

// Writes one file of `size` pseudo-random bytes and answers its digest.
std::string write_random_file(const fs::path& path, std::uint64_t size, Random& random, std::vector<char>& buffer) {
    // Creates the nested folders of the name, so generate_pack can pass any relative path.
    fs::create_directories(path.parent_path());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    Sha256 hash;
    while (size > 0) {
        // At most one buffer's worth per pass; generate_pack passes a 1 MiB buffer.
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        // Whole 8-byte words first: for a chunk of 13 bytes this fills bytes 0 to 7, and the next
        // loop fills 8 to 12 with the low byte of one draw each.
        for (std::size_t i = 0; i + 8 <= chunk; i += 8) {
            const std::uint64_t word = random.next();
            std::memcpy(buffer.data() + i, &word, 8);
        }
        for (std::size_t i = chunk - chunk % 8; i < chunk; ++i) {
            buffer[i] = static_cast<char>(random.next());
        }
        // Hashing the very bytes that are written makes the returned digest describe the file's
        // content.
        hash.update(buffer.data(), chunk);
        std::fwrite(buffer.data(), 1, chunk, out);
        size -= chunk;
    }
    std::fclose(out);
    return hash.hex_digest();
}

// Nested folders, spaces and accents in the names.
std::string mixed_name(std::size_t i) {
    static const char* const kTop[] = {"maps", "véhicules", "sons d'ambiance", "textures", "scripts"};
    static const char* const kSub[] = {"ville", "campagne", "été 2024", "intérieurs"};
    std::ostringstream name;
    // For i = 27 this gives "sons d'ambiance/campagne/lot 1/fichier n°27.bin"; the top folder
    // cycles every 5 files, the subfolder changes every 5 and cycles every 20, and each lot holds
    // 20 files.
    name << kTop[i % 5] << '/' << kSub[(i / 5) % 4] << "/lot " << i / 20 << "/fichier n°" << i << ".bin";
    return name.str();
}

void generate_pack(const fs::path& root, const std::string& pack, std::size_t files, std::uint64_t minSize,
                   std::uint64_t maxSize, bool nestedNames, std::uint64_t seed) {
    Random random{seed};
    std::vector<char> buffer(1 << 20);
    nlohmann::ordered_json manifest;
    manifest["pack"] = pack;
    // The seed makes each pack's version distinct.
    manifest["version"] = "0123456789abcdef" + std::to_string(seed);
    manifest["files"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < files; ++i) {
        std::ostringstream plain;
        // Plain names put 1000 files per folder: file 1234 is d1/f1234.dat.
        plain << 'd' << i / 1000 << "/f" << i << ".dat";
        const std::string name = nestedNames ? mixed_name(i) : plain.str();
        // Inclusive range [minSize, maxSize]; when the two are equal no draw is taken, so the
        // random stream is not advanced for the size.
        const std::uint64_t size = minSize + (maxSize > minSize ? random.below(maxSize - minSize + 1) : 0);
        const std::string digest = write_random_file(root / "packs" / pack / name, size, random, buffer);
        // Each file is recorded as a three-element array of name, size and digest, in generation
        // order.
        manifest["files"].push_back({name, size, digest});
    }
    std::string fileName = pack;
    fileName.append(".json");
    // The manifests folder must already exist; fixtures creates it before generating any pack.
    std::ofstream(root / "manifests" / fileName) << manifest.dump();
}

int fixtures(const fs::path& root, std::size_t mixedFiles, std::uint64_t mixedBytes, std::size_t largeFiles,
             std::uint64_t largeBytes, std::size_t manyFiles) {
    fs::create_directories(root / "manifests");
    // The max with 1 keeps zero files from dividing by zero; the mean is then the whole byte
    // count.
    const std::uint64_t mixedMean = mixedBytes / std::max<std::size_t>(mixedFiles, 1);
    // Sizes run from mean/8 to 2*mean - mean/8, centred on the mean, so the pack totals about
    // mixedBytes: 10 files of 800 bytes give mean 80 and sizes from 10 to 150.
    generate_pack(root, "mixed", mixedFiles, mixedMean / 8, 2 * mixedMean - mixedMean / 8, true, 1);
    const std::uint64_t largeEach = largeBytes / std::max<std::size_t>(largeFiles, 1);
    generate_pack(root, "large", largeFiles, largeEach, largeEach, false, 2);
    // Fixed seeds 1, 2 and 3 give each pack its own reproducible bytes.
    generate_pack(root, "many", manyFiles, 100, 4096, false, 3);
    return 0;
}

int check(const fs::path& packDir, const fs::path& manifestPath, const std::string& indexPath) {
    const std::string document = read_all(manifestPath);
    auto decoded = decode_manifest(document);
    if (!decoded) {
        std::cerr << decoded.error() << '\n';
        return 1;
    }
    // "-" stands for no earlier index, so every present file of the right size is hashed.
    const LocalIndex previous = indexPath == "-" ? LocalIndex{} : load_index(indexPath);
    std::atomic<bool> cancel{false};
    // Only check_pack is timed: reading and decoding the manifest and loading the index happen
    // before the clock starts.
    const auto start = std::chrono::steady_clock::now();
    // The cancel flag is never set and the progress sink ignores every event.
    const auto checked = check_pack(packDir, decoded->files, previous, cancel, [](const AssetProgress&) {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!checked) {
        std::cerr << checked.error().text() << '\n';
        return 1;
    }
    // One line: the seconds taken, then how many files are still pending.
    std::cout << seconds << ' ' << checked->pending.size() << '\n';
    return 0;
}

int manifest(const fs::path& manifestPath, const std::string& pack) {
    const auto parsed = parse_manifest(read_all(manifestPath), pack);
    if (!parsed) {
        std::cerr << parsed.error().text() << '\n';
        return 1;
    }
    std::cout << parsed->files.size() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The arguments after the program name; each command is chosen by its word and its exact
    // argument count.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 7 && args[0] == "fixtures") {
            // stoul and stoull throw on text that is not a number, which the handler below reports
            // with status 1.
            return fixtures(args[1], std::stoul(args[2]), std::stoull(args[3]), std::stoul(args[4]),
                            std::stoull(args[5]), std::stoul(args[6]));
        }
        if (args.size() == 4 && args[0] == "check") {
            return check(args[1], args[2], args[3]);
        }
        if (args.size() == 3 && args[0] == "manifest") {
            return manifest(args[1], args[2]);
        }
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
    // Reached when no form matches: status 2 for bad usage, against 1 for a failure.
    std::cerr << "usage: kestrova-bench fixtures DIR MIXED_FILES MIXED_BYTES LARGE_FILES LARGE_BYTES MANY_FILES\n"
                 "       kestrova-bench check PACK_DIR MANIFEST INDEX|-\n"
                 "       kestrova-bench manifest MANIFEST PACK\n";
    return 2;
}
