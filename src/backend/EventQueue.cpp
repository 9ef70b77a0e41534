/*
 * Keeps the unsent events in memory and mirrors them as numbered segment arrays plus one index
 * that says which of them count. Load adopts what an earlier run stored and turns storing on; from
 * then on Append writes the tail segment, while TakeFront and DropOldest shorten the queue, write
 * the index and only then delete segment keys. Once Load or Append has returned, the segments'
 * event counts follow the queue's order from its front, which is how a segment is turned into a
 * position in the queue.
 */
#include "backend/EventQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace backend {

namespace {

constexpr std::string_view kLogPrefix = "!aws - ";

void LogError(std::string_view line) {
    platform::log::Error(fmt::format("{}{}", kLogPrefix, line));
}

// What the store holds, before it becomes a queue.
struct StoredQueue {
    std::vector<EventData> events;
    // The segments as they are stored, with the events of each (after the skipped ones).
    std::vector<std::pair<int64_t, size_t>> segments;
    size_t skip = 0;
    int64_t next = 0;
    std::optional<EventQueue::Send> send;
    // Stored in another form, or with parts missing: written afresh.
    bool rewrite = false;
};

// An unreadable text gives nullopt and an empty array gives an empty list, so the caller can tell
// damage, which calls for a rewrite, from a segment without events.
std::optional<std::vector<EventData>> ReadEvents(const std::string& text, const std::string& where) {
    platform::Result<std::vector<EventData>> events = platform::json::Read<std::vector<EventData>>(text);
    if (!events) {
        LogError(fmt::format("dropping unreadable stored events ({}): {}", where, events.error().message));
        return std::nullopt;
    }
    return std::move(events).value();
}

// Reads without changing the store: what needs repair is only marked in rewrite, and Load acts on
// it. A missing or empty index gives an empty queue with nothing to rewrite.
StoredQueue ReadQueue(const platform::PreferenceStore& store, const std::string& key) {
    StoredQueue stored;
    const std::string text = store.GetString(key);
    if (text.empty()) {
        return stored;
    }
    // With exceptions off, text that is not JSON gives a discarded value. It is neither array nor
    // object, so it ends in the branch for an unreadable queue below.
    const nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
    if (index.is_array()) {
        // One array of every event, as older versions kept them.
        stored.rewrite = true;
        stored.events = ReadEvents(text, key).value_or(std::vector<EventData>{});
        return stored;
    }
    // A field that is missing, not a whole number or negative counts as 0.
    const auto number = [&](const char* name) -> int64_t {
        const auto found = index.find(name);
        return found != index.end() && found->is_number_integer()
                   ? std::max<int64_t>(found->get<int64_t>(), 0)
                   : 0;
    };
    const auto segments = index.is_object() ? index.find("segments") : index.end();
    if (segments == index.end() || !segments->is_array()) {
        LogError(fmt::format("dropping the unreadable stored event queue: {}", text.substr(0, 200)));
        stored.rewrite = true;
        return stored;
    }
    stored.next = number("next");
    size_t skip = static_cast<size_t>(number("skip"));
    for (const auto& entry : *segments) {
        if (!entry.is_number_integer()) {
            stored.rewrite = true;
            continue;
        }
        const int64_t segment = entry.get<int64_t>();
        // Keeps the next number above every segment listed, even if the stored "next" is missing
        // or too low: segments 3 and 7 with a "next" of 5 give 8. A new segment can then not
        // overwrite one still in use.
        stored.next = std::max(stored.next, segment + 1);
        const std::string segmentKey = fmt::format("{}.{}", key, segment);
        auto events = ReadEvents(store.GetString(segmentKey, "[]"), segmentKey);
        if (!events) {
            stored.rewrite = true;
            continue;
        }
        // The skip is cut to the array's length to keep the iterator below in range. A skip of 5
        // on a first segment of 32 leaves 27 events; skip is 0 after that, so the segments that
        // follow are taken whole.
        const size_t skipped = std::min(skip, events->size());
        if (stored.segments.empty()) {
            stored.skip = skipped;
        }
        skip = 0;
        stored.events.insert(stored.events.end(), std::make_move_iterator(events->begin() + skipped),
                             std::make_move_iterator(events->end()));
        // Moving the events out leaves the vector's own size as it was, so the count still holds
        // here.
        stored.segments.emplace_back(segment, events->size() - skipped);
    }
    const auto send = index.find("send");
    if (send != index.end() && send->is_object() && send->contains("id") && (*send)["id"].is_string() &&
        send->contains("events") && (*send)["events"].is_number_unsigned()) {
        EventQueue::Send pending{(*send)["id"].get<std::string>(), (*send)["events"].get<size_t>()};
        // A send whose events are not all there any more is not the same send.
        if (!stored.rewrite && pending.events > 0 && pending.events <= stored.events.size()) {
            stored.send = std::move(pending);
        }
    }
    return stored;
}

}  // namespace

