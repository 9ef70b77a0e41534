/*
 * Builds a fresh world, scripted backend, in-memory store and log capture for each test, and
 * clears the backend's static state on both sides of it. A test calls CreateAWS to wire a
 * component to these doubles, then Frames to let it start and to deliver queued answers. The
 * client factory records what it was given, so tests can check how often and for which region a
 * client was built.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backend/AWS.h"
#include "backend/GameSettings.h"
#include "backend/GameStatusChecker.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/storage/PreferenceStore.h"

namespace backend::testing {

constexpr double kFrame = 1.0 / 60.0;

// A world holding one backend client over a scripted backend, the way the main scene holds it.
class AWSFixture : public ::testing::Test {
  protected:
    AWSFixture() { ResetStatics(); }
    ~AWSFixture() override {
        // Members die in reverse order, which would end the stores before world_. Resetting the
        // world first lets the component tear down while the objects behind its raw pointers still
        // exist.
        world_.reset();
        ResetStatics();
    }

    static void ResetStatics() {
        GameStatusChecker::AwsQualifier.clear();
        AWS::userInitChecksComplete = false;
        GameSettings::gameSettings.reset();
        GameSettings::Done = false;
    }

    // The component, set up but not yet started: its Start runs in the next frame.
    AWS& CreateAWS(platform::PreferenceStore& preferences) {
        AWS& aws = world_->CreateObject("AWS").AddComponent<AWS>();
        aws.IdentityPoolId = "eu-west-2:pool";
        aws.lambdaClientFactory = [this](AWS::CredentialsSource credentials, const std::string& region) {
            ++clientsBuilt_;
            credentialsSource_ = std::move(credentials);
            builtForRegion_ = region;
            return backend_;
        };
        aws.preferences = &preferences;
        aws.deviceServices = &device_;
        return aws;
    }
    AWS& CreateAWS() { return CreateAWS(preferences_); }

    void Frames(int count = 1) { world_->RunFrames(count, kFrame); }

    std::unique_ptr<platform::World> world_ = std::make_unique<platform::World>();
    // Needs world_ declared above it, because its queue is read here.
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> backend_ =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world_->mainThreadQueue());
    platform::MemoryPreferenceStore preferences_;
    platform::device::ScriptedDeviceServices device_;
    platform::log::Capture log_;

    int clientsBuilt_ = 0;
    AWS::CredentialsSource credentialsSource_;
    std::string builtForRegion_;
};

}  // namespace backend::testing
