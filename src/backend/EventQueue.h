#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backend/EventData.h"

namespace platform {
class PreferenceStore;
}

namespace backend {

// The analytics events the backend has not yet taken, oldest first, mirrored in the preference store
// so that a run ending at any moment leaves them for the next one.
//
// Stored under one key and the keys beside it: `key` holds the index ({"segments": [n, ...], "skip": k,
// "next": n, "send": {"id", "events"}}), and `key`.n holds segment n, a JSON array of at most
// kEventsPerSegment events (general writer). Recording an event rewrites the last segment only, and
// its index when a segment opens, so a queue that has grown while the backend was away costs no more
// per event than a short one. Taking events from the front only moves "skip" and drops whole
// segments; every change that decides which events are left is one write of the index.
//
// The send under way (or failed, or cut short by the end of a run) is part of the index: its id and
// how many of the oldest events it carries. Until the backend takes it, it goes out again with the
// same id and the same events, also in the next run, so that the backend can store it once.
//
// Main thread only, like the store.
class EventQueue {
  public:
    static constexpr size_t kMaxEvents = 10000;
    static constexpr size_t kEventsPerSegment = 32;

    struct Send {
        std::string id;
        size_t events = 0;
    };

    // Takes what the store holds under `key` (the queue of an earlier run, also the plain JSON array
    // of events that older versions kept there) and stores from now on; events appended before go
    // after the stored ones and are stored too. Unreadable parts are dropped with an error line.
    // Returns how many stored events it found. A null store keeps the queue in memory.
    size_t Load(platform::PreferenceStore* store, std::string key);
    bool Loaded() const { return loaded_; }

    // Appends; beyond kMaxEvents the oldest events outside the pending send are dropped. Returns
    // how many were dropped.
    size_t Append(EventData event);
    // The oldest `count` events have been taken (or refused for good); the pending send ends.
    void TakeFront(size_t count);

    size_t Size() const { return events_.size(); }
    bool Empty() const { return events_.empty(); }
    const EventData& At(size_t index) const { return events_[index]; }
    std::vector<EventData> Front(size_t count) const;
    std::vector<EventData> All() const { return Front(events_.size()); }

    const std::optional<Send>& PendingSend() const { return send_; }
    // The oldest `send.events` events go out under `send.id` until TakeFront.
    void SetPendingSend(Send send);

    // What a store holds under `key`, oldest first, as Load would find it (for tests and tools).
    static std::vector<EventData> ReadStored(const platform::PreferenceStore& store, const std::string& key);

  private:
    struct Segment {
        int64_t number = 0;
        // Events of the queue in this segment (those skipped at its front not counted).
        size_t events = 0;
    };

    bool Storing() const;
    std::string SegmentKey(int64_t number) const;
    // The queue's position of the first event of segment `index`.
    size_t SegmentStart(size_t index) const;
    // The events in the stored array of segment `index`, skipped ones included.
    size_t StoredLength(size_t index) const;
    // Stores the events from position `first` on, which no segment holds yet.
    void StoreFrom(size_t first);
    void WriteSegment(size_t index);
    void WriteIndex();
    void RemoveFront(size_t count);
    // Drops up to `count` of the oldest events that the pending send does not carry (all of them from
    // one segment); returns how many it dropped.
    size_t DropOldest(size_t count);

    platform::PreferenceStore* store_ = nullptr;
    std::string key_;
    bool loaded_ = false;
    std::deque<EventData> events_;
    // Only once loaded: the events before are not stored yet.
    std::deque<Segment> segments_;
    // Events at the front of the first segment's stored array that the queue no longer holds.
    size_t skip_ = 0;
    int64_t nextSegment_ = 0;
    std::optional<Send> send_;
};

}  // namespace backend
