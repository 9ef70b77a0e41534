/*
 * Puts a SQLite VFS over the system's default one that gathers the small appends to a write-ahead
 * log into fewer writes to the kernel. Open wraps only log files; other files go straight to the
 * system layer. For a log, Write copies adjoining pieces into the buffer kept in LogFile, and the
 * calls that depend on the file's content first send that buffer on through WriteHeld.
 * WalFrameVfs::Name registers the layer once and answers the name under which a connection can ask
 * for it.
 */
#include "server/storage/WalFrameVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace server {
namespace {

// A frame's header, as SQLite writes it before the frame's page; bytes 4-7 hold the database's size
// in pages after a commit, non-zero only in the frame that ends a transaction.
constexpr int kFrameHeaderSize = 24;
// Held writes go to the kernel before they pass this, even without a commit: the system layer writes
// less than 128 KiB per call (it masks the length to 17 bits).
constexpr sqlite3_int64 kMostHeld = 0x1ffff;

// The log as this layer opens it; the system layer's file follows it in the same allocation.
struct LogFile {
    // Must stay the first member: AsLog casts the sqlite3_file pointer SQLite holds straight to
    // LogFile, which works only with base at offset 0.
    sqlite3_file base;
    // Points into this same allocation, kInnerOffset bytes from its start, so it is closed but
    // never freed on its own.
    sqlite3_file* inner;
    // Bytes written since the last write to the kernel, for the log's range [heldOffset, +heldSize).
    unsigned char* held;
    sqlite3_int64 heldOffset;
    sqlite3_int64 heldSize;
    sqlite3_int64 heldCapacity;
    // The header just held ends a transaction: its page completes the commit.
    bool commitPending;
};

// LogFile's size rounded up to the strictest alignment, so the system layer's struct behind it is
// aligned whatever it contains. A size of 56 with an alignment of 16 gives (56 + 15) & ~15 = 64.
constexpr size_t kInnerOffset =
    (sizeof(LogFile) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

LogFile& AsLog(sqlite3_file* file) {
    return *reinterpret_cast<LogFile*>(file);
}

const sqlite3_io_methods& Inner(const LogFile& log) {
    return *log.inner->pMethods;
}

// Sends the held run to the system layer in one write and empties the buffer, keeping its memory
// for the next run. The run is forgotten before the write, so a failure is reported to this caller
// and the same bytes are not sent again. Write keeps heldSize within kMostHeld, so the cast to int
// loses nothing.
int WriteHeld(LogFile& log) {
    log.commitPending = false;
    if (log.heldSize == 0) {
        return SQLITE_OK;
    }
    const auto size = static_cast<int>(log.heldSize);
    log.heldSize = 0;
    return Inner(log).xWrite(log.inner, log.held, size, log.heldOffset);
}

// Grows to the size asked for or to double the old capacity, whichever is more, so a long run is
// not reallocated at every append. With 4096-byte pages the first frame takes it to 24, then 4120,
// and the next header to 8240.
bool Reserve(LogFile& log, sqlite3_int64 size) {
    if (size <= log.heldCapacity) {
        return true;
    }
    const sqlite3_int64 capacity = std::max<sqlite3_int64>(size, log.heldCapacity * 2);
    auto* grown =
        static_cast<unsigned char*>(sqlite3_realloc64(log.held, static_cast<sqlite3_uint64>(capacity)));
    // A failed realloc leaves the old block valid, so the held bytes are still there for the
    // caller to write out.
    if (grown == nullptr) {
        return false;
    }
    log.held = grown;
    log.heldCapacity = capacity;
    return true;
}

// Only zero or non-zero matters here, so the four bytes are combined without regard to their
// order.
bool EndsTransaction(const void* header) {
    const auto* bytes = static_cast<const unsigned char*>(header);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

// The held bytes must go out while the inner file is still open. That file is closed and the
// buffer freed even when this write fails, and the earlier of two errors is the one returned.
int Close(sqlite3_file* file) {
    LogFile& log = AsLog(file);
    const int held = WriteHeld(log);
    const int closed = Inner(log).xClose(log.inner);
    sqlite3_free(log.held);
    log.held = nullptr;
    return held != SQLITE_OK ? held : closed;
}

// Takes one of three ways: bytes wholly inside the held run are overwritten in place, bytes
// starting exactly at its end are appended, and anything else sends the run out first and starts a
// new one. Older bytes thus reach the kernel before newer ones for the same place.
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile& log = AsLog(file);
    const sqlite3_int64 heldEnd = log.heldOffset + log.heldSize;
    if (log.heldSize > 0 && offset >= log.heldOffset && offset + amount <= heldEnd) {
        // A frame of this transaction written again (a page changed after it was spilled).
        std::memcpy(log.held + (offset - log.heldOffset), data, static_cast<size_t>(amount));
        return SQLITE_OK;
    }
    const bool appends = log.heldSize > 0 && offset == heldEnd;
    // With 4096-byte pages a frame takes 4120 bytes, so 31 frames make 127720. The next header
    // still fits at 127744, but its page would make 131840, over the limit of 131071, so the run
    // goes out first.
    if (!appends || log.heldSize + amount > kMostHeld) {
        if (const int held = WriteHeld(log); held != SQLITE_OK) {
            return held;
        }
    }
    // Too big for the buffer even when empty. The step above has already emptied it, so the order
    // of writes is kept.
    if (amount > kMostHeld) {
        return Inner(log).xWrite(log.inner, data, amount, offset);
    }
    if (log.heldSize == 0) {
        log.heldOffset = offset;
    }
    // Without memory to hold more, the layer falls back to writing through: first what is held,
    // then this piece.
    if (!Reserve(log, log.heldSize + amount)) {
        if (const int held = WriteHeld(log); held != SQLITE_OK) {
            return held;
        }
        return Inner(log).xWrite(log.inner, data, amount, offset);
    }
    std::memcpy(log.held + log.heldSize, data, static_cast<size_t>(amount));
    log.heldSize += amount;
    if (log.commitPending) {
        // The commit frame's page: the transaction goes to the kernel whole, before SQLite makes it
        // visible to readers.
        return WriteHeld(log);
    }
    // Size tells a frame header from other writes: pages have at least 512 bytes and the log's own
    // header has 32, so only a 24-byte piece is examined.
    log.commitPending = amount == kFrameHeaderSize && EndsTransaction(data);
    return SQLITE_OK;
}

// The wanted range may lie partly or wholly in the buffer, so the run is written out first and the
// inner file then answers for all of it. A failed write is returned without reading.
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xRead(log.inner, data, amount, offset);
}

// Held bytes written after the cut could make the file grow again, so they go first.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xTruncate(log.inner, size);
}

