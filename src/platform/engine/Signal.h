#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/EngineObject.h"

namespace platform {

namespace detail {
struct SignalSlotBase {
    bool connected = true;
    virtual ~SignalSlotBase() = default;
};
struct SignalListBase {
    virtual ~SignalListBase() = default;
    virtual void Remove(SignalSlotBase* slot) = 0;
};
}  // namespace detail

// Ends its subscription when destroyed, so a component that keeps its connections as members can
// never be called after it is gone.
class Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalListBase> list, std::weak_ptr<detail::SignalSlotBase> slot)
        : list_(std::move(list)), slot_(std::move(slot)) {}
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            list_ = std::move(other.list_);
            slot_ = std::move(other.slot_);
        }
        return *this;
    }
    // A copy (from cloning a component) is not connected: a clone makes its own subscriptions.
    Connection(const Connection&) {}
    Connection& operator=(const Connection& other) {
        if (this != &other) {
            Disconnect();
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto slot = slot_.lock()) {
            slot->connected = false;
            if (auto list = list_.lock()) {
                list->Remove(slot.get());
            }
        }
        slot_.reset();
        list_.reset();
    }
    bool IsConnected() const {
        auto slot = slot_.lock();
        return slot && slot->connected;
    }

  private:
    std::weak_ptr<detail::SignalListBase> list_;
    std::weak_ptr<detail::SignalSlotBase> slot_;
};

// A multicast event delivered synchronously. Delivery takes a snapshot of the listeners first: a
// listener added during delivery waits for the next one, and a listener removed during delivery (or
// whose owner died) is skipped for the rest of it.
//
// Copying a signal yields one without listeners: listeners are wiring between live objects, and a
// clone from a template must be wired anew rather than call into the template's neighbours.
template <typename... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    Signal() : list_(std::make_shared<List>()) {}
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal&) { return *this; }
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;
    ~Signal() = default;

    // A subscription that lasts as long as the returned connection.
    [[nodiscard]] Connection Connect(Handler handler) {
        auto slot = list_->Add(std::move(handler), nullptr);
        return Connection(list_, slot);
    }

    // A listener that stays until RemoveAllListeners.
    void AddListener(Handler handler) { list_->Add(std::move(handler), nullptr); }

    // A listener that stays while `owner` lives; it is skipped, then dropped, once the owner is gone.
    void AddListener(const EngineObject& owner, Handler handler) {
        list_->Add(std::move(handler), owner.LifetimeToken());
    }

    void RemoveAllListeners() { list_->Clear(); }

    size_t ListenerCount() const { return list_->slots.size(); }

    void Invoke(Args... args) const {
        // Hold the list too: a handler may destroy the component that owns this signal.
        std::shared_ptr<List> keep = list_;
        std::vector<std::shared_ptr<Slot>> snapshot = keep->slots;
        for (const auto& slot : snapshot) {
            if (!slot->connected) {
                continue;
            }
            if (slot->owner && !*slot->owner) {
                slot->connected = false;
                keep->Remove(slot.get());
                continue;
            }
            slot->handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  private:
    struct Slot : detail::SignalSlotBase {
        Handler handler;
        std::shared_ptr<bool> owner;
    };
    struct List : detail::SignalListBase {
        std::vector<std::shared_ptr<Slot>> slots;

        std::shared_ptr<Slot> Add(Handler handler, std::shared_ptr<bool> owner) {
            auto slot = std::make_shared<Slot>();
            slot->handler = std::move(handler);
            slot->owner = std::move(owner);
            slots.push_back(slot);
            return slot;
        }
        void Remove(detail::SignalSlotBase* slot) override {
            std::erase_if(slots, [slot](const std::shared_ptr<Slot>& entry) { return entry.get() == slot; });
        }
        void Clear() {
            for (auto& slot : slots) {
                slot->connected = false;
            }
            slots.clear();
        }
    };

    std::shared_ptr<List> list_;
};

// A process-wide event of a component (`OnGameReady`, `OnInitComplete`, ...). It starts with one
// empty handler, as the game's events do, so raising it never needs a check.
template <typename... Args>
class StaticEvent : public Signal<Args...> {
  public:
    StaticEvent() {
        this->AddListener([](Args...) {});
    }
    void Raise(Args... args) const { this->Invoke(std::forward<Args>(args)...); }
};

}  // namespace platform
