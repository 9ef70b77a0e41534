#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"

namespace platform {

class Component;
class Time;

// Which waits a pass serves. The frame loop runs the fixed pass after each physics step, the frame
// pass after Update and the end-of-frame pass after rendering.
enum class RoutinePass { Fixed, Frame, EndOfFrame };

// Runs the timed routines of one world. Routines resume in the order they were started; a routine is
// resumed at most once per pass, so one started or re-suspended during a pass waits for a later one.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(&time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the body up to its first wait. `owner` may be null for routines that belong to nobody.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    void RunPass(RoutinePass pass);

    // Called by the frame loop when a fixed step begins, so fixed waits know which step is next.
    void BeginFixedStep() { ++fixedSteps_; }

    // Internal to the awaiters: run a child routine for `parentId`; returns 0 when it ended at once.
    uint64_t StartChild(Routine::Handle child, uint64_t parentId);
    // Internal to the awaiters: resume `waiterId` when `targetId` ends; false if it already has.
    bool WaitOn(uint64_t waiterId, uint64_t targetId);

  private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::shared_ptr<bool> ownerAlive;
        uint64_t id = 0;
        std::vector<uint64_t> waiters;  // routines that resume when this one ends
        uint64_t childId = 0;           // a routine this one awaits as its child
        int64_t issuedFrame = 0;        // the frame in which the current wait began
        uint64_t issuedFixedStep = 0;
        uint64_t resumedInPass = 0;
        double elapsed = 0;  // second waits count from the end of the issuing frame
        bool running = false;
        bool finished = false;
    };

    Entry* Find(uint64_t id);
    const Entry* Find(uint64_t id) const;
    Entry& Register(Routine::Handle handle, Component* owner, std::shared_ptr<bool> ownerAlive);
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void StopEntry(Entry& entry);
    void ReleaseWaiters(Entry& entry);
    bool Ready(Entry& entry, RoutinePass pass);
    void Compact();

    const Time* time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    uint64_t fixedSteps_ = 0;
    uint64_t passSerial_ = 0;
    int depth_ = 0;
};

}  // namespace platform
