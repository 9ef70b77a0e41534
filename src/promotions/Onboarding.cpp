#include "promotions/Onboarding.h"

#include "backend/AWS.h"
#include "platform/engine/World.h"

namespace promotions {

void Onboarding::Awake() {
    if (_closeButton) {
        _closeButton->onClick.AddListener(*this, [this] { CloseHelp(); });
    }
    if (_skipButton) {
        _skipButton->onClick.AddListener(*this, [this] { Skip(); });
    }
    Record("OnBoarding_Started");
}

void Onboarding::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_screen1);
    map.Remap(_screen2);
    map.Remap(_iosOverrideScreen1);
    map.Remap(_iosOverrideScreen2);
    map.Remap(_closeButton);
    map.Remap(_skipButton);
}

void Onboarding::Skip() {
    if (Close()) {
        Record("OnBoarding_Skipped");
    }
}

void Onboarding::CloseHelp() {
    if (Close()) {
        Record("OnBoarding_Finished");
    }
}

bool Onboarding::Close() {
    if (closing_) {
        return false;
    }
    closing_ = true;
    if (OnClose) {
        OnClose();
    }
    world().Destroy(gameObject());
    return true;
}

void Onboarding::Record(const char* description) const {
    if (backend::AWS* aws = backend::AWS::Instance) {
        aws->RecordEvent("OnBoarding", description);
    }
}

}  // namespace promotions
