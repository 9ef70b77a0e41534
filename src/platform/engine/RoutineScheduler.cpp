/*
 * Runs coroutines cooperatively on the calling thread. Starting one registers an entry and runs
 * its body up to the first wait; after that, each pass checks the entries in order and resumes
 * those whose wait is served. Routines waiting on another routine are not polled but resumed by it
 * when it ends or is stopped. Bodies can start and stop routines while they run, so a depth
 * counter delays the removal of finished entries until no pass or body is active. Other code
 * refers to routines by id, which may outlive the entry.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Component.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace platform {

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineScheduler* scheduler = parent.promise().scheduler;
    // Emptying the awaiter's handle keeps its destructor from destroying a frame that the
    // scheduler now owns.
    Handle started = std::exchange(child, {});
    uint64_t childId = scheduler->StartChild(started, parent.promise().id);
    if (childId == 0) {
        return false;  // the child ended without waiting: the parent goes straight on
    }
    parent.promise().wait = wait::Child{childId};
    return true;
}

bool RoutineEndAwaiter::await_suspend(Routine::Handle handle) {
    RoutineScheduler* scheduler = handle.promise().scheduler;
    if (!scheduler->WaitOn(handle.promise().id, target.id)) {
        return false;
    }
    // Shares the child wait, so passes skip this routine, but childId stays unset: stopping the
    // waiter leaves the target running.
    handle.promise().wait = wait::Child{target.id};
    return true;
}

// Frames are destroyed without releasing waiters, so no routine body is resumed during teardown.
RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_) {
        if (entry->handle) {
            entry->handle.destroy();
        }
    }
}

RoutineScheduler::Entry& RoutineScheduler::Register(Routine::Handle handle, Component* owner,
                                                    std::shared_ptr<bool> ownerAlive) {
    // Entries live on the heap, so references to them stay valid when a body starts more routines
    // and the vector grows.
    auto entry = std::make_unique<Entry>();
    entry->handle = handle;
    entry->owner = owner;
    entry->ownerAlive = std::move(ownerAlive);
    entry->id = nextId_++;
    handle.promise().scheduler = this;
    handle.promise().id = entry->id;
    entries_.push_back(std::move(entry));
    return *entries_.back();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    Entry& entry = Register(handle, owner, owner ? owner->LifetimeToken() : nullptr);
    // Copied now because Compact may free the entry if the routine ends during its first run. The
    // returned handle is then already stale, which Find handles.
    uint64_t id = entry.id;
    // A routine started during a pass is not resumed again in that pass.
    entry.resumedInPass = passSerial_;
    Resume(entry);
    Compact();
    return RoutineHandle{id};
}

uint64_t RoutineScheduler::StartChild(Routine::Handle child, uint64_t parentId) {
    Entry* parent = Find(parentId);
    if (!parent) {
        // Ownership was already taken from the awaiter, so the frame has to be destroyed here.
        child.destroy();
        return 0;
    }
    // The child takes over the parent's owner and lifetime token, so StopAllOf and the dead-owner
    // check reach it too.
    Entry& entry = Register(child, parent->owner, parent->ownerAlive);
    uint64_t id = entry.id;
    entry.resumedInPass = passSerial_;
    Resume(entry);
    Entry* started = Find(id);
    if (!started || started->finished) {
        return 0;
    }
    // Registered only after the first run: a child that ended at once has already returned 0, and
    // the parent goes on without suspending.
    started->waiters.push_back(parentId);
    parent = Find(parentId);
    if (parent) {
        // Links downwards as well, so that stopping the parent also stops the child.
        parent->childId = id;
    }
    return id;
}

bool RoutineScheduler::WaitOn(uint64_t waiterId, uint64_t targetId) {
    Entry* target = Find(targetId);
    // A routine waiting on itself would never be resumed, so that request is refused and the
    // caller carries on.
    if (!target || target->finished || targetId == waiterId) {
        return false;
    }
    target->waiters.push_back(waiterId);
    return true;
}

void RoutineScheduler::Resume(Entry& entry) {
    Routine::Handle handle = entry.handle;
    // Clears the served wait, and with it any predicate it holds; the body sets a new one at its
    // next co_await. If none is set, Ready treats the empty state like a wait for the next frame.
    handle.promise().wait = std::monostate{};
    // While this is set, StopEntry only marks the entry, because the frame of an executing body
    // must not be destroyed.
    entry.running = true;
    ++depth_;
    handle.resume();
    --depth_;
    entry.running = false;
    // An exception ends only this routine: it is logged and not passed on to a parent, which is
    // released as if the child had ended normally.
    if (auto failure = handle.promise().failure) {
        handle.promise().failure = nullptr;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            log::Error("Routine of {} failed: {}", entry.owner ? entry.owner->name() : "nobody",
                       error.what());
        } catch (...) {
            log::Error("Routine of {} failed with an unknown error",
                       entry.owner ? entry.owner->name() : "nobody");
        }
        StopEntry(entry);
        return;
    }
    if (entry.finished) {
        // Stopped while it ran (it stopped itself, or deactivated its own object).
        StopEntry(entry);
        return;
    }
    if (handle.done()) {
        Finish(entry);
        return;
    }
    // Stamped when the wait begins, so Ready can tell a later frame or step from the current one.
    // Elapsed time restarts at 0, and any overshoot of the previous wait is dropped.
    entry.issuedFrame = time_->frameCount();
    entry.issuedFixedStep = fixedSteps_;
    entry.elapsed = 0;
}

void RoutineScheduler::Finish(Entry& entry) {
    entry.finished = true;
    if (entry.handle) {
        // The frame goes before the waiters run, so the routine's locals are already destroyed
        // when its parent continues.
        entry.handle.destroy();
        entry.handle = {};
    }
    ReleaseWaiters(entry);
}

void RoutineScheduler::ReleaseWaiters(Entry& entry) {
    // Whoever waited on this routine goes on in the same pass, also when it was stopped: nothing
    // waits for a routine that can no longer end.
    std::vector<uint64_t> waiters = std::move(entry.waiters);
    entry.waiters.clear();
    for (uint64_t waiterId : waiters) {
        Entry* waiter = Find(waiterId);
        if (waiter && !waiter->finished && !waiter->running) {
            waiter->childId = 0;
            if (waiter->ownerAlive && !*waiter->ownerAlive) {
                StopEntry(*waiter);
                continue;
            }
            // Marks the waiter as served, so the running pass does not resume it again when it
            // reaches that entry.
            waiter->resumedInPass = passSerial_;
            Resume(*waiter);
        }
    }
}

void RoutineScheduler::StopEntry(Entry& entry) {
    // Set before anything else: stopping the child below releases its waiters, this entry among
    // them, and the flag keeps it from being resumed.
    entry.finished = true;
    if (entry.running) {
        return;  // destroyed once its body has suspended (see Resume)
    }
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
    if (entry.childId != 0) {
        // Awaiting a sub-routine makes it part of this one: it stops too.
        uint64_t childId = std::exchange(entry.childId, 0);
        if (Entry* child = Find(childId)) {
            StopEntry(*child);
        }
    }
    ReleaseWaiters(entry);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* entry = Find(handle.id)) {
        StopEntry(*entry);
        Compact();
    }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // Uses an index and rereads the size, because stopping an entry can resume a waiter that
    // starts routines and grows the vector. Entries added that way are visited too.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.owner == owner && !entry.finished) {
            StopEntry(entry);
        }
    }
    Compact();
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i]->finished) {
            // A waiter further along may be resumed here and run to its next wait before the loop
            // reaches and stops it.
            StopEntry(*entries_[i]);
        }
    }
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = Find(handle.id);
    return entry && !entry->finished;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->finished; }));
}

// Not a pure test: time waits add the frame's delta on each call, so it must run at most once per
// entry and pass.
bool RoutineScheduler::Ready(Entry& entry, RoutinePass pass) {
    const WaitRequest& wait = entry.handle.promise().wait;
    // A wait issued in frame 7 can be served from frame 8 on, even if the frame pass of 7 is still
    // to come.
    const bool laterFrame = entry.issuedFrame < time_->frameCount();
    return std::visit(
        [&](const auto& request) -> bool {
            using Request = std::decay_t<decltype(request)>;
            if constexpr (std::is_same_v<Request, wait::NextFrame> ||
                          std::is_same_v<Request, std::monostate>) {
                return pass == RoutinePass::Frame && laterFrame;
            } else if constexpr (std::is_same_v<Request, wait::EndOfFrame>) {
                // Needs no later frame: a wait issued during the update is served at the end of
                // that same frame.
                return pass == RoutinePass::EndOfFrame;
            } else if constexpr (std::is_same_v<Request, wait::FixedUpdate>) {
                return pass == RoutinePass::Fixed && entry.issuedFixedStep < fixedSteps_;
            } else if constexpr (std::is_same_v<Request, wait::GameSeconds>) {
                if (pass != RoutinePass::Frame || !laterFrame) {
                    return false;
                }
                entry.elapsed += time_->deltaTimeAsDouble();
                // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1, which
                // would otherwise cost a one-second wait an extra frame.
                return entry.elapsed + 1e-9 >= request.seconds;
            } else if constexpr (std::is_same_v<Request, wait::RealSeconds>) {
                if (pass != RoutinePass::Frame || !laterFrame) {
                    return false;
                }
                entry.elapsed += time_->realDeltaTimeAsDouble();
                return entry.elapsed + 1e-9 >= request.seconds;
            } else if constexpr (std::is_same_v<Request, wait::Condition>) {
                // The order matters: the predicate runs only in the frame pass, and an empty one
                // is not called, which would throw.
                return pass == RoutinePass::Frame && laterFrame && request.ready && request.ready();
            } else {
                return false;  // a child or awaited routine resumes its waiter itself
            }
        },
        wait);
}

void RoutineScheduler::RunPass(RoutinePass pass) {
    const uint64_t serial = ++passSerial_;
    // Holds off Compact for the whole loop, so the indexes stay valid while bodies start and stop
    // routines.
    ++depth_;
    // Fixed at the start, so routines added during the pass wait for the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.running || entry.resumedInPass == serial) {
            continue;
        }
        // Entries without an owner have no token and are not stopped here.
        if (entry.ownerAlive && !*entry.ownerAlive) {
            StopEntry(entry);
            continue;
        }
        if (!Ready(entry, pass)) {
            continue;
        }
        entry.resumedInPass = serial;
        Resume(entry);
    }
    --depth_;
    Compact();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) {
    if (id == 0) {
        return nullptr;
    }
    // Ids grow with the position, so a binary search finds the entry.
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), id,
        [](const std::unique_ptr<Entry>& entry, uint64_t value) { return entry->id < value; });
    // The search gives the first id not below the wanted one, so equality must be checked: among
    // 4, 7 and 9, looking for 8 lands on 9 and yields null.
    return (it != entries_.end() && (*it)->id == id) ? it->get() : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->Find(id);
}

void RoutineScheduler::Compact() {
    if (depth_ > 0) {
        return;  // a routine body is on the stack: entries must stay where they are
    }
    // Erasing keeps the order of the remaining entries, on which the binary search in Find
    // depends.
    std::erase_if(entries_,
                  [](const std::unique_ptr<Entry>& entry) { return entry->finished && !entry->running; });
}

}  // namespace platform