// A sync covers only what the kernel has been given; bytes still in the buffer would be left out
// of it.
int Sync(sqlite3_file* file, int flags) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xSync(log.inner, flags);
}

// Held bytes may lie past the inner file's end and would be missing from the size.
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xFileSize(log.inner, size);
}

int Lock(sqlite3_file* file, int level) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xLock(log.inner, level);
}

int Unlock(sqlite3_file* file, int level) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xUnlock(log.inner, level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xCheckReservedLock(log.inner, reserved);
}

// The operation may act on the inner file itself, so that file is brought up to date before it is
// passed on.
int FileControl(sqlite3_file* file, int operation, void* argument) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xFileControl(log.inner, operation, argument);
}

// Answers a number rather than a result code and does not touch the log's content, so nothing is
// written out first.
int SectorSize(sqlite3_file* file) {
    LogFile& log = AsLog(file);
    return Inner(log).xSectorSize(log.inner);
}

int DeviceCharacteristics(sqlite3_file* file) {
    LogFile& log = AsLog(file);
    return Inner(log).xDeviceCharacteristics(log.inner);
}

// The log has no shared memory and is not mapped (those belong to the database file), but what the
// system layer offers is passed on all the same.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    LogFile& log = AsLog(file);
    // The version is tested before the pointer: a version 1 method table ends before the shared
    // memory methods, so reading the field there would run past it.
    if (Inner(log).iVersion < 2 || Inner(log).xShmMap == nullptr) {
        return SQLITE_IOERR_SHMMAP;
    }
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xShmMap(log.inner, region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    LogFile& log = AsLog(file);
    if (Inner(log).iVersion < 2 || Inner(log).xShmLock == nullptr) {
        return SQLITE_IOERR_SHMLOCK;
    }
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    return Inner(log).xShmLock(log.inner, offset, count, flags);
}

void ShmBarrier(sqlite3_file* file) {
    LogFile& log = AsLog(file);
    WriteHeld(log);
    if (Inner(log).iVersion >= 2 && Inner(log).xShmBarrier != nullptr) {
        Inner(log).xShmBarrier(log.inner);
    }
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    LogFile& log = AsLog(file);
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    // A layer without shared memory has mapped none, so there is nothing to undo and this counts
    // as success.
    if (Inner(log).iVersion < 2 || Inner(log).xShmUnmap == nullptr) {
        return SQLITE_OK;
    }
    return Inner(log).xShmUnmap(log.inner, deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    LogFile& log = AsLog(file);
    *pages = nullptr;
    if (const int held = WriteHeld(log); held != SQLITE_OK) {
        return held;
    }
    // Success with a null page pointer tells SQLite that no mapping is available, and it reads
    // through xRead instead.
    if (Inner(log).iVersion < 3 || Inner(log).xFetch == nullptr) {
        return SQLITE_OK;
    }
    return Inner(log).xFetch(log.inner, offset, amount, pages);
}

// Only gives back a mapping, so held bytes can stay. Where the inner layer has no such method,
// Fetch handed out no pages.
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
    LogFile& log = AsLog(file);
    if (Inner(log).iVersion < 3 || Inner(log).xUnfetch == nullptr) {
        return SQLITE_OK;
    }
    return Inner(log).xUnfetch(log.inner, offset, pages);
}

