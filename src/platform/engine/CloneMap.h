#pragma once

#include <unordered_map>

#include "platform/engine/EngineObject.h"

namespace platform {

// Original-to-clone pairs of one instantiate. References that point into the cloned subtree are moved
// to the clone; references to anything outside it stay as they are.
class CloneMap {
  public:
    void Add(const EngineObject& original, EngineObject& clone) { pairs_[&original] = &clone; }

    template <typename T>
    T* Map(T* original) const {
        if (!original) {
            return nullptr;
        }
        auto it = pairs_.find(original);
        return it == pairs_.end() ? original : static_cast<T*>(it->second);
    }
    template <typename T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.get()));
    }
    template <typename T>
    void Remap(Ref<T>& reference) const {
        reference = Map(reference);
    }

  private:
    std::unordered_map<const EngineObject*, EngineObject*> pairs_;
};

}  // namespace platform
