#pragma once

#include <cstdint>

namespace platform {

// The clocks of one world, sampled once per frame. Doubles inside; the game reads floats.
class Time {
  public:
    static constexpr double kDefaultFixedDeltaTime = 0.02;
    static constexpr double kDefaultMaximumDeltaTime = 0.33333334;

    // Game seconds since start, at the start of this frame (fixed time inside FixedUpdate).
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
    // Game seconds of this frame; inside FixedUpdate the fixed step length.
    float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    // Wall-clock seconds since start; keeps running while the app is in the background.
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
    float maximumDeltaTime() const { return static_cast<float>(maximumDeltaTime_); }
    float timeScale() const { return static_cast<float>(requestedTimeScale_); }
    int targetFrameRate() const { return targetFrameRate_; }
    int64_t frameCount() const { return frameCount_; }
    // Fixed steps run since start, counted as each begins. Comparing two readings tells whether a
    // physics step (and its trigger contacts) has happened in between.
    int64_t fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    double timeAsDouble() const { return time_; }
    double deltaTimeAsDouble() const { return deltaTime_; }
    double unscaledDeltaTimeAsDouble() const { return unscaledDeltaTime_; }
    double realDeltaTimeAsDouble() const { return realDelta_; }
    double realtimeAsDouble() const { return realtime_; }
    // The scale in force this frame (a change takes effect from the next frame).
    double effectiveTimeScale() const { return timeScale_; }

    // Negative values are ignored.
    void SetTimeScale(double scale) {
        if (scale >= 0) {
            requestedTimeScale_ = scale;
        }
    }
    void SetFixedDeltaTime(double seconds) {
        if (seconds > 0) {
            fixedDeltaTime_ = seconds;
        }
    }
    void SetMaximumDeltaTime(double seconds) {
        if (seconds > 0) {
            maximumDeltaTime_ = seconds;
        }
    }
    // -1 means the platform default.
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    // The frame rate the loop paces to: the target, or 30 (the phone default) when unset.
    int effectiveFrameRate() const { return targetFrameRate_ > 0 ? targetFrameRate_ : 30; }

    // Frame loop use: starts a frame that took `realDelta` wall-clock seconds since the previous one.
    void BeginFrame(double realDelta) {
        if (realDelta < 0) {
            realDelta = 0;
        }
        ++frameCount_;
        timeScale_ = requestedTimeScale_;
        realDelta_ = realDelta;
        realtime_ += realDelta;
        unscaledDeltaTime_ = realDelta < maximumDeltaTime_ ? realDelta : maximumDeltaTime_;
        deltaTime_ = unscaledDeltaTime_ * timeScale_;
        unscaledTime_ += unscaledDeltaTime_;
        time_ += deltaTime_;
    }
    // Time spent away (paused in the background) counts as real time only.
    void AddBackgroundTime(double seconds) {
        if (seconds > 0) {
            realtime_ += seconds;
        }
    }

    // One step is due while the fixed clock lags game time by a whole step. The tolerance keeps
    // float-sized rounding from dropping a step that is due.
    bool FixedStepDue() const { return fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9; }
    void BeginFixedStep() {
        fixedTime_ += fixedDeltaTime_;
        ++fixedStepCount_;
        inFixedStep_ = true;
    }
    void EndFixedStep() { inFixedStep_ = false; }

  private:
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double realtime_ = 0;
    double realDelta_ = 0;
    double fixedTime_ = 0;
    double fixedDeltaTime_ = kDefaultFixedDeltaTime;
    double maximumDeltaTime_ = kDefaultMaximumDeltaTime;
    double timeScale_ = 1;
    double requestedTimeScale_ = 1;
    int targetFrameRate_ = -1;
    int64_t frameCount_ = 0;
    int64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace platform