std::vector<EventData> EventQueue::ReadStored(const platform::PreferenceStore& store,
                                              const std::string& key) {
    return ReadQueue(store, key).events;
}

// Works once; a later call changes nothing and returns 0. Stored events go in front of those
// appended earlier, and only the latter still need storing: with 40 stored and 2 appended before,
// storing starts at position 40. After a rewrite it starts at 0, as no stored segment is adopted.
size_t EventQueue::Load(platform::PreferenceStore* store, std::string key) {
    if (loaded_) {
        return 0;
    }
    store_ = store;
    key_ = std::move(key);
    loaded_ = true;
    if (!store_) {
        return 0;
    }
    StoredQueue stored = ReadQueue(*store_, key_);
    const size_t found = stored.events.size();
    events_.insert(events_.begin(), std::make_move_iterator(stored.events.begin()),
                   std::make_move_iterator(stored.events.end()));
    size_t firstUnstored = found;
    if (stored.rewrite) {
        // Written afresh from the first event on; what is left of the old form is overwritten or
        // never read again.
        firstUnstored = 0;
        nextSegment_ = stored.next;
        if (found == 0) {
            store_->DeleteKey(key_);
        }
    } else {
        for (const auto& [number, events] : stored.segments) {
            segments_.push_back({number, events});
        }
        skip_ = stored.skip;
        nextSegment_ = stored.next;
        send_ = std::move(stored.send);
    }
    size_t dropped = 0;
    // One call may drop less than asked, because with a pending send it stays within a single
    // segment. A step of 0 means that only the events of that send are left, and those must stay.
    while (events_.size() > kMaxEvents) {
        const size_t step = DropOldest(events_.size() - kMaxEvents);
        if (step == 0) {
            break;
        }
        dropped += step;
        firstUnstored -= std::min(firstUnstored, step);
    }
    if (dropped > 0) {
        LogError(
            fmt::format("dropped the {} oldest stored events: at most {} are kept", dropped, kMaxEvents));
    }
    StoreFrom(firstUnstored);
    return found;
}

// Room is made before storing, so that the position handed to StoreFrom is the one after the drop:
// with 10000 events held, the new one first sits at 10000 and then at 9999.
size_t EventQueue::Append(EventData event) {
    events_.push_back(std::move(event));
    size_t dropped = 0;
    if (events_.size() > kMaxEvents) {
        dropped = DropOldest(events_.size() - kMaxEvents);
    }
    if (Storing()) {
        StoreFrom(events_.size() - 1);
    }
    return dropped;
}

