#pragma once

// A disk that fills up: the atomic saves' writes fail with "no space left" once a given number of
// bytes has gone through. Also the folder listing the fault tests compare.

#include "FileIo.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <unistd.h>

namespace faulttest {

inline std::int64_t& AllowedBytes()
{
    static std::int64_t allowed = 0;
    return allowed;
}

inline ssize_t FailingWrite(int fd, const void* data, size_t size)
{
    std::int64_t& allowed = AllowedBytes();
    if (allowed <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t n = std::min<size_t>(size, size_t(allowed));
    allowed -= std::int64_t(n);
    return ::write(fd, data, n);
}

/// While it lives, saves fail after `allowed` bytes.
struct FailingDisk {
    explicit FailingDisk(std::int64_t allowed)
    {
        AllowedBytes() = allowed;
        ConfigFilesUnit::SetWriteFunction(FailingWrite);
    }
    ~FailingDisk() { ConfigFilesUnit::SetWriteFunction(nullptr); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
};

/// Every file of a folder, hidden ones included, by name.
inline QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace faulttest
