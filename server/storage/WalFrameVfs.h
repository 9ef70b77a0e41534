#pragma once

namespace server {

// The system's SQLite file layer with one change: a transaction's frames of the write-ahead log reach
// the kernel in one write rather than two per frame. SQLite writes each frame's 24-byte header and
// then its page; this layer holds them back and writes them all when the page of the frame that ends
// the transaction arrives (its header names the database's size after the commit), before SQLite
// makes the commit visible. Anything else done with the log (a read, a sync, a truncation) first
// writes what is held, so the file never looks different to SQLite than without this layer. Every
// other file (the database, its shared memory) is the system layer's own.
class WalFrameVfs {
  public:
    // The layer's name for sqlite3_open_v2, registered on first use; nullptr (the system layer) when
    // it could not be registered.
    static const char* Name();
};

}  // namespace server
