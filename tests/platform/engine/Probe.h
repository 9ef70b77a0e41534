/*
 * Provides a component that writes down the hooks it receives, and a filter that narrows such a
 * journal to the entries a test cares about. Probes that share one journal leave their entries in
 * the order in which the world called them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/World.h"

namespace platform::testing {

// Records every hook it receives as "label.Hook", so an order is one assertion.
class Probe : public Behaviour<Probe> {
  public:
    Probe(std::vector<std::string>& journal, std::string label)
        : journal_(&journal), label_(std::move(label)) {}

    std::string label() const { return label_; }
    void SetLabel(std::string label) { label_ = std::move(label); }

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

  private:
    void Note(const char* hook) { journal_->push_back(label_ + "." + hook); }

    // Not owned. An instantiated clone writes to the same journal under the same label until
    // SetLabel changes it.
    std::vector<std::string>* journal_;
    std::string label_;
};

// Keeps only the entries of the given hooks (or exactly the given texts), in order.
inline std::vector<std::string> Only(const std::vector<std::string>& journal,
                                     std::initializer_list<const char*> hooks) {
    std::vector<std::string> result;
    for (const auto& entry : journal) {
        for (const char* hook : hooks) {
            // The dot makes the hook match as a whole: "Update" finds "A.Update" but not
            // "A.LateUpdate". The plain comparison is for entries without a label, such as "first
            // part". A hook listed twice would add its entries twice.
            if (entry == hook || entry.ends_with(std::string(".") + hook)) {
                result.push_back(entry);
            }
        }
    }
    return result;
}

}  // namespace platform::testing
