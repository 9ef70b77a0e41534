#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneLoadOperation.h"
#include "platform/engine/Time.h"

namespace platform {

// One running game: the scene's objects, the registry of components, the clocks, the routines and
// the engine systems, stepped one frame at a time. Order of a frame (Step):
//   collect the main-thread queue → clocks → pending scene load → Start pass → fixed steps
//   (FixedUpdate, physics, fixed waits) → deliver what was collected → input → Start pass → Update →
//   tweens → routines → animation → LateUpdate → layout and rendering → end-of-frame routines →
//   scene activation → application pause/focus.
// Destroys requested during a phase are carried out at its end, always before rendering.
class World {
  public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects
    // Creates an active object under `parent` (the scene root when null). No hooks run: it has no
    // components yet.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr,
                             TransformKind kind = TransformKind::Rect);
    // An inactive holder for templates, destroyed with the scene. Objects under it never wake.
    GameObject& templates();

    // Deep copy of `original` (objects, settings, components). The clone's root is named after the
    // original with "(Clone)" and keeps its local values under `parent`. An active clone gets its
    // Awake/OnEnable calls before this returns.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    template <typename T>
    T& Instantiate(const T& componentOfOriginal, GameObject* parent = nullptr) {
        CloneMap map;
        GameObject& clone = InstantiateWithMap(componentOfOriginal.gameObject(), parent, map);
        (void)clone;
        return *map.Map(const_cast<T*>(&componentOfOriginal));
    }

    // Deferred to the end of the current phase.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Gone before the call returns (memory is released at the next flush, so a caller running inside
    // the destroyed object survives its own call).
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Carries out pending destroys now (the frame calls it at the end of each phase).
    void FlushDestroys();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Finds an active root object by name, or a path "Root/Child/Leaf" below it.
    GameObject* Find(std::string_view path) const;
    // Keeps a root object through scene loads.
    void DontDestroyOnLoad(GameObject& object);
    // Every live component of type T on active objects, in creation order.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* component : registry_) {
            if (!component || component->destroyed_) {
                continue;
            }
            if (auto* match = dynamic_cast<T*>(component)) {
                if (includeInactive || match->gameObject().activeInHierarchy()) {
                    return match;
                }
            }
        }
        return nullptr;
    }

    // Scene building: hooks of everything created inside a batch wait for its end, then run as a
    // scene load runs them (pre-order, Awake and OnEnable of each component in turn).
    void BeginActivationBatch() { ++batchDepth_; }
    void EndActivationBatch();

    // ---- scenes
    void RegisterScene(std::string name, SceneBuilder builder);
    // Replaces the scene at the start of the next frame. Unknown names are logged and ignored.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    // Builds a scene at once (start-up and tests).
    void LoadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneBuildIndex() const;

    // ---- frames
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainThreadQueue() { return queue_; }
    // Runs one frame that lasted `realDelta` wall-clock seconds. Does nothing while paused.
    void Step(double realDelta);
    // Test helpers: n frames of `delta` seconds each.
    void RunFrames(int count, double delta);

    // ---- application lifecycle
    // Going to the background: pause(true) then focus(false) at the end of the current frame; frames
    // stop until Resume.
    void RequestPause();
    // Back after `awaySeconds` of wall-clock time: pause(false) then focus(true) before the next frame.
    void Resume(double awaySeconds);
    // Focus alone (an on-screen keyboard), delivered at the end of the frame.
    void RequestFocus(bool hasFocus);
    bool paused() const { return paused_; }
    // Asks the frame loop to stop (the game's quit).
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // OnApplicationQuit to everyone, then the scene is unloaded (OnDisable, OnDestroy).
    void Shutdown();

    // ---- systems
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *system;
        systemsByType_[std::type_index(typeid(T))] = &result;
        systems_.push_back(std::move(system));
        return result;
    }
    template <typename T>
    T* GetSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Every call into a component goes through here, so one failing hook is logged and the frame
    // goes on.
    template <typename Callable>
    void Guard(const Component& component, const char* hook, Callable&& call) {
        try {
            call();
        } catch (const std::exception& error) {
            ReportFailure(component, hook, error.what());
        } catch (...) {
            ReportFailure(component, hook, "unknown error");
        }
    }

    size_t componentCount() const { return liveComponents_; }

    // Changes whenever an object of this world moves to another parent or gains or loses a
    // component, so that lookups up the hierarchy can be kept until then.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  private:
    friend class GameObject;
    friend class Component;

    enum class Phase { Fixed, Update, Late };
    enum class Lifecycle { None, Pause, FocusLost, FocusGained };

    GameObject& InstantiateWithMap(const GameObject& original, GameObject* parent, CloneMap& map);
    std::unique_ptr<GameObject> CloneTree(const GameObject& original, CloneMap& map,
                                          std::vector<Component*>& clonedComponents);
    void Register(Component& component);
    void ComponentAttached(GameObject& object, Component& component);
    void ActiveChanged(GameObject& object);
    void ParentChanged(GameObject& object);
    void RecomputeActive(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    void DeliverActivation(const std::vector<GameObject*>& objects);
    void DeliverDeactivation(const std::vector<GameObject*>& objects);
    void WakeComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void QueueStart(Component& component);
    void RunStarts();
    void RunPhase(Phase phase);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void UnloadScene();
    void BuildScene(const std::string& name);
    void RunPendingSceneLoad();
    void CompleteAsyncLoads();
    void DeliverLifecycle(Lifecycle what);
    void ReportFailure(const Component& component, const char* hook, const char* what);
    void CompactRegistry();
    // Files a registry slot under the phases whose hooks its component has.
    void AddTicking(const Component& component, size_t slot);

    Time time_;
    RoutineScheduler routines_{time_};
    MainThreadQueue queue_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    GameObject* templates_ = nullptr;
    std::vector<Component*> registry_;  // creation order; null where a component was removed
    // Per phase, the registry slots of the components that have its hook, in registry order: a frame
    // visits the few that tick, not every component.
    std::array<std::vector<uint32_t>, 3> ticking_;
    size_t liveComponents_ = 0;
    size_t removedSlots_ = 0;
    int iterating_ = 0;
    uint64_t nextCreationOrder_ = 1;
    uint64_t hierarchyVersion_ = 1;

    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    int batchDepth_ = 0;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
    bool startupLifecycleDelivered_ = false;

    // A system added while the systems are being stepped (from a hook or another system) takes part
    // from the next pass on; the loop reads by index so the vector may grow under it.
    template <typename Fn>
    void ForEachSystem(Fn&& fn) {
        const size_t count = systems_.size();
        for (size_t index = 0; index < count; ++index) {
            fn(*systems_[index]);
        }
    }

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

    std::vector<Lifecycle> pendingLifecycle_;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace platform
