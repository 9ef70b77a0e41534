#pragma once

#include <utility>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/engine/EngineSystem.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace platform::ui {

// Applies layout groups in the layout phase, after LateUpdate and before rendering. Groups nested
// directly in groups form one chain that is rebuilt together: sizes are gathered from the innermost
// group outwards, then placed from the outermost inwards, width first, then height. A chain is
// rebuilt when it was marked or when anything it reads (settings, its rectangle, its children, their
// sizes and layout elements) differs from its last rebuild; moving a child by hand alone does not
// undo the move until the next rebuild.
class LayoutSystem : public EngineSystem {
  public:
    static LayoutSystem& Of(World& world);

    // Groups and elements register themselves while they are enabled on active objects.
    void Add(LayoutGroup& group);
    void Remove(LayoutGroup& group);
    void Add(LayoutElement& element);
    void Remove(LayoutElement& element);

    void Layout(World& world) override;

    // Rebuilds every group in the subtree now, whether or not anything changed.
    static void ForceRebuildLayoutImmediate(GameObject& root);

  private:
    // The registered groups and elements by object, sorted, so that the check that runs every frame
    // finds them without looking through every object's components.
    class Index {
      public:
        void Build(const std::vector<Ref<LayoutGroup>>& groups,
                   const std::vector<Ref<LayoutElement>>& elements);
        LayoutGroup* GroupOn(const GameObject& object) const;
        bool Ignores(const GameObject& object) const;
        template <typename Visitor>
        void ForEachElementOn(const GameObject& object, Visitor&& visit) const;

      private:
        std::vector<std::pair<const GameObject*, LayoutGroup*>> groups_;
        std::vector<std::pair<const GameObject*, const LayoutElement*>> elements_;
    };

    void TakeSnapshot(const std::vector<LayoutGroup*>& chain, LayoutGroup::Snapshot& snapshot) const;
    std::vector<LayoutGroup*> IndexedChain(LayoutGroup& root) const;
    static std::vector<LayoutGroup*> Chain(LayoutGroup& root);
    static void Rebuild(const std::vector<LayoutGroup*>& chain);

    std::vector<Ref<LayoutGroup>> groups_;
    std::vector<Ref<LayoutElement>> elements_;
    Index index_;
    LayoutGroup::Snapshot scratch_;  // reused: the comparison runs every frame
};

}  // namespace platform::ui
