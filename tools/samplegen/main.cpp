// samplegen: writes synthetic track files. Exit status 0 done, 1 a file
// could not be written, 2 usage error.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sampletrack.h"
#include "shapecorpus.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "usage: samplegen sample STYLE SEED OUT   one track of STYLE (alpine, harbour, desert)\n"
    "       samplegen shipped DIR             the tracks shipped in samples/, into DIR\n"
    "       samplegen shapes DIR              small tracks of every section shape, into DIR\n"
    "The same arguments always give the same bytes.\n";

// Reports failure on stderr and returns false. Binary mode keeps newline bytes from being
// translated on platforms that do so.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested once, after close: a failed open or write leaves the stream in a failed state, and
    // close adds any error from flushing the last buffered bytes.
    if (!out) {
        std::cerr << "samplegen: cannot write " << path.string() << '\n';
        return false;
    }
    return true;
}

// Accepts decimal digits only, so a sign or space is refused, and leaves seed unchanged on false.
// The largest 19-digit number is below 2^64, so stoull cannot overflow and throw; 20-digit seeds
// are refused even where they would fit.
bool parse_seed(const std::string& text, std::uint64_t& seed) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 19) {
        return false;
    }
    seed = std::stoull(text);
    return true;
}

bool make_folder(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The return value of create_directories is no test, because it is false for a folder that
    // already exists.
    if (error || !std::filesystem::is_directory(dir)) {
        std::cerr << "samplegen: cannot create " << dir.string() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return kExitOk;
    }
    if (args.size() == 4 && args[0] == "sample") {
        const auto style = rb::samplegen::style_named(args[1]);
        std::uint64_t seed = 0;
        // Both arguments are checked before any output is opened, so a usage error leaves an
        // existing OUT untouched.
        if (!style || !parse_seed(args[2], seed)) {
            std::cerr << kUsage;
            return kExitUsage;
        }
        // The bytes are complete before write_file truncates the target. Unlike the folder
        // commands, this one does not create missing parent folders.
        return write_file(args[3], rb::samplegen::make_sample(*style, seed).build()) ? kExitOk
                                                                                     : kExitFailed;
    }
    if (args.size() == 2 && args[0] == "shipped") {
        const std::filesystem::path dir(args[1]);
        if (!make_folder(dir)) {
            return kExitFailed;
        }
        // Stops at the first file that fails; those already written stay in the folder.
        for (const auto& s : rb::samplegen::kShippedSamples) {
            if (!write_file(dir / s.file_name,
                            rb::samplegen::make_sample(s.style, s.seed).build())) {
                return kExitFailed;
            }
        }
        return kExitOk;
    }
    if (args.size() == 2 && args[0] == "shapes") {
        const std::filesystem::path dir(args[1]);
        if (!make_folder(dir)) {
            return kExitFailed;
        }
        for (const auto& track : rb::samplegen::shape_corpus()) {
            if (!write_file(dir / track.file_name, track.bytes)) {
                return kExitFailed;
            }
        }
        return kExitOk;
    }
    // Reached by an unknown command or a wrong number of arguments, including none.
    std::cerr << kUsage;
    return kExitUsage;
}
