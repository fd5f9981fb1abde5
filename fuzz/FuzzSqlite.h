#pragma once

// SQLite's own memory in the fuzz targets that read databases: its blocks are kept in free lists by
// size and handed out again, instead of going back to the sanitizer's allocator for every page and
// parser of every input (its fill, quarantine and fresh pages cost more than the work of an input).
// SQLite is not instrumented, so no check is lost; the program's code and Qt keep the sanitizer's
// allocator.

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Fuzz {

namespace SqlitePool {

// A block is a 16-byte head (its size class and size) and 2^class bytes for SQLite, 8-byte
// aligned. Blocks above 1 MB are SQLite's own size and go back at once.
constexpr int HeadBytes = 16;
constexpr int MinClass = 4;
constexpr int MaxClass = 20;

struct State {
    std::mutex lock;
    void* free[MaxClass + 1] = {};
};

inline State& Pool()
{
    static State* state = new State;  // never destroyed: SQLite may free blocks at exit
    return *state;
}

inline int ClassOf(int n)
{
    int c = MinClass;
    while (c <= MaxClass && (1 << c) < n) ++c;
    return c;  // MaxClass + 1: not pooled
}

inline int* HeadOf(void* p) { return reinterpret_cast<int*>(static_cast<char*>(p) - HeadBytes); }

inline void* Malloc(int n)
{
    if (n <= 0) return nullptr;
    const int c = ClassOf(n);
    if (c <= MaxClass) {
        State& s = Pool();
        const std::lock_guard<std::mutex> guard(s.lock);
        if (void* p = s.free[c]) {
            s.free[c] = *static_cast<void**>(p);
            return p;
        }
    }
    const int size = c <= MaxClass ? 1 << c : n;
    char* block = static_cast<char*>(std::malloc(HeadBytes + std::size_t(size)));
    if (!block) return nullptr;
    void* p = block + HeadBytes;
    HeadOf(p)[0] = c;
    HeadOf(p)[1] = size;
    return p;
}

inline void Free(void* p)
{
    if (!p) return;
    const int c = HeadOf(p)[0];
    if (c > MaxClass) {
        std::free(HeadOf(p));
        return;
    }
    State& s = Pool();
    const std::lock_guard<std::mutex> guard(s.lock);
    *static_cast<void**>(p) = s.free[c];
    s.free[c] = p;
}

inline int Size(void* p) { return p ? HeadOf(p)[1] : 0; }

inline void* Realloc(void* p, int n)
{
    if (!p) return Malloc(n);
    if (n <= Size(p)) return p;
    void* q = Malloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, std::size_t(Size(p)));
    Free(p);
    return q;
}

inline int Roundup(int n)
{
    const int c = ClassOf(std::max(n, 1));
    return c <= MaxClass ? 1 << c : n;
}

inline int Init(void*) { return SQLITE_OK; }
inline void Shutdown(void*) {}

}  // namespace SqlitePool

/// Puts SQLite on the pooled memory; call before the first database is opened.
inline void PoolSqliteMemory()
{
    static const bool done = [] {
        static const sqlite3_mem_methods methods{SqlitePool::Malloc, SqlitePool::Free,  SqlitePool::Realloc,
                                                 SqlitePool::Size,   SqlitePool::Roundup, SqlitePool::Init,
                                                 SqlitePool::Shutdown, nullptr};
        sqlite3_shutdown();
        if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) std::abort();
        return sqlite3_initialize() == SQLITE_OK;
    }();
    if (!done) std::abort();
}

/// The SQLite connection under a Qt connection (null when it is none).
inline sqlite3* HandleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

/// Makes `size` bytes at `data` the whole main database of the connection (none: an empty
/// database), as if it had opened a file of them; false when SQLite refuses.
inline bool ReplaceDatabase(sqlite3* h, const void* data, std::size_t size)
{
    if (!h) return false;
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(size + 1));
    if (!image) return false;
    if (size > 0) std::memcpy(image, data, size);
    // Taken over by SQLite, also when it refuses.
    return sqlite3_deserialize(h, "main", image, sqlite3_int64(size), sqlite3_int64(size + 1),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK;
}

}  // namespace Fuzz