std::vector<EventData> EventQueue::Front(size_t count) const {
    count = std::min(count, events_.size());
    return {events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Only the index is written, since the send is just an id and a count over events that have their
// own segments.
void EventQueue::SetPendingSend(Send send) {
    send_ = std::move(send);
    if (Storing()) {
        WriteIndex();
    }
}

// The send is cleared first so that the index written by RemoveFront already leaves it out: one
// write both ends the send and removes its events.
void EventQueue::TakeFront(size_t count) {
    send_.reset();
    RemoveFront(count);
}

// Whole segments are dropped and a partly taken one is only skipped into, not rewritten. With
// segments of 32 and 8 events and a count of 35, the first is emptied and the second keeps 5 with
// a skip of 3.
void EventQueue::RemoveFront(size_t count) {
    count = std::min(count, events_.size());
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
    if (!Storing()) {
        return;
    }
    std::vector<int64_t> emptied;
    while (count > 0 && !segments_.empty()) {
        Segment& first = segments_.front();
        if (count >= first.events) {
            count -= first.events;
            emptied.push_back(first.number);
            segments_.pop_front();
            // The skip belongs to the first segment alone, and the one that now moves to the front
            // has lost nothing yet.
            skip_ = 0;
        } else {
            first.events -= count;
            skip_ += count;
            count = 0;
        }
    }
    // The index decides which events are left; the emptied segments go only after it.
    if (events_.empty() && !send_) {
        // An empty queue needs no index, and numbering starts again at 0. A segment key left
        // behind by a run ending here is not read, as no index names it.
        store_->DeleteKey(key_);
        segments_.clear();
        skip_ = 0;
        nextSegment_ = 0;
    } else {
        WriteIndex();
    }
    for (const int64_t number : emptied) {
        store_->DeleteKey(SegmentKey(number));
    }
}

size_t EventQueue::DropOldest(size_t count) {
    if (!send_) {
        RemoveFront(count);
        return count;
    }
    // The pending send keeps its events: the oldest after them go, from the segment that holds the
    // first of them.
    const size_t first = send_->events;
    size_t index = 0;
    size_t start = 0;
    // Passes the segments that the send covers completely. With segments of 32, 32 and 10 and a
    // send of 40, it stops at index 1 with start 32.
    while (Storing() && index < segments_.size() && start + segments_[index].events <= first) {
        start += segments_[index].events;
        ++index;
    }
    if (!Storing() || index == segments_.size()) {
        // Not stored yet (before Load, or appended before it).
        const size_t dropped = std::min(count, events_.size() - first);
        const auto from = events_.begin() + static_cast<std::ptrdiff_t>(first);
        events_.erase(from, from + static_cast<std::ptrdiff_t>(dropped));
        return dropped;
    }
    // At most the rest of this segment goes: in the example above 32 + 32 - 40 = 24 events, even
    // if more were asked for. The caller has to look at the returned number.
    const size_t dropped = std::min(count, start + segments_[index].events - first);
    const auto from = events_.begin() + static_cast<std::ptrdiff_t>(first);
    events_.erase(from, from + static_cast<std::ptrdiff_t>(dropped));
    const int64_t old = segments_[index].number;
    segments_[index].events -= dropped;
    if (segments_[index].events == 0) {
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        // Written under a new number and switched to by the index, so that a run ending in between
        // finds either the old segment or the new one.
        segments_[index].number = nextSegment_++;
        WriteSegment(index);
    }
    if (index == 0) {
        // The first segment was just written with its remaining events only, so its stored array
        // has no skipped ones at the front any more.
        skip_ = 0;
    }
    WriteIndex();
    store_->DeleteKey(SegmentKey(old));
    return dropped;
}

bool EventQueue::Storing() const {
    return loaded_ && store_ != nullptr;
}

std::string EventQueue::SegmentKey(int64_t number) const {
    return fmt::format("{}.{}", key_, number);
}

// Skipped events are not counted, because the queue no longer holds them: with 27, 32 and 8
// events, segment 2 starts at 59.
size_t EventQueue::SegmentStart(size_t index) const {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        start += segments_[i].events;
    }
    return start;
}

// Skipped events still take up room in the stored array: 27 events left after a skip of 5 make 32,
// a full segment.
size_t EventQueue::StoredLength(size_t index) const {
    return segments_[index].events + (index == 0 ? skip_ : 0);
}

// Expects the segments to hold exactly the positions before first. Fills the tail, then opens new
// segments: 5 new events behind a tail of 30 put 2 into it and 3 into a new one.
void EventQueue::StoreFrom(size_t first) {
    if (!Storing()) {
        return;
    }
    bool opened = false;
    size_t position = first;
    while (position < events_.size()) {
        // A first segment with skipped events is never written again: the index alone says which of
        // its events are left.
        if (segments_.empty() || StoredLength(segments_.size() - 1) >= kEventsPerSegment ||
            (segments_.size() == 1 && skip_ > 0)) {
            segments_.push_back({nextSegment_++, 0});
            opened = true;
        }
        const size_t tail = segments_.size() - 1;
        const size_t take = std::min(kEventsPerSegment - StoredLength(tail), events_.size() - position);
        // The count grows before the write, because WriteSegment copies as many events as the
        // count says.
        segments_[tail].events += take;
        position += take;
        WriteSegment(tail);
    }
    // The index comes after the segments it names. A run ending before this write leaves the
    // former index, which still matches what it lists.
    if (opened) {
        WriteIndex();
    }
}

// Writes the segment's array whole, without skipped events. Calling it for a first segment while
// skip_ stays above 0 would make the next run skip events that are still due, so callers open a
// new segment or set skip_ to 0.
void EventQueue::WriteSegment(size_t index) {
    const size_t start = SegmentStart(index);
    const std::vector<EventData> events(
        events_.begin() + static_cast<std::ptrdiff_t>(start),
        events_.begin() + static_cast<std::ptrdiff_t>(start + segments_[index].events));
    store_->SetString(SegmentKey(segments_[index].number), platform::json::WriteGeneral(events));
}

// The next number is stored too, so that a later run does not reuse the number of a segment
// already dropped. Without a pending send the field is left out, which ReadQueue takes as none.
void EventQueue::WriteIndex() {
    nlohmann::json numbers = nlohmann::json::array();
    for (const Segment& segment : segments_) {
        numbers.push_back(segment.number);
    }
    nlohmann::json index{{"segments", std::move(numbers)}, {"skip", skip_}, {"next", nextSegment_}};
    if (send_) {
        index["send"] = {{"id", send_->id}, {"events", send_->events}};
    }
    store_->SetString(key_, index.dump());
}

}  // namespace backend
