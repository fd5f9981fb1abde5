#pragma once

// Runs a piece of a test in a child process: under a limit of its address space (to show that a
// reader's memory stays under its bound), or to be killed in the middle of its work.

#include <csignal>
#include <cstdio>
#include <functional>
#include <fstream>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace childtest {

/// How the child ended.
struct Outcome {
    bool exited = false;  ///< by _exit (not by a signal)
    int code = -1;        ///< its exit code: 0 the work returned true, 1 false, 2 out of memory
    bool ok() const { return exited && code == 0; }
};

inline Outcome Wait(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return {};
    Outcome o;
    o.exited = WIFEXITED(status);
    o.code = o.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    return o;
}

/// The child's address space at the start (bytes), from /proc/self/statm.
inline std::size_t AddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

/// Runs work in a child whose address space may grow by at most `bytes`; code 2 when an
/// allocation failed.
inline Outcome RunWithMemoryLimit(std::size_t bytes, const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
#ifndef __SANITIZE_ADDRESS__
        // Under AddressSanitizer the address space holds its shadow and quarantine, not the
        // program's memory: the bound is checked by the other builds only.
        const rlim_t limit = rlim_t(AddressSpace() + bytes);
        const rlimit r{limit, limit};
        if (::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(3);
#else
        (void)bytes;
#endif
        int code = 1;
        try {
            code = work() ? 0 : 1;
        } catch (const std::bad_alloc&) {
            code = 2;
        }
        ::_exit(code);
    }
    return Wait(pid);
}

/// Starts work in a child and returns its id (the child ends with _exit(0) after the work).
inline pid_t Start(const std::function<void()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    return pid;
}

}  // namespace childtest
