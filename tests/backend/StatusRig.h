#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/AWS.h"
#include "backend/ConnectionChecker.h"
#include "backend/CurrentTime.h"
#include "backend/GameStatusChecker.h"
#include "backend/StatusScreens.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/net/ScriptedNetworkReachability.h"
#include "promotions/BingoChestController.h"

namespace backend_test {

// The analytics events recorded while it lives, as "location|description|description2|description3".
struct RecordedEvents {
    RecordedEvents()
        : connection(backend::AWS::OnEventData.Connect([this](const backend::EventData& event) {
              texts.push_back(event.location + "|" + event.eventDescription + "|" +
                              event.eventDescription2.value_or("") + "|" +
                              event.eventDescription3.value_or(""));
          })) {}

    std::vector<std::string> texts;
    platform::Connection connection;
};

// A small main scene for the status components: a world stepped by hand, a scripted network and
// device, the status screens and a backend client whose recorded events are collected. The statics the
// components share start from their initial values.
struct StatusRig {
    StatusRig() {
        ResetStatics();
        platform::GameObject& client = world.CreateObject("AWS");
        client.AddComponent<backend::AWS>();
    }
    ~StatusRig() { ResetStatics(); }
    StatusRig(const StatusRig&) = delete;
    StatusRig& operator=(const StatusRig&) = delete;

    // Creates a component with its settings in place before its Awake runs.
    template <typename T>
    T& Create(const char* name, const std::function<void(T&)>& configure) {
        world.BeginActivationBatch();
        T& component = world.CreateObject(name).AddComponent<T>();
        configure(component);
        world.EndActivationBatch();
        return component;
    }

    static void ResetStatics() {
        // Destroying a world runs no OnDestroy, so pointers to the last world's components go here.
        backend::AWS::Instance = nullptr;
        backend::GameStatusChecker::gameUp = false;
        backend::GameStatusChecker::AwsQualifier.clear();
        backend::GameStatusChecker::EntitiesCompletedEventCap = 0;
        backend::GameStatusChecker::SendAdjustEvents = false;
        backend::GameStatusChecker::UseAdTriggers = false;
        promotions::BingoChestController::PromoInfo.reset();
        backend::CurrentTime::IsDone = false;
    }

    platform::log::Capture log;
    platform::World world;
    platform::net::ScriptedHttpClient http{world.mainThreadQueue()};
    platform::net::ScriptedNetworkReachability network{true};
    StatusScreens screens{world};
    RecordedEvents events;
};

}  // namespace backend_test
