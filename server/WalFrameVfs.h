#pragma once

namespace server {

// The system's SQLite file layer with one change: a frame of the write-ahead log reaches the kernel
// in one write rather than two. SQLite writes each frame's 24-byte header and then its page; the
// header is held back and written together with the page that follows it, which halves the system
// calls of every commit on the database thread. Anything else done with the log first writes a held
// header, so the file never looks different to SQLite than without this layer. Every other file
// (the database, its shared memory) is the system layer's own.
class WalFrameVfs {
  public:
    // The layer's name for sqlite3_open_v2, registered on first use; nullptr (the system layer) when
    // it could not be registered.
    static const char* Name();
};

}  // namespace server
