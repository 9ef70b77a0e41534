#pragma once

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/events/EventAlreadyFiredError.h"
#include "app/events/EventListener.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Signal.h"

namespace EventCallbacks {

// Base of the app-wide typed records (T is the record type itself). Listeners are kept per record type,
// so publishers and listeners never refer to each other. A record is fired at most once; publishers
// make a fresh one for every happening.
template <typename T>
class Event {
  public:
    std::string Description;

    bool hasFired() const { return hasFired_; }

    // Registering the same listener twice makes it run twice.
    static void RegisterListener(const EventListener<T>& listener) { Add(listener, nullptr); }

    // Removes the most recent registration of the listener, so that nested register/unregister pairs
    // of one handle unwind in order. Removing an absent listener changes nothing.
    static void UnregisterListener(const EventListener<T>& listener) {
        Replace([&](const List& current) {
            const auto found = std::find_if(current.rbegin(), current.rend(), [&](const auto& registration) {
                return registration->listener == listener;
            });
            return found == current.rend() ? nullptr : *found;
        });
    }

    // A registration that lasts as long as the returned connection: kept as a member, it cannot call
    // its holder once gone, not even later in a delivery pass that is under way. Like every engine
    // connection, a copy (in a cloned component) is not connected. The handler gets a listener of its
    // own, so UnregisterListener never ends it by accident.
    [[nodiscard]] static platform::Connection Connect(typename EventListener<T>::Handler handler) {
        auto registration = Add(EventListener<T>(std::move(handler)), nullptr);
        return platform::Connection(ChannelOfType(), registration);
    }
    // The same for a component: a destroyed component's memory (and so its connection) lingers until
    // the engine's next flush, and it must not hear records fired in between.
    [[nodiscard]] static platform::Connection Connect(const platform::EngineObject& owner,
                                                      typename EventListener<T>::Handler handler) {
        auto registration = Add(EventListener<T>(std::move(handler)), owner.LifetimeToken());
        return platform::Connection(ChannelOfType(), registration);
    }

    // Delivers to the listeners registered when the call starts, in registration order. A listener that
    // is removed during the pass (by itself, by another listener, or with the component holding its
    // connection) is skipped; one registered during the pass first hears the next record. An exception
    // from a listener ends the pass and reaches the publisher; in a component's hook the engine logs it.
    void FireEvent() {
        static_assert(std::is_base_of_v<Event<T>, T>, "T must be the record type deriving from Event<T>");
        if (hasFired_) {
            throw EventAlreadyFiredError();
        }
        hasFired_ = true;
        const auto snapshot = ChannelOfType()->list.load();
        if (!snapshot) {
            return;
        }
        auto& record = static_cast<T&>(*this);
        for (const auto& registration : *snapshot) {
            if (registration->alive.load() && (!registration->owner || *registration->owner)) {
                registration->listener(record);
            }
        }
    }

  protected:
    Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    ~Event() = default;

  private:
    // One registration of a listener. The snapshot a delivery pass holds keeps the registration, and
    // with it the handler, alive until the pass ends; the flag tells the pass that it has been removed.
    // The base's own `connected` flag belongs to the connection and is touched only through it.
    struct Registration : platform::detail::SignalSlotBase {
        Registration(EventListener<T> registeredListener, std::shared_ptr<bool> ownerToken)
            : listener(std::move(registeredListener)), owner(std::move(ownerToken)) {}

        EventListener<T> listener;
        std::shared_ptr<bool> owner;  // null: not tied to an engine object
        std::atomic<bool> alive{true};
    };
    using List = std::vector<std::shared_ptr<Registration>>;

    // The list is replaced whole on every change, never edited in place, so a delivery pass can walk
    // its snapshot while listeners come and go, and a change from another thread is never lost.
    struct Channel : platform::detail::SignalListBase {
        std::atomic<std::shared_ptr<const List>> list;

        void Remove(platform::detail::SignalSlotBase* slot) override {
            Replace([&](const List& current) {
                const auto found =
                    std::find_if(current.begin(), current.end(),
                                 [&](const auto& registration) { return registration.get() == slot; });
                return found == current.end() ? nullptr : *found;
            });
        }
    };

    // Created on first use and never destroyed, so a connection held by an object with static storage
    // may still end during program exit.
    static const std::shared_ptr<Channel>& ChannelOfType() {
        static const auto* const channel = new std::shared_ptr<Channel>(std::make_shared<Channel>());
        return *channel;
    }

    static std::shared_ptr<Registration> Add(EventListener<T> listener, std::shared_ptr<bool> owner) {
        auto registration = std::make_shared<Registration>(std::move(listener), std::move(owner));
        auto& list = ChannelOfType()->list;
        auto current = list.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            copy->push_back(registration);
            next = std::move(copy);
        } while (!list.compare_exchange_weak(current, next));
        return registration;
    }

    // Swaps in a list without the registration that choose picks from the current one (none: nothing
    // to do), retrying when another thread changed the list in between.
    template <typename Choose>
    static void Replace(const Choose& choose) {
        auto& list = ChannelOfType()->list;
        auto current = list.load();
        std::shared_ptr<Registration> removed;
        std::shared_ptr<const List> next;
        do {
            if (!current) {
                return;
            }
            removed = choose(*current);
            if (!removed) {
                return;
            }
            auto copy = std::make_shared<List>();
            copy->reserve(current->size() - 1);
            std::copy_if(current->begin(), current->end(), std::back_inserter(*copy),
                         [&](const auto& registration) { return registration != removed; });
            next = std::move(copy);
        } while (!list.compare_exchange_weak(current, next));
        removed->alive.store(false);
    }

    bool hasFired_ = false;
};

}  // namespace EventCallbacks
