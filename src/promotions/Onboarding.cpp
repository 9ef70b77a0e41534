/*
 * Runs a walkthrough of up to two pages and records its start and how it ended. Awake wires the
 * buttons and shows the first page; skipping and finishing both go through Close, which lets just
 * one of them take effect.
 */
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
    if (_nextButton) {
        _nextButton->onClick.AddListener(*this, [this] { Next(); });
    }
    ShowPage(1);
    Record("OnBoarding_Started");
}

void Onboarding::Next() {
    ShowPage(2);
}

void Onboarding::ShowPage(int page) {
    // A walkthrough of one page finishes on it.
    if (!_screen2) {
        // The buttons are left as they were created, so a one-page walkthrough does not lose its
        // close button.
        return;
    }
    if (_screen1) {
        _screen1->SetActive(page == 1);
    }
    _screen2->SetActive(page == 2);
    if (_closeButton) {
        _closeButton->gameObject().SetActive(page == 2);
    }
    if (_skipButton) {
        _skipButton->gameObject().SetActive(page == 1);
    }
}

void Onboarding::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_screen1);
    map.Remap(_screen2);
    map.Remap(_iosOverrideScreen1);
    map.Remap(_iosOverrideScreen2);
    map.Remap(_nextButton);
    map.Remap(_closeButton);
    map.Remap(_skipButton);
}

void Onboarding::Skip() {
    // The event depends on Close succeeding: a skip and a finish tapped together record only the
    // first.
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
    // Set before OnClose runs, so a callback that leads back here gets false instead of running
    // itself again.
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
