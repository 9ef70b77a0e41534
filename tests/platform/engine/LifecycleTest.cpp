/*
 * Steps a World by hand and checks the order in which components receive their hooks while objects
 * wake, start, pause, get cloned, change scene and are destroyed. Probes write to the fixture's
 * single journal, so the order across objects can be read from one list, and tests clear it
 * between stages to see what one call caused. SetActive, LoadSceneNow, Instantiate and Resume
 * deliver their hooks before they return, whereas Start, the per-frame hooks and a deferred
 * Destroy wait for Step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Probe.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Only;
using testing::Probe;

constexpr double kFrame = 1.0 / 60.0;

class LifecycleTest : public ::testing::Test {
  protected:
    World world;
    std::vector<std::string> journal;
};

// Awake and OnEnable come as a pair for each component, parents before children, and only then do
// the pause and focus states go round. Start waits for the first Step, where all components start
// before the first of them updates.
TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeTheFirstStart) {
    world.RegisterScene("Main", [this](World& w) {
        GameObject& root = w.CreateObject("Root");
        root.AddComponent<Probe>(journal, "A");
        root.AddComponent<Probe>(journal, "B");
        GameObject& child = w.CreateObject("Child", &root);
        child.AddComponent<Probe>(journal, "C");
        GameObject& hidden = w.CreateObject("Hidden", &root);
        // Switched off before the probe is attached, so H is at no moment active and appears in
        // neither expected list.
        hidden.SetActive(false);
        hidden.AddComponent<Probe>(journal, "H");
    });
    world.LoadSceneNow("Main");
    EXPECT_THAT(journal, ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                     "C.OnEnable", "A.Pause(false)", "B.Pause(false)", "C.Pause(false)",
                                     "A.Focus(true)", "B.Focus(true)", "C.Focus(true)"));
    journal.clear();
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Start", "Update", "LateUpdate"}),
                ElementsAre("A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update",
                            "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivatedAndStartsBeforeItsFirstUpdate) {
    GameObject& object = world.CreateObject("Late");
    object.SetActive(false);
    object.AddComponent<Probe>(journal, "L");
    // Frames alone do not wake a component on an inactive object; the journal stays empty until
    // SetActive(true).
    world.RunFrames(2, kFrame);
    EXPECT_TRUE(journal.empty());

    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("L.Awake", "L.OnEnable"));
    // SetActive woke and enabled the probe at once, but Start is left to the next frame, just
    // ahead of the first Update.
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Start", "Update"}), ElementsAre("L.Start", "L.Update"));

    journal.clear();
    object.SetActive(false);
    object.SetActive(false);  // already inactive: nothing
    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("L.OnDisable", "L.OnEnable"));  // Awake and Start only once
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Awake", "Start"}), ElementsAre());
}

TEST_F(LifecycleTest, ChildOfInactiveParentFollowsItsOwnFlagOnceTheParentIsActive) {
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent);
    child.SetActive(false);
    child.AddComponent<Probe>(journal, "C");
    parent.SetActive(false);
    // Sets the child's own flag only. With the parent inactive the child is still inactive in the
    // hierarchy, so its Awake is put off until the parent is switched on, which then wakes it
    // without a further call on the child.
    child.SetActive(true);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_THAT(journal, ElementsAre("C.Awake", "C.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentWakesButNeitherEnablesNorStartsUntilEnabled) {
    GameObject& object = world.CreateObject("Object");
    object.SetActive(false);
    Probe& probe = object.AddComponent<Probe>(journal, "P");
    // Awake depends on the object being active, while OnEnable, Start and Update also need the
    // component enabled. Disabling it before the object's first activation separates the two.
    probe.SetEnabled(false);
    object.SetActive(true);
    world.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("P.Awake"));

    probe.SetEnabled(true);
    EXPECT_THAT(journal, ElementsAre("P.Awake", "P.OnEnable"));
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Start", "Update"}), ElementsAre("P.Start", "P.Update"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfThePhase) {
    GameObject& parent = world.CreateObject("Parent");
    parent.AddComponent<Probe>(journal, "P");
    GameObject& doomed = world.CreateObject("Doomed", &parent);
    doomed.AddComponent<Probe>(journal, "D");
    world.CreateObject("Grandchild", &doomed).AddComponent<Probe>(journal, "G");
    world.Step(kFrame);
    journal.clear();

    // The handle does not keep the object alive: it turns false once the flush has removed the
    // object, which the test checks after the Step.
    Ref<GameObject> handle(doomed);
    world.Destroy(doomed);
    // Still there until the flush: counted, found and active.
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(parent.Find("Doomed/Grandchild")->name(), "Grandchild");
    EXPECT_TRUE(doomed.activeInHierarchy());
    EXPECT_TRUE(journal.empty());

    world.Step(kFrame);
    // The subtree is taken down in two passes: everything is disabled before anything is
    // destroyed, so G is already disabled when D gets OnDestroy. The surviving parent P gets
    // neither hook.
    EXPECT_THAT(Only(journal, {"OnDisable", "OnDestroy"}),
                ElementsAre("D.OnDisable", "G.OnDisable", "D.OnDestroy", "G.OnDestroy"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(parent.childCount(), 0u);
}

TEST_F(LifecycleTest, DestroyImmediateIsGoneBeforeTheNextLine) {
    GameObject& parent = world.CreateObject("Parent");
    for (int i = 0; i < 3; ++i) {
        world.CreateObject("Row" + std::to_string(i), &parent)
            .AddComponent<Probe>(journal, "R" + std::to_string(i));
    }
    // The loop ends only because DestroyImmediate lowers childCount within the call. With the
    // deferred Destroy the count would stay at 3 and the loop would not finish. Taking the last
    // child each time gives the order R2, R1, R0.
    while (parent.childCount() > 0) {
        world.DestroyImmediate(*parent.GetChild(parent.childCount() - 1));
    }
    EXPECT_THAT(Only(journal, {"OnDestroy"}), ElementsAre("R2.OnDestroy", "R1.OnDestroy", "R0.OnDestroy"));
}

TEST_F(LifecycleTest, StartIsSkippedForAComponentDestroyedFirstAndOnDestroyNeedsAwake) {
    GameObject& object = world.CreateObject("Object");
    Probe& probe = object.AddComponent<Probe>(journal, "P");
    // This destroys the component and not its object, which is why the object can still be asked
    // for a Probe afterwards. P has already woken when it was attached, so it gets OnDisable and
    // OnDestroy but no Start.
    world.Destroy(probe);
    GameObject& never = world.CreateObject("Never");
    never.SetActive(false);
    never.AddComponent<Probe>(journal, "N");
    // N has not been awake, so it leaves no entry at all: OnDestroy goes only to components that
    // had their Awake.
    world.Destroy(never);
    world.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("P.Awake", "P.OnEnable", "P.OnDisable", "P.OnDestroy"));
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, ComponentsDestroyedBeforeTheirStartLeaveTheOthersToStart) {
    // Several waiting components, one of them freed by the flush that opens the frame.
    GameObject& doomed = world.CreateObject("Doomed");
    doomed.AddComponent<Probe>(journal, "D");
    world.CreateObject("First").AddComponent<Probe>(journal, "F");
    world.CreateObject("Second").AddComponent<Probe>(journal, "S");
    // D was added ahead of F and S, so the gap opens at the front of those still waiting, and
    // neither of the two behind it may be skipped.
    world.Destroy(doomed);
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Start"}), ElementsAre("F.Start", "S.Start"));
}

TEST_F(LifecycleTest, InstantiateClonesSettingsAndWakesActiveClonesBeforeReturning) {
    // Being a child of templates() is what keeps the original asleep although its own flag is
    // active; the clone gets an active parent and so wakes inside Instantiate.
    GameObject& original = world.CreateObject("Row", &world.templates());
    original.SetTag("Triggers");
    original.rectTransform()->SetSizeDelta({300, 150});
    original.AddComponent<Probe>(journal, "T");
    world.CreateObject("Label", &original);
    EXPECT_TRUE(journal.empty());  // templates never wake

    GameObject& parent = world.CreateObject("Strip");
    GameObject& clone = world.Instantiate(original, &parent);
    EXPECT_THAT(journal, ElementsAre("T.Awake", "T.OnEnable"));
    // Only the root of the clone gets the suffix; its child keeps the name Label.
    EXPECT_EQ(clone.name(), "Row(Clone)");
    EXPECT_EQ(clone.GetChild(0)->name(), "Label");
    EXPECT_EQ(clone.tag(), "Triggers");
    EXPECT_EQ(clone.rectTransform()->sizeDelta(), (Vector2{300, 150}));
    EXPECT_EQ(clone.parent(), &parent);
    EXPECT_NE(clone.GetComponent<Probe>(), original.GetComponent<Probe>());

    journal.clear();
    // The clone copies the original's own active flag, so it stays asleep even under an active
    // parent and can be set up before its Awake.
    original.SetActive(false);
    GameObject& sleeping = world.Instantiate(original, &parent);
    EXPECT_FALSE(sleeping.activeSelf());
    EXPECT_TRUE(journal.empty());
}

// A component that points at a child of its own object: the clone must point at its own child.
class Pointer : public Behaviour<Pointer> {
  public:
    Ref<GameObject> target;
    Ref<GameObject> outside;
    // Each reference that can be cloned along has to be passed to the map here. One whose object
    // was cloned is redirected to the copy, and one that points outside the cloned tree stays as
    // it was.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(target);
        map.Remap(outside);
    }
};

TEST_F(LifecycleTest, InstantiateRemapsReferencesIntoTheClone) {
    GameObject& outsideObject = world.CreateObject("Outside");
    GameObject& original = world.CreateObject("Card", &world.templates());
    GameObject& child = world.CreateObject("Child", &original);
    Pointer& pointer = original.AddComponent<Pointer>();
    pointer.target = child;
    pointer.outside = outsideObject;

    // Instantiating a component clones its whole object, children included, and returns the
    // matching component of the copy. Without the remapping, copy.target would still be the
    // original's child.
    Pointer& copy = world.Instantiate(pointer);
    EXPECT_EQ(copy.target.get(), copy.gameObject().GetChild(0));
    EXPECT_EQ(copy.outside.get(), &outsideObject);
}

// The world calls only the per-frame hooks a class has; however a class comes by one, it is called.
class PrivateUpdate : public Behaviour<PrivateUpdate> {
  public:
    explicit PrivateUpdate(std::vector<std::string>& journal) : journal_(&journal) {}

  private:
    // Access is checked against the type through which a call is made, so a private override still
    // runs when it is called through the base class.
    void Update() override { journal_->push_back("Private.Update"); }
    std::vector<std::string>* journal_;
};

// Derives from Component directly, without Behaviour, so that the hook sits in a class between
// Component and the one that is attached.
class LateBase : public Component {
  public:
    explicit LateBase(std::vector<std::string>& journal) : journal_(&journal) {}

  protected:
    void LateUpdate() override { journal_->push_back("Inherited.LateUpdate"); }
    std::vector<std::string>* journal_;
};

// Declares no hook of its own; looking only at the overrides written in this class would miss the
// LateUpdate it inherits.
class InheritedLate : public Behaviour<InheritedLate, LateBase> {
  public:
    using Behaviour::Behaviour;
};

class FixedOnly : public Behaviour<FixedOnly> {
  public:
    explicit FixedOnly(std::vector<std::string>& journal) : journal_(&journal) {}

  protected:
    void FixedUpdate() override { journal_->push_back("Fixed.FixedUpdate"); }
    std::vector<std::string>* journal_;
};

TEST_F(LifecycleTest, PerFrameHooksReachEveryWayOfDeclaringThem) {
    GameObject& object = world.CreateObject("Object");
    object.AddComponent<PrivateUpdate>(journal);
    object.AddComponent<InheritedLate>(journal);
    object.AddComponent<FixedOnly>(journal);
    // A frame exactly as long as the fixed step makes one FixedUpdate fall into it, so all three
    // hooks show up after a single Step.
    world.Step(world.time().fixedDeltaTime());
    EXPECT_THAT(journal, ElementsAre("Fixed.FixedUpdate", "Private.Update", "Inherited.LateUpdate"));
    // Clones are called the same way.
    journal.clear();
    world.Instantiate(object);
    world.Step(world.time().fixedDeltaTime());
    // Frames go hook by hook and not object by object: original and clone both finish FixedUpdate
    // before either gets Update.
    EXPECT_THAT(journal, ElementsAre("Fixed.FixedUpdate", "Fixed.FixedUpdate", "Private.Update",
                                     "Private.Update", "Inherited.LateUpdate", "Inherited.LateUpdate"));
}

TEST_F(LifecycleTest, HookFailureIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour<Thrower> {
        void Update() override { throw std::runtime_error("boom"); }
    };
    log::Capture capture;
    // Bad is created before Good, so G.Update in the journal shows that the exception neither left
    // Step nor ended the Update pass.
    world.CreateObject("Bad").AddComponent<Thrower>();
    world.CreateObject("Good").AddComponent<Probe>(journal, "G");
    world.Step(kFrame);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "Update of Bad failed: boom"));
    EXPECT_THAT(Only(journal, {"Update"}), ElementsAre("G.Update"));
}

TEST_F(LifecycleTest, PauseAndResumeDeliverInOrderAndStopTheFrames) {
    world.RegisterScene("Main",
                        [this](World& w) { w.CreateObject("App").AddComponent<Probe>(journal, "A"); });
    world.LoadSceneNow("Main");
    world.Step(kFrame);
    journal.clear();

    // Only a request: the next Step still runs its Update and delivers Pause(true) and
    // Focus(false) after it.
    world.RequestPause();
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Pause(true)", "Focus(false)", "Update"}),
                ElementsAre("A.Update", "A.Pause(true)", "A.Focus(false)"));
    EXPECT_TRUE(world.paused());
    journal.clear();
    const double realBefore = world.time().realtimeAsDouble();
    const double gameBefore = world.time().timeAsDouble();
    // A Step while paused calls no hooks and adds no time. The real clock therefore gains 120 from
    // Resume plus one frame of 1/60 s, and the game clock gains just that one frame.
    world.Step(kFrame);
    EXPECT_TRUE(journal.empty());

    world.Resume(120);
    EXPECT_THAT(journal, ElementsAre("A.Pause(false)", "A.Focus(true)"));
    world.Step(kFrame);
    // Time away counts as real time only.
    EXPECT_NEAR(world.time().realtimeAsDouble() - realBefore, 120 + kFrame, 1e-9);
    EXPECT_NEAR(world.time().timeAsDouble() - gameBefore, kFrame, 1e-9);

    journal.clear();
    // Shutdown tears down within the call, with Quit ahead of the usual OnDisable and OnDestroy.
    world.Shutdown();
    EXPECT_THAT(journal, ElementsAre("A.Quit", "A.OnDisable", "A.OnDestroy"));
}

TEST_F(LifecycleTest, SceneLoadHappensAtTheStartOfTheNextFrame) {
    world.RegisterScene("Splash",
                        [this](World& w) { w.CreateObject("Logo").AddComponent<Probe>(journal, "S"); });
    world.RegisterScene("Main",
                        [this](World& w) { w.CreateObject("Game").AddComponent<Probe>(journal, "M"); });
    world.LoadSceneNow("Splash");
    world.Step(kFrame);
    journal.clear();

    world.LoadScene("Main");
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(world.Find("Logo"), nullptr);
    // The old scene is disabled and destroyed completely before the new one wakes, and the new one
    // still gets its Start in this same frame.
    world.Step(kFrame);
    EXPECT_THAT(Only(journal, {"OnDisable", "OnDestroy", "Awake", "OnEnable", "Start"}),
                ElementsAre("S.OnDisable", "S.OnDestroy", "M.Awake", "M.OnEnable", "M.Start"));
    EXPECT_EQ(world.Find("Logo"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Main");
    // Indices follow the order of registration from 0: Splash is 0 and Main is 1.
    EXPECT_EQ(world.activeSceneBuildIndex(), 1);
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    world.RegisterScene("Splash", [](World& w) { w.CreateObject("Logo"); });
    world.RegisterScene("Main", [](World& w) { w.CreateObject("Game"); });
    world.LoadSceneNow("Splash");
    auto load = world.LoadSceneAsync("Main");
    // Has to be set before the first Step, or the load could finish on its own. While it is off,
    // progress stops at 0.9 and the old scene stays in place however many frames pass.
    load->SetAllowSceneActivation(false);
    world.RunFrames(5, kFrame);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(world.Find("Logo"), nullptr);

    // Does not switch scenes itself; the next Step does.
    load->SetAllowSceneActivation(true);
    world.Step(kFrame);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world.Find("Logo"), nullptr);
    EXPECT_NE(world.Find("Game"), nullptr);
}

TEST_F(LifecycleTest, RootsSurviveSceneLoadsWhenKept) {
    world.RegisterScene("Main", [](World& w) { w.CreateObject("SceneObject"); });
    world.LoadSceneNow("Main");
    GameObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    world.LoadSceneNow("Main");
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_NE(world.Find("SceneObject"), nullptr);
    // The keeper and the newly built SceneObject. A SceneObject left over from the first load
    // would make it three.
    EXPECT_EQ(world.roots().size(), 2u);
}

}  // namespace
}  // namespace platform
