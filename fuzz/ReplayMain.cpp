// Replays fuzzer inputs without the fuzzing engine: every file named on the command line, and
// every file inside every folder named, is fed once to LLVMFuzzerTestOneInput.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// C linkage keeps the name unmangled, so the linker can bind this call to the harness built into
// the same program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool Replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    // An empty file is still replayed, with size 0 and a data pointer that may be null.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int files = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> inside;
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) inside.push_back(entry.path());
            // Directory iteration has no specified order; sorting makes repeated runs feed the
            // files in the same sequence.
            std::sort(inside.begin(), inside.end());
            // Replay stands left of && so that it still runs after an earlier file has failed.
            for (const auto& f : inside) ok = Replay(f) && ok, ++files;
        } else {
            ok = Replay(arg) && ok;
            ++files;
        }
    }
    std::printf("%d inputs replayed\n", files);
    // A run that found no files exits with 1, just as an unreadable file does.
    return ok && files > 0 ? 0 : 1;
}
