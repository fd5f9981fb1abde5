// Runs a fuzz target over every file of the folders (or files) given on the command line, for
// builds without libFuzzer. Exit code 0 when every input was read. The address space may grow by
// 256 MB at most (outside the sanitizer builds, whose shadow memory needs more): a reader that
// blows a seed of a megabyte up to hundreds of megabytes fails the replay.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int RunFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return 1;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define TENSORIA_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TENSORIA_REPLAY_SANITIZED 1
#endif
#endif

void LimitMemory()
{
#ifndef TENSORIA_REPLAY_SANITIZED
    // One malloc arena for every thread: each further arena reserves 64 MB of address space, so the
    // solvers' worker threads alone would pass the limit on a machine of eight cores.
    ::mallopt(M_ARENA_MAX, 1);
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    if (!(statm >> pages)) return;
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
#endif
}

int main(int argc, char** argv)
{
    LimitMemory();
    int failures = 0, inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(p))
                if (entry.is_regular_file()) failures += RunFile(entry.path()), ++inputs;
        } else {
            failures += RunFile(p), ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return failures == 0 && inputs > 0 ? 0 : 1;
}