// Filled by position, so the order must follow sqlite3_io_methods. Version 3 is declared whatever
// the inner file has, which is why the shared memory and mapping wrappers test the inner version
// themselves.
const sqlite3_io_methods kLogMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// Name stores the system layer in pAppData. The wrappers pass that layer on, not this one, since
// it may look for data of its own in the vfs it is given.
sqlite3_vfs& System(sqlite3_vfs* vfs) {
    return *static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs& system = System(vfs);
    if ((flags & SQLITE_OPEN_WAL) == 0) {
        // The system layer's file fills the allocation from its start: SQLite calls it directly.
        return system.xOpen(&system, name, file, flags, outFlags);
    }
    LogFile& log = AsLog(file);
    // SQLite closes a file after a failed open only if its pMethods is set, so this stays null
    // until the inner file is open.
    log.base.pMethods = nullptr;
    log.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(file) + kInnerOffset);
    log.inner->pMethods = nullptr;
    log.held = nullptr;
    log.heldOffset = 0;
    log.heldSize = 0;
    log.heldCapacity = 0;
    log.commitPending = false;
    const int opened = system.xOpen(&system, name, log.inner, flags, outFlags);
    if (opened != SQLITE_OK) {
        // The inner layer may set its methods even when its open fails. SQLite sees only the outer
        // file, so the inner one has to be closed here.
        if (log.inner->pMethods != nullptr) {
            log.inner->pMethods->xClose(log.inner);
        }
        return opened;
    }
    log.base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

// From here to GetLastError the calls concern no open log and hold no state, so they are simply
// handed to the system layer.
int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder) {
    return System(vfs).xDelete(&System(vfs), name, syncFolder);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return System(vfs).xAccess(&System(vfs), name, flags, result);
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return System(vfs).xFullPathname(&System(vfs), name, size, out);
}

void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return System(vfs).xDlOpen(&System(vfs), name);
}

void DlError(sqlite3_vfs* vfs, int size, char* message) {
    System(vfs).xDlError(&System(vfs), size, message);
}

// Returns a pointer to a function: the parameters are those of DlSym, and the trailing (void)
// belongs to the function it finds.
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return System(vfs).xDlSym(&System(vfs), library, symbol);
}

void DlClose(sqlite3_vfs* vfs, void* library) {
    System(vfs).xDlClose(&System(vfs), library);
}

int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return System(vfs).xRandomness(&System(vfs), size, out);
}

int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return System(vfs).xSleep(&System(vfs), microseconds);
}

int CurrentTime(sqlite3_vfs* vfs, double* now) {
    return System(vfs).xCurrentTime(&System(vfs), now);
}

int GetLastError(sqlite3_vfs* vfs, int size, char* message) {
    return System(vfs).xGetLastError(&System(vfs), size, message);
}

// Uses the system layer's integer clock where it has one, else turns its Julian day into
// milliseconds, 86400000 to a day: day 2440587.5, the Unix epoch, becomes 210866760000000.
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    sqlite3_vfs& system = System(vfs);
    if (system.iVersion >= 2 && system.xCurrentTimeInt64 != nullptr) {
        return system.xCurrentTimeInt64(&system, now);
    }
    double days = 0;
    const int result = system.xCurrentTime(&system, &days);
    *now = static_cast<sqlite3_int64>(days * 86400000.0);
    return result;
}

}  // namespace

// The initializer of a function-local static runs once, even with several threads calling. Its
// result is kept either way, so after a failure later calls answer null too and do not try again.
const char* WalFrameVfs::Name() {
    static const char* const name = []() -> const char* {
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        if (system == nullptr) {
            return nullptr;
        }
        // Static because SQLite keeps the pointer it is given at registration, so the struct must
        // outlive this call.
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        // SQLite allocates this many bytes per file: enough for LogFile, its padding and the
        // system layer's file behind it.
        vfs.szOsFile = static_cast<int>(kInnerOffset) + system->szOsFile;
        vfs.mxPathname = system->mxPathname;
        vfs.zName = "tarrowin-wal-frames";
        vfs.pAppData = system;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // The 0 leaves the default VFS as it was, so only connections that ask for this name go
        // through the layer.
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) {
            return nullptr;
        }
        return vfs.zName;
    }();
    return name;
}

}  // namespace server
