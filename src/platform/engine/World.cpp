/*
 * Drives a tree of game objects and their components through creation, activation, per-frame hooks
 * and destruction. Ownership runs from the root list down through each object's children, while a
 * flat registry in creation order, with per-phase lists of slot numbers, decides which components
 * a phase visits. Activity changes first settle the flags of a whole subtree and only then call
 * hooks, and since a hook may destroy or deactivate anything, the walks hold weak references and
 * check again before each call. Destruction is queued, carried out at flush points between phases,
 * and parks the memory in graveyards until a flush ends. Step ties these parts together in a fixed
 * order, and scene changes reuse the same destroy and activation paths.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace platform {

namespace {
// Pre-order: parent before children, siblings in index order.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (const auto& child : object.children()) {
        CollectSubtree(*child, out);
    }
}

// Returns a snapshot of raw pointers, so a hook that adds or removes components cannot invalidate
// the caller's loop. The pointers don't keep anything alive; callers that run hooks pair them with
// Ref to notice a component that has gone.
std::vector<Component*> ComponentsOf(const GameObject& object) {
    std::vector<Component*> result;
    result.reserve(object.components().size());
    for (const auto& component : object.components()) {
        result.push_back(component.get());
    }
    return result;
}
}  // namespace

World::World() = default;

World::~World() {
    // Tear down without hooks' surprises: systems first learn that the objects go away.
    ForEachSystem([&](EngineSystem& system) { system.SceneUnloading(*this); });
    // Routines stop before the objects they belong to are freed. No OnDisable or OnDestroy is
    // delivered from here; those calls come from Shutdown or a scene unload.
    routines_.StopAll();
    roots_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, GameObject* parent, TransformKind kind) {
    auto object = std::make_unique<GameObject>(*this, std::move(name), kind);
    // The reference stays valid after the unique_ptr is moved into a list, because only the
    // pointer moves and not the object.
    GameObject& created = *object;
    created.parent_ = parent;
    created.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return created;
}

// Built on first use and again after the holder is destroyed, since DestroyObjectNow resets
// templates_. A template keeps its own activeSelf_, which CloneTree copies, so a clone placed
// under an active parent can wake although the template never did.
GameObject& World::templates() {
    if (!templates_) {
        templates_ = &CreateObject("Templates");
        templates_->SetActive(false);
    }
    return *templates_;
}

// For "A/B/C" the root name is "A" and the root is asked for "B/C". Without a slash the whole path
// is the root name. Several roots may share a name: if the first lacks the rest of the path, the
// search goes on with the next one.
GameObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() == rootName && root->activeInHierarchy()) {
            if (slash == std::string_view::npos) {
                return root.get();
            }
            if (GameObject* found = root->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

// Only sets a flag that UnloadScene reads for roots. Children need none, as they stay with the
// root that owns them.
void World::DontDestroyOnLoad(GameObject& object) {
    if (object.parent()) {
        log::Warning("DontDestroyOnLoad only works for root objects; {} has a parent", object.name());
        return;
    }
    object.keepOnLoad_ = true;
}

// Gives the component its place in the registry. The registry only grows at the end and compaction
// keeps its order, so slot order is creation order throughout. The hook mask must be stored before
// AddTicking, which reads it.
void World::Register(Component& component) {
    component.creationOrder_ = nextCreationOrder_++;
    component.registryIndex_ = registry_.size();
    component.hooks_ = component.Hooks();
    AddTicking(component, registry_.size());
    registry_.push_back(&component);
    ++liveComponents_;
}

void World::AddTicking(const Component& component, size_t slot) {
    // The order must match the Phase enum, because RunPhase uses the enum value as the index into
    // ticking_. A component in slot 7 with Update and LateUpdate hooks, for example, adds 7 to
    // lists 1 and 2.
    constexpr std::array<uint8_t, 3> kPhaseHooks{Component::kFixedUpdate, Component::kUpdate,
                                                 Component::kLateUpdate};
    for (size_t phase = 0; phase < kPhaseHooks.size(); ++phase) {
        if (component.hooks_ & kPhaseHooks[phase]) {
            ticking_[phase].push_back(static_cast<uint32_t>(slot));
        }
    }
}

// A component on an inactive object, or one added inside a batch, is only registered here. Its
// Awake then comes from DeliverActivation, when the object becomes active or the outermost batch
// ends.
void World::ComponentAttached(GameObject& object, Component& component) {
    Register(component);
    if (object.activeInHierarchy_ && batchDepth_ == 0) {
        WakeComponent(component);
    }
}

// ---------------------------------------------------------------- activation

void World::RecomputeActive(GameObject& object, bool parentActive, std::vector<GameObject*>& changed) {
    bool active = parentActive && object.activeSelf_;
    if (active != object.activeInHierarchy_) {
        object.activeInHierarchy_ = active;
        changed.push_back(&object);
    }
    for (const auto& child : object.children_) {
        RecomputeActive(*child, active, changed);
    }
}

void World::ActiveChanged(GameObject& object) {
    ParentChanged(object);
}

void World::ParentChanged(GameObject& object) {
    bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    std::vector<GameObject*> changed;
    RecomputeActive(object, parentActive, changed);
    if (changed.empty() || batchDepth_ > 0) {
        return;
    }
    // A subtree flips in one direction at a time, since children follow their parent's value, so
    // the first entry tells which way all of them went.
    if (changed.front()->activeInHierarchy_) {
        DeliverActivation(changed);
    } else {
        DeliverDeactivation(changed);
    }
}

void World::DeliverActivation(const std::vector<GameObject*>& objects) {
    // Weak references are taken before the first hook runs, because a raw pointer in the list
    // could dangle once a hook destroys an object further on.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (const Ref<GameObject>& ref : refs) {
        GameObject* object = ref.get();
        // A hook earlier in the walk may have deactivated or destroyed this one.
        if (!object || !object->activeInHierarchy_) {
            continue;
        }
        std::vector<Ref<Component>> components;
        for (Component* component : ComponentsOf(*object)) {
            components.emplace_back(component);
        }
        for (const Ref<Component>& component : components) {
            // Checked for each component, so when an Awake deactivates its own object, the
            // components after it are left for the next activation.
            if (component && object->activeInHierarchy_) {
                WakeComponent(*component);
            }
        }
    }
}

// Can be called repeatedly on the same component: awoken_ limits Awake to once in a lifetime, and
// enableDelivered_ limits OnEnable to once per enabled period. A disabled component on an active
// object still gets Awake, but no OnEnable until it is enabled.
void World::WakeComponent(Component& component) {
    if (component.destroyed_) {
        return;
    }
    if (!component.awoken_) {
        // Set before the call, so an Awake that toggles its own object does not enter Awake a
        // second time.
        component.awoken_ = true;
        Guard(component, "Awake", [&] { component.Awake(); });
        if (!component.IsAlive() || !component.owner_->activeInHierarchy_) {
            return;
        }
    }
    if (component.enabled_ && !component.enableDelivered_) {
        EnableComponent(component);
    }
}

void World::EnableComponent(Component& component) {
    // Set before the hook, so a component that disables itself inside OnEnable still gets the
    // matching OnDisable.
    component.enableDelivered_ = true;
    Guard(component, "OnEnable", [&] { component.OnEnable(); });
    // Start is queued only until it has run once; later enables deliver OnEnable alone.
    if (component.IsAlive() && !component.started_) {
        QueueStart(component);
    }
}

// Pairs each OnDisable with an earlier OnEnable: a component that was never enabled gets none, and
// clearing the flag before the hook keeps a nested disable from repeating it.
void World::DisableComponent(Component& component) {
    if (!component.enableDelivered_) {
        return;
    }
    component.enableDelivered_ = false;
    Guard(component, "OnDisable", [&] { component.OnDisable(); });
}

// Leaves enabled_ untouched, which is how WakeComponent knows to send OnEnable again when the
// object comes back.
void World::DeliverDeactivation(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (const Ref<GameObject>& ref : refs) {
        GameObject* object = ref.get();
        if (!object || object->activeInHierarchy_) {
            continue;
        }
        for (Component* raw : ComponentsOf(*object)) {
            Ref<Component> component(raw);
            // Routines end with their object's activity, and never resume.
            routines_.StopAllOf(raw);
            if (component) {
                DisableComponent(*component);
            }
        }
    }
}

void World::EndActivationBatch() {
    // Batches nest: with depth 2 the first call only lowers it to 1, and the second reaches 0 and
    // delivers. A call without an open batch does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) {
        return;
    }
    std::vector<GameObject*> all;
    // Walks every root, including those from before the batch. Components already awake and
    // enabled pass through WakeComponent without another call.
    for (const auto& root : roots_) {
        CollectSubtree(*root, all);
    }
    std::erase_if(all, [](GameObject* object) { return !object->activeInHierarchy_; });
    DeliverActivation(all);
}

// ---------------------------------------------------------------- Start and per-frame phases

void World::QueueStart(Component& component) {
    // Disabling and enabling a component again before the Start pass must not queue it twice.
    if (component.startQueued_ || component.started_) {
        return;
    }
    component.startQueued_ = true;
    startQueue_.emplace_back(&component);
}

void World::RunStarts() {
    // Components that wake during a Start pass also start in it, before any Update of theirs.
    while (!startQueue_.empty()) {
        // The queue is moved out because a Start may wake further components, which append to
        // startQueue_ and are handled by the next turn of the outer loop.
        std::vector<Ref<Component>> batch = std::move(startQueue_);
        startQueue_.clear();
        // Components destroyed since they were queued may already be freed: drop them before sorting.
        std::erase_if(batch, [](const Ref<Component>& ref) { return !ref; });
        // The queue is in enabling order, but Start runs in creation order within a batch: if
        // component 5 was enabled before component 3, component 3 still starts first.
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            return a.GetUnchecked()->creationOrder_ < b.GetUnchecked()->creationOrder_;
        });
        for (const Ref<Component>& ref : batch) {
            Component* component = ref.get();
            if (!component) {
                continue;
            }
            component->startQueued_ = false;
            if (component->started_ || component->destroyed_ || !component->enabled_ ||
                !component->owner_->activeInHierarchy_) {
                continue;  // queued again when it is next enabled
            }
            // Set before the call, so a Start that throws is logged and not retried, and the
            // component goes on to receive its frame hooks.
            component->started_ = true;
            Guard(*component, "Start", [&] { component->Start(); });
        }
    }
}

void World::RunPhase(Phase phase) {
    // While this is above zero CompactRegistry does nothing, so the slot numbers read below keep
    // their meaning even if a hook triggers a flush.
    ++iterating_;
    const std::vector<uint32_t>& slots = ticking_[static_cast<size_t>(phase)];
    // Components that join during the pass wait for the next one.
    const size_t count = slots.size();
    for (size_t i = 0; i < count; ++i) {
        // The slot is null once its component has been destroyed; its number stays in ticking_
        // until the next compaction.
        Component* component = registry_[slots[i]];
        if (!component || !component->started_ || !component->enabled_ || component->destroyed_ ||
            !component->owner_->activeInHierarchy_) {
            continue;
        }
        switch (phase) {
            case Phase::Fixed:
                Guard(*component, "FixedUpdate", [&] { component->FixedUpdate(); });
                break;
            case Phase::Update:
                Guard(*component, "Update", [&] { component->Update(); });
                break;
            case Phase::Late:
                Guard(*component, "LateUpdate", [&] { component->LateUpdate(); });
                break;
        }
    }
    --iterating_;
}

void World::ReportFailure(const Component& component, const char* hook, const char* what) {
    log::Error("{} of {} failed: {}", hook, component.owner_ ? component.owner_->name() : "?", what);
}

// ---------------------------------------------------------------- instantiate

std::unique_ptr<GameObject> World::CloneTree(const GameObject& original, CloneMap& map,
                                             std::vector<Component*>& clonedComponents) {
    TransformKind kind = original.transform().AsRect() ? TransformKind::Rect : TransformKind::Plain;
    auto clone = std::make_unique<GameObject>(*this, original.name(), kind);
    clone->tag_ = original.tag_;
    clone->activeSelf_ = original.activeSelf_;
    clone->transform_->CopyFrom(original.transform());
    map.Add(original, *clone);
    for (const auto& component : original.components_) {
        std::unique_ptr<Component> copy = component->Clone();
        copy->owner_ = clone.get();
        map.Add(*component, *copy);
        clonedComponents.push_back(copy.get());
        clone->components_.push_back(std::move(copy));
    }
    for (const auto& child : original.children_) {
        auto childClone = CloneTree(*child, map, clonedComponents);
        childClone->parent_ = clone.get();
        clone->children_.push_back(std::move(childClone));
    }
    return clone;
}

GameObject& World::InstantiateWithMap(const GameObject& original, GameObject* parent, CloneMap& map) {
    std::vector<Component*> clonedComponents;
    std::unique_ptr<GameObject> clone = CloneTree(original, map, clonedComponents);
    clone->name_ += "(Clone)";
    // Components are registered in tree order, so among the clones a parent's components also
    // start and update before those of its children.
    for (Component* component : clonedComponents) {
        Register(*component);
    }
    // References are remapped after the whole tree is copied, since a component may point at one
    // cloned later, and before activation, so that Awake already sees the clone's own objects.
    for (Component* component : clonedComponents) {
        Guard(*component, "RemapReferences", [&] { component->RemapReferences(map); });
    }
    GameObject& result = *clone;
    result.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(clone));
    } else {
        roots_.push_back(std::move(clone));
    }
    std::vector<GameObject*> changed;
    // The tree is already attached here, so hooks can look up the parent. Under an inactive parent
    // no hook runs, and inside a batch the hooks wait for its end.
    RecomputeActive(result, parent ? parent->activeInHierarchy_ : true, changed);
    if (!changed.empty() && batchDepth_ == 0) {
        DeliverActivation(changed);
    }
    return result;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    return InstantiateWithMap(original, parent, map);
}

// ---------------------------------------------------------------- destroy

void World::Destroy(GameObject& object) {
    // The flag keeps a repeated request from queuing the object twice. The queue holds weak
    // references, so an object destroyed immediately in the meantime is skipped at the flush.
    if (object.destroyPending_) {
        return;
    }
    object.destroyPending_ = true;
    pendingObjectDestroys_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyPending_ || component.destroyed_) {
        return;
    }
    component.destroyPending_ = true;
    pendingComponentDestroys_.emplace_back(&component);
}

void World::DestroyImmediate(GameObject& object) {
    DestroyObjectNow(object);
}

void World::DestroyImmediate(Component& component) {
    DestroyComponentNow(component);
}

// Takes ownership out of the parent's list or the root list, keeping the order of the remaining
// siblings. Returns null when the object is not in the list.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<GameObject>& entry) { return entry.get() == &object; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> detached = std::move(*it);
    siblings.erase(it);
    return detached;
}

// Works in three passes: OnDisable over the whole subtree, then OnDestroy over it, then
// unregistering and marking dead. No OnDestroy of this call therefore runs while a component
// further down still waits for its OnDisable. Everything is still in the tree during the hooks, so
// they can reach their neighbours.
void World::DestroyObjectNow(GameObject& object) {
    if (!object.IsAlive()) {
        return;
    }
    Ref<GameObject> target(&object);
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());

    // OnDisable for everything that was enabled, then OnDestroy for everything that woke.
    for (const Ref<GameObject>& ref : refs) {
        if (!ref) {
            continue;
        }
        for (Component* component : ComponentsOf(*ref)) {
            routines_.StopAllOf(component);
            Ref<Component> alive(component);
            if (alive) {
                DisableComponent(*component);
            }
        }
    }
    for (const Ref<GameObject>& ref : refs) {
        if (!ref) {
            continue;
        }
        for (Component* component : ComponentsOf(*ref)) {
            Ref<Component> alive(component);
            if (!alive || component->destroyed_) {
                continue;
            }
            // Set before OnDestroy, so a hook that destroys the same component again returns early
            // instead of repeating the call.
            component->destroyed_ = true;
            // Stopped a second time because an OnDisable in the first pass may have started new
            // routines.
            routines_.StopAllOf(component);
            if (component->awoken_) {
                Guard(*component, "OnDestroy", [&] { component->OnDestroy(); });
            }
        }
    }
    if (!target) {
        return;  // a hook destroyed it first
    }
    // The subtree may have changed inside the hooks; what is below the object now goes with it.
    subtree.clear();
    CollectSubtree(object, subtree);
    for (GameObject* dead : subtree) {
        for (const auto& component : dead->components_) {
            component->destroyed_ = true;
            routines_.StopAllOf(component.get());
            // The slot is cleared only if it still holds this component, so a component already
            // removed by a nested destroy does not change the counters twice.
            if (component->registryIndex_ < registry_.size() &&
                registry_[component->registryIndex_] == component.get()) {
                registry_[component->registryIndex_] = nullptr;
                ++removedSlots_;
                --liveComponents_;
            }
            component->MarkDead();
        }
        dead->activeInHierarchy_ = false;
        dead->MarkDead();
    }
    if (&object == templates_) {
        templates_ = nullptr;
    }
    // Moving the top object is enough, since it owns everything below it.
    if (std::unique_ptr<GameObject> detached = Detach(object)) {
        graveyard_.push_back(std::move(detached));
    }
    ++hierarchyVersion_;
}

// The single-component version of the same sequence: stop routines, OnDisable, OnDestroy if it
// ever woke, unregister, and park the memory. The weak reference is tested after each hook,
// because the hook may already have finished the destruction.
void World::DestroyComponentNow(Component& component) {
    if (!component.IsAlive() || component.destroyed_) {
        return;
    }
    Ref<Component> target(&component);
    routines_.StopAllOf(&component);
    DisableComponent(component);
    if (!target) {
        return;
    }
    component.destroyed_ = true;
    if (component.awoken_) {
        Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    if (!target) {
        return;
    }
    // Ends routines that OnDisable or OnDestroy started, before the component is marked dead.
    routines_.StopAllOf(&component);
    if (component.registryIndex_ < registry_.size() && registry_[component.registryIndex_] == &component) {
        registry_[component.registryIndex_] = nullptr;
        ++removedSlots_;
        --liveComponents_;
    }
    component.MarkDead();
    auto& list = component.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& entry) {
        return entry.get() == &component;
    });
    if (it != list.end()) {
        componentGraveyard_.push_back(std::move(*it));
        list.erase(it);
        ++hierarchyVersion_;
    }
}

void World::FlushDestroys() {
    // Repeats until both queues are empty, because an OnDestroy may request more destroys. Each
    // queue is moved out first, so those requests go to the next turn and not into the list being
    // walked.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<Component>> components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (const Ref<Component>& component : components) {
            if (component) {
                DestroyComponentNow(*component);
            }
        }
        std::vector<Ref<GameObject>> objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (const Ref<GameObject>& object : objects) {
            if (object) {
                DestroyObjectNow(*object);
            }
        }
    }
    // Nothing of the flushed objects is on the stack any more.
    graveyard_.clear();
    componentGraveyard_.clear();
    CompactRegistry();
}

void World::CompactRegistry() {
    // Compacts only when at least 64 slots are empty and they make up a quarter of the registry or
    // more, so the cost of rebuilding is spread over many removals. With 64 removed, a registry of
    // 256 slots is compacted and one of 257 is not.
    if (iterating_ > 0 || removedSlots_ < 64 || removedSlots_ * 4 < registry_.size()) {
        return;
    }
    size_t kept = 0;
    // Slot numbers shift below, so the phase lists are emptied and rebuilt together with the
    // registry.
    for (auto& slots : ticking_) {
        slots.clear();
    }
    for (size_t i = 0; i < registry_.size(); ++i) {
        if (Component* component = registry_[i]) {
            component->registryIndex_ = kept;
            // Writing in place works because kept never runs ahead of i. From [A, null, C], C
            // moves from slot 2 to slot 1 and the order stays the same.
            registry_[kept] = component;
            AddTicking(*component, kept);
            ++kept;
        }
    }
    registry_.resize(kept);
    removedSlots_ = 0;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& scene : scenes_) {
        if (scene.name == name) {
            scene.builder = std::move(builder);
            return;
        }
    }
    scenes_.push_back({std::move(name), std::move(builder)});
}

void World::LoadScene(std::string_view name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneEntry& scene) { return scene.name == name; });
    if (it == scenes_.end()) {
        log::Error("Scene '{}' is not registered", name);
        return;
    }
    // There is one pending name: a later request before the next frame replaces this one, while a
    // failed request leaves it as it was.
    pendingScene_ = it->name;
}

void World::LoadScene(int buildIndex) {
    // The negative test comes first, as the cast to size_t would turn -1 into a huge number.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes_.size()) {
        log::Error("Scene index {} is out of range (0..{})", buildIndex,
                   static_cast<int>(scenes_.size()) - 1);
        return;
    }
    pendingScene_ = scenes_[static_cast<size_t>(buildIndex)].name;
}

// Returns the same number that LoadScene takes as a build index, or -1 when no registered scene
// has the active name.
int World::activeSceneBuildIndex() const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == activeScene_) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string_view name) {
    auto operation = std::make_shared<SceneLoadOperation>(std::string(name));
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneEntry& scene) { return scene.name == name; });
    if (it == scenes_.end()) {
        log::Error("Scene '{}' is not registered", name);
        // An unknown scene gives an operation that is already done, so the caller never gets null
        // and code waiting for completion does not wait forever.
        operation->done_ = true;
        return operation;
    }
    asyncLoads_.push_back(operation);
    return operation;
}

void World::LoadSceneNow(std::string_view name) {
    // The name is looked up before unloading, so an unknown scene leaves the current one in place.
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneEntry& scene) { return scene.name == name; });
    if (it == scenes_.end()) {
        log::Error("Scene '{}' is not registered", name);
        return;
    }
    UnloadScene();
    BuildScene(it->name);
}

// Systems hear of the unload while the objects still exist. Roots marked to be kept stay; the rest
// are destroyed through weak references, since one root's OnDestroy may take another root with it.
// The final flush also carries out destroys those hooks requested and frees the memory before a
// new scene is built.
void World::UnloadScene() {
    ForEachSystem([&](EngineSystem& system) { system.SceneUnloading(*this); });
    std::vector<Ref<GameObject>> doomed;
    for (const auto& root : roots_) {
        if (!root->keepOnLoad_) {
            doomed.emplace_back(root.get());
        }
    }
    for (const Ref<GameObject>& root : doomed) {
        if (root) {
            DestroyObjectNow(*root);
        }
    }
    startQueue_.clear();
    FlushDestroys();
}

void World::BuildScene(const std::string& name) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneEntry& scene) { return scene.name == name; });
    if (it == scenes_.end()) {
        return;
    }
    activeScene_ = name;
    // Runs a copy, because a builder that registers scenes could move or replace the stored
    // function while it is executing.
    SceneBuilder builder = it->builder;
    // The batch lets the builder wire up all objects before any Awake runs. A std::exception from
    // it is logged, and the active objects made up to that point are still woken.
    BeginActivationBatch();
    try {
        builder(*this);
    } catch (const std::exception& error) {
        log::Error("Building scene '{}' failed: {}", name, error.what());
    }
    EndActivationBatch();
    if (!startupLifecycleDelivered_) {
        // The first scene's components learn at once that the app runs in the foreground.
        startupLifecycleDelivered_ = true;
        DeliverLifecycle(Lifecycle::None);
    }
}

void World::RunPendingSceneLoad() {
    if (pendingScene_.empty()) {
        return;
    }
    std::string name = std::move(pendingScene_);
    // A moved-from string may keep its text, so it is cleared explicitly. Doing so before the
    // build means a LoadScene call from the new scene's hooks is kept for the next frame.
    pendingScene_.clear();
    UnloadScene();
    BuildScene(name);
}

void World::CompleteAsyncLoads() {
    if (asyncLoads_.empty()) {
        return;
    }
    // Iterates over a copy, because activation erases from asyncLoads_ and the new scene's hooks
    // may add to it.
    std::vector<std::shared_ptr<SceneLoadOperation>> loads = asyncLoads_;
    for (auto& operation : loads) {
        if (!operation->loaded_) {
            // The scene is code: "loading" it takes one frame.
            operation->loaded_ = true;
            operation->progress_ = 0.9f;
            continue;
        }
        // A load requested during frame N reaches 0.9 at the end of N and can activate at the end
        // of N+1 at the earliest. One that is not allowed to activate stays listed at 0.9 and does
        // not hold up those behind it.
        if (operation->allowActivation_) {
            std::erase(asyncLoads_, operation);
            UnloadScene();
            BuildScene(operation->sceneName_);
            operation->progress_ = 1.0f;
            operation->done_ = true;
            return;  // one scene replaces the old one per frame
        }
    }
}

// ---------------------------------------------------------------- frames

void World::Step(double realDelta) {
    if (paused_ || shutDown_) {
        return;
    }
    // Answers that arrive after this point wait for the next frame, even if they come back before
    // the queue is delivered below: a request sent in this frame's Start pass is never answered in it.
    queue_.Collect();
    time_.BeginFrame(realDelta);
    // Destroys requested between frames belong to the frame before.
    FlushDestroys();
    RunPendingSceneLoad();
    // Gives objects of a scene built just above their Start before the first FixedUpdate.
    RunStarts();

    // Runs as often as the clock says steps are due, which may be zero or several times in one
    // frame. Each step flushes its own destroys, so the next step no longer sees those objects.
    while (time_.FixedStepDue()) {
        time_.BeginFixedStep();
        routines_.BeginFixedStep();
        RunPhase(Phase::Fixed);
        ForEachSystem([&](EngineSystem& system) { system.FixedStep(*this); });
        routines_.RunPass(RoutinePass::Fixed);
        time_.EndFixedStep();
        FlushDestroys();
    }

    queue_.DeliverCollected();
    ForEachSystem([&](EngineSystem& system) { system.Input(*this); });
    // Catches components woken by the fixed steps, the delivered answers or input, so that they
    // start before this frame's Update.
    RunStarts();
    RunPhase(Phase::Update);
    ForEachSystem([&](EngineSystem& system) { system.Tweens(*this); });
    routines_.RunPass(RoutinePass::Frame);
    FlushDestroys();
    ForEachSystem([&](EngineSystem& system) { system.Animate(*this); });
    RunPhase(Phase::Late);
    FlushDestroys();
    ForEachSystem([&](EngineSystem& system) { system.Layout(*this); });
    ForEachSystem([&](EngineSystem& system) { system.Render(*this); });
    routines_.RunPass(RoutinePass::EndOfFrame);
    FlushDestroys();
    // Scenes are swapped after rendering and the last flush, so no phase of this frame sees half
    // of each scene.
    CompleteAsyncLoads();

    // Moved out first, so a pause or focus request made inside one of these hooks waits for the
    // next frame that runs.
    std::vector<Lifecycle> lifecycle = std::move(pendingLifecycle_);
    pendingLifecycle_.clear();
    for (Lifecycle what : lifecycle) {
        DeliverLifecycle(what);
    }
}

void World::RunFrames(int count, double delta) {
    for (int i = 0; i < count; ++i) {
        Step(delta);
    }
}

// ---------------------------------------------------------------- application lifecycle

void World::RequestPause() {
    pendingLifecycle_.push_back(Lifecycle::Pause);
}

void World::RequestFocus(bool hasFocus) {
    pendingLifecycle_.push_back(hasFocus ? Lifecycle::FocusGained : Lifecycle::FocusLost);
}

void World::Resume(double awaySeconds) {
    if (!paused_) {
        return;
    }
    // Running state and background time are both updated before the hooks, so
    // OnApplicationPause(false) already sees a resumed world.
    paused_ = false;
    time_.AddBackgroundTime(awaySeconds);
    DeliverLifecycle(Lifecycle::None);
}

void World::DeliverLifecycle(Lifecycle what) {
    // Delivered to enabled components on active objects, in creation order.
    auto deliver = [this](auto&& call, const char* hook) {
        // Blocks compaction during the pass, as in RunPhase. The count is fixed at the start, so
        // components registered by a hook are not visited in this pass.
        ++iterating_;
        const size_t count = registry_.size();
        for (size_t i = 0; i < count; ++i) {
            Component* component = registry_[i];
            // enableDelivered_ stands for enabled and active at once: it is set when OnEnable is
            // sent and cleared when OnDisable is.
            if (component && component->enableDelivered_ && !component->destroyed_) {
                Guard(*component, hook, [&] { call(*component); });
            }
        }
        --iterating_;
    };
    switch (what) {
        case Lifecycle::None:  // start-up and return from the background
            deliver([](Component& c) { c.OnApplicationPause(false); }, "OnApplicationPause");
            deliver([](Component& c) { c.OnApplicationFocus(true); }, "OnApplicationFocus");
            break;
        case Lifecycle::Pause:
            deliver([](Component& c) { c.OnApplicationPause(true); }, "OnApplicationPause");
            deliver([](Component& c) { c.OnApplicationFocus(false); }, "OnApplicationFocus");
            // Set after both passes, so Step returns early from the next frame on, while other
            // requests queued in this frame are still delivered.
            paused_ = true;
            break;
        case Lifecycle::FocusLost:
            deliver([](Component& c) { c.OnApplicationFocus(false); }, "OnApplicationFocus");
            break;
        case Lifecycle::FocusGained:
            deliver([](Component& c) { c.OnApplicationFocus(true); }, "OnApplicationFocus");
            break;
    }
}

// Quit hooks run first, while all objects still exist. A second call after completion does
// nothing, and Step no longer runs frames.
void World::Shutdown() {
    if (shutDown_) {
        return;
    }
    ++iterating_;
    const size_t count = registry_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = registry_[i];
        if (component && component->enableDelivered_ && !component->destroyed_) {
            Guard(*component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
        }
    }
    --iterating_;
    // Clearing the keep flag makes UnloadScene destroy every root, including those that survive
    // ordinary scene loads.
    for (auto& root : roots_) {
        root->keepOnLoad_ = false;
    }
    UnloadScene();
    shutDown_ = true;
}

}  // namespace platform
