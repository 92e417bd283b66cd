// The frame order: which hooks run, and when, for objects made before and during frames.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/recorder.h"

namespace engine {
namespace {

using testing::Of;
using testing::Recorder;
using Hooks = std::vector<std::string>;

// Keeps one world current for the whole test, which is why the cases can call GameObject::Create
// without naming a world. Cases that need fresh time settings open a second World with its own
// Scope, and that one is current until its block ends.
class LifecycleTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the world, whose end still writes to it
  World world;
  World::Scope scope{world};
  // Most cases leave fixed steps out of the picture; those about them set the default back.
  LifecycleTest() { world.time().SetFixedDeltaTime(1000.0f); }

  // Outside a creation batch the new object wakes inside this call, so OnCreated and OnEnabled are
  // already in the journal when it returns. A callback set on the returned recorder is too late
  // for those two hooks; tests that need it earlier use a World::CreationBatch.
  Recorder* Make(const std::string& tag, Transform* parent = nullptr) {
    return GameObject::Create(tag, parent)->AddComponent<Recorder>(&journal, tag);
  }
};

TEST_F(LifecycleTest, HooksOfOneObjectOverItsFirstFrames) {
  world.time().SetFixedDeltaTime(0.02f);
  Make("a");
  EXPECT_EQ(Of(journal, "a"), (Hooks{"OnCreated", "OnEnabled"}));  // at creation, before any frame
  // A frame as long as the fixed step gives exactly one OnPhysicsStep, placed between OnFirstFrame
  // and OnUpdate.
  world.Step(0.02f);
  world.Step(0.01f);  // too short for a fixed step
  EXPECT_EQ(Of(journal, "a"), (Hooks{"OnCreated", "OnEnabled", "OnFirstFrame", "OnPhysicsStep", "OnUpdate",
                                     "OnLateUpdate", "OnUpdate", "OnLateUpdate"}));
}

TEST_F(LifecycleTest, FrameRunsObjectsInCreationOrderAndComponentsInAddedOrder) {
  world.time().SetFixedDeltaTime(0.02f);
  Recorder* a = Make("a");
  a->gameObject().AddComponent<Recorder>(&journal, "a2");
  Make("b");
  // Drops the creation hooks, so the list below starts with the first frame.
  journal.clear();
  // Each hook runs on all three recorders before the next hook starts on the first of them, so an
  // OnUpdate here can rely on every OnFirstFrame having run.
  world.Step(0.02f);
  EXPECT_EQ(journal, (Hooks{"a:OnFirstFrame", "a2:OnFirstFrame", "b:OnFirstFrame", "a:OnPhysicsStep",
                            "a2:OnPhysicsStep", "b:OnPhysicsStep", "a:OnUpdate", "a2:OnUpdate", "b:OnUpdate",
                            "a:OnLateUpdate", "a2:OnLateUpdate", "b:OnLateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrame) {
  // Table: the hook that creates "n", and what "n" has seen by the end of that frame and the next.
  struct Case {
    const char* creatingHook;
    Hooks sameFrame;
    Hooks nextFrame;
  };
  const Hooks woke{"OnCreated", "OnEnabled"};
  const Hooks firstFull{"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate"};
  const Case cases[] = {
      // Made by an OnFirstFrame: gets its own OnFirstFrame in the same frame, then updates with everyone.
      {"OnFirstFrame",
       {"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate"},
       {"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate", "OnUpdate", "OnLateUpdate"}},
      // Made by an OnUpdate: wakes at once, starts on the next frame.
      {"OnUpdate", woke, firstFull},
      {"OnDestroyed", woke, firstFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.creatingHook);
    journal.clear();
    Recorder* maker = Make("maker");
    // In the OnDestroyed case the maker is swept during the first frame, so the cleanup below must
    // ask a weak reference instead of using the raw pointer.
    Ref<Recorder> makerRef = maker;
    bool made = false;
    // The maker's OnUpdate comes round again in the second frame; the flag keeps it from making a
    // second "n".
    auto make = [&](Recorder&) {
      if (!made) Make("n");
      made = true;
    };
    std::string hook = c.creatingHook;
    if (hook == "OnFirstFrame") maker->onFirstFrame = make;
    if (hook == "OnUpdate") maker->onUpdate = make;
    if (hook == "OnDestroyed") {
      maker->onDestroyed = make;
      // Marked before the frame, the maker runs OnDestroyed in the sweep at the frame's end. That
      // is after the update phases, so "n" has to wait for the next frame just as in the OnUpdate
      // case.
      Object::Destroy(maker->gameObject());
    }
    world.Step(0.005f);  // no fixed step in these frames
    EXPECT_EQ(Of(journal, "n"), c.sameFrame);
    world.Step(0.005f);
    EXPECT_EQ(Of(journal, "n"), c.nextFrame);
    Object::Destroy(GameObject::Find("n"));
    if (makerRef) Object::Destroy(makerRef->gameObject());
    // Sweeps the marked objects while `made`, which the callback captured by reference, still
    // exists. The next case then starts with an empty world, and its journal.clear() removes the
    // last hooks written here.
    world.Step(0.005f);
  }
}

TEST_F(LifecycleTest, ObjectDeactivatedInItsOwnOnCreated) {
  // Declared outside the block because closing the batch is what wakes the object, and the checks
  // come after that.
  GameObject* go;
  Recorder* first;
  Recorder* second;
  {
    World::CreationBatch batch(world);  // as a builder would, so the hook is in place before the object wakes
    go = GameObject::Create("a");
    first = go->AddComponent<Recorder>(&journal, "first");
    first->onCreated = [](Recorder& r) { r.gameObject().SetActive(false); };
    second = go->AddComponent<Recorder>(&journal, "second");
  }
  world.Step(0.02f);
  // The first saw OnCreated, OnEnabled is cut short by the deactivation; the second was never woken.
  EXPECT_EQ(Of(journal, "first"), (Hooks{"OnCreated"}));
  EXPECT_TRUE(Of(journal, "second").empty());
  EXPECT_FALSE(go->activeInHierarchy());

  first->onCreated = nullptr;
  // Each component goes on from where it was left: the first gets OnEnabled without a second
  // OnCreated, while the second, not woken before, gets both.
  go->SetActive(true);
  world.Step(0.01f);
  EXPECT_EQ(Of(journal, "first"),
            (Hooks{"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate"}));
  EXPECT_EQ(Of(journal, "second"),
            (Hooks{"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate"}));
  EXPECT_TRUE(second->isActiveAndEnabled());
}

TEST_F(LifecycleTest, OnFirstFrameWaitsWhileTheComponentIsDisabled) {
  Recorder* a = Make("a");
  // The object woke inside Make, so OnEnabled has already run and disabling adds an OnDisabled.
  // The two frames that follow add nothing, and OnFirstFrame stays owed until the component is
  // enabled again.
  a->SetEnabled(false);
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_EQ(Of(journal, "a"), (Hooks{"OnCreated", "OnEnabled", "OnDisabled"}));
  a->SetEnabled(true);
  world.Step(0.01f);
  EXPECT_EQ(Of(journal, "a"), (Hooks{"OnCreated", "OnEnabled", "OnDisabled", "OnEnabled", "OnFirstFrame",
                                     "OnUpdate", "OnLateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsOnCreatedButNotOnEnabled) {
  GameObject* go;
  {
    World::CreationBatch batch(world);
    go = GameObject::Create("a");
    // Without the batch, AddComponent would run OnEnabled before SetEnabled(false) is reached, as
    // in the test above.
    go->AddComponent<Recorder>(&journal, "a")->SetEnabled(false);
    EXPECT_TRUE(journal.empty());  // a batch holds the hooks back until it closes
  }
  EXPECT_EQ(Of(journal, "a"), (Hooks{"OnCreated"}));
  world.Step(0.02f);
  EXPECT_EQ(Of(journal, "a"), (Hooks{"OnCreated"}));
}

TEST_F(LifecycleTest, DeactivatingAParentReachesTheSubtreeAndReactivationRestartsNothingTwice) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", &parent->transform());
  world.Step(0.01f);
  journal.clear();
  parent->gameObject().SetActive(false);
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  // Deactivating the parent leaves the child's own flag alone, which is why the child comes back
  // with the parent without being switched on itself.
  EXPECT_TRUE(child->gameObject().activeSelf());
  world.Step(0.01f);
  parent->gameObject().SetActive(true);
  world.Step(0.01f);
  // The frame stepped while the parent was off left no entries. After reactivation OnFirstFrame
  // does not run again, and the parent's hooks come before the child's in both directions.
  EXPECT_EQ(journal, (Hooks{"p:OnDisabled", "c:OnDisabled", "p:OnEnabled", "c:OnEnabled", "p:OnUpdate",
                            "c:OnUpdate", "p:OnLateUpdate", "c:OnLateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowSceneTime) {
  struct Case {
    float dt;
    int frames;
    float timeScale;
    int expectedSteps;
  };
  // The expected counts are scaled time divided by a step of 0.02 s. Time left over carries into
  // the next frame: 0.05 s gives two steps and keeps 0.01 s, so the second frame has 0.06 s and
  // gives three, five in all. With scale 0.5, ten frames of 0.02 s make 0.1 s of scene time and
  // again five steps.
  const Case cases[] = {{0.02f, 5, 1.0f, 5},
                        {0.05f, 2, 1.0f, 5},
                        {0.01f, 4, 1.0f, 2},
                        {0.1f, 3, 0.0f, 0},
                        {0.02f, 10, 0.5f, 5}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    // A new world per case starts with the default fixed step and zeroed clocks; the fixture's
    // world has its step set to 1000 s.
    World w;
    World::Scope s(w);
    GameObject::Create("a")->AddComponent<Recorder>(&log, "a");
    Time::SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) w.Step(c.dt);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:OnPhysicsStep"), c.expectedSteps)
        << "dt " << c.dt << " scale " << c.timeScale;
    EXPECT_EQ(Time::frameCount(), c.frames);
    // Real time ignores the scale: the row with scale 0 still reaches 0.3 s, and its frames are
    // counted too.
    EXPECT_NEAR(Time::realtimeSinceStartup(), c.dt * c.frames, 1e-5);
  }
}

TEST_F(LifecycleTest, DestroyRunsLastHooksAtTheEndOfTheFrame) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", &parent->transform());
  Recorder* other = Make("o");
  world.Step(0.01f);
  journal.clear();
  Ref<Recorder> childRef = child;
  Ref<GameObject> parentRef = &parent->gameObject();
  // "o" was created last, so "p" and "c" have already had their OnUpdate when the parent is
  // marked. What they miss is OnLateUpdate.
  other->onUpdate = [&](Recorder&) { Object::Destroy(parentRef.get()); };
  world.Step(0.01f);
  // Marked during OnUpdate: the rest of the frame skips them, the sweep runs their last hooks.
  EXPECT_EQ(journal, (Hooks{"p:OnUpdate", "c:OnUpdate", "o:OnUpdate", "o:OnLateUpdate", "p:OnDisabled",
                            "p:OnDestroyed", "c:OnDisabled", "c:OnDestroyed"}));
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(parentRef);
  EXPECT_EQ(childRef, nullptr);
  // Destroying the parent took the child along, leaving "o" alone.
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy) {
  Recorder* a = Make("a");
  Recorder* extra = a->gameObject().AddComponent<Recorder>(&journal, "x");
  Ref<Recorder> extraRef = extra;
  Ref<GameObject> aRef = &a->gameObject();
  // Destroyed before its first frame, "x" gets OnDisabled and OnDestroyed but no OnFirstFrame or
  // OnUpdate.
  Object::Destroy(extra);
  Object::Destroy(&a->gameObject(), 0.1f);
  world.Step(0.05f);
  EXPECT_FALSE(extraRef);
  EXPECT_TRUE(aRef);
  // Just the recorder of "a" is left; the count does not include the Transform.
  EXPECT_EQ(a->gameObject().componentCount(), 1u);
  // The clock stands at 0.09 s here, short of the 0.1 s delay. The next frame brings it to 0.11 s
  // and the object goes.
  world.Step(0.04f);
  EXPECT_TRUE(aRef);
  world.Step(0.02f);
  EXPECT_FALSE(aRef);
  EXPECT_EQ(Of(journal, "x"), (Hooks{"OnCreated", "OnEnabled", "OnDisabled", "OnDestroyed"}));
}

TEST_F(LifecycleTest, InactiveObjectNeverWokenGetsNoLastHooks) {
  GameObject* go;
  {
    World::CreationBatch batch(world);
    go = GameObject::Create("a");
    // Switched off before the batch closes, the object is never woken. Last hooks are the
    // counterpart of OnCreated and OnEnabled, so a component that had neither ends silently.
    go->SetActive(false);
    go->AddComponent<Recorder>(&journal, "a");
  }
  Object::Destroy(go);
  world.Step(0.01f);
  EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, SystemsRunAtTheirPhases) {
  world.time().SetFixedDeltaTime(0.02f);
  Make("a");
  // Gets OnFirstFrame out of the way. Its 0.01 s stays in the fixed-step account, so the next
  // frame has 0.03 s to spend, which is enough for one step of 0.02 s but not two.
  world.Step(0.01f);
  journal.clear();
  world.AddFixedStepSystem([&](float dt) { journal.push_back("fixed " + std::to_string(dt)); });
  world.AddFrameSystem(FramePhase::BeforeUpdate, [&](float) { journal.push_back("before"); });
  world.AddFrameSystem(FramePhase::AfterUpdate, [&](float) { journal.push_back("after"); });
  world.AddFrameSystem(FramePhase::AfterLateUpdate, [&](float) { journal.push_back("afterLate"); });
  int eof = world.AddFrameSystem(FramePhase::EndOfFrame, [&](float) { journal.push_back("end"); });
  world.Post([&] { journal.push_back("posted"); });
  world.Step(0.02f);
  // Posted work runs ahead of everything else in the frame, and the fixed-step system runs after
  // the components' OnPhysicsStep and receives the fixed step as its dt.
  EXPECT_EQ(journal, (Hooks{"posted", "a:OnPhysicsStep", "fixed " + std::to_string(0.02f), "before",
                            "a:OnUpdate", "after", "a:OnLateUpdate", "afterLate", "end"}));
  world.RemoveSystem(eof);
  journal.clear();
  world.Step(0.01f);
  EXPECT_EQ(journal.back(), "afterLate");
}

TEST_F(LifecycleTest, ChangesMadeInsideHooks) {
  // Table: what a's OnUpdate does in the second frame, and what a and b have seen after three frames.
  struct Case {
    const char* name;
    std::function<void(Recorder& a, Recorder& b)> action;
    Hooks a;
    Hooks b;
  };
  // What a recorder has seen after the first undisturbed frame. The cases list just what the
  // second and third frames add to it.
  const Hooks start{"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate"};
  auto with = [&](Hooks more) {
    Hooks h = start;
    h.insert(h.end(), more.begin(), more.end());
    return h;
  };
  // "a" was created first, so its action takes effect before b's OnUpdate of the same frame. That
  // is why a disabled, hidden or destroyed "b" shows no second OnUpdate, while "a" keeps the
  // OnUpdate it acted from and loses the OnLateUpdate after it.
  const Case cases[] = {
      {"destroys itself", [](Recorder& a, Recorder&) { Object::Destroy(&a); },
       with({"OnUpdate", "OnDisabled", "OnDestroyed"}),
       with({"OnUpdate", "OnLateUpdate", "OnUpdate", "OnLateUpdate"})},
      {"destroys b, later in the frame", [](Recorder&, Recorder& b) { Object::Destroy(b.gameObject()); },
       with({"OnUpdate", "OnLateUpdate", "OnUpdate", "OnLateUpdate"}), with({"OnDisabled", "OnDestroyed"})},
      {"moves b under an inactive parent",
       [](Recorder&, Recorder& b) {
         GameObject* hidden = GameObject::Create("hidden");
         hidden->SetActive(false);
         b.transform().SetParent(&hidden->transform());
       },
       with({"OnUpdate", "OnLateUpdate", "OnUpdate", "OnLateUpdate"}), with({"OnDisabled"})},
      {"disables b", [](Recorder&, Recorder& b) { b.SetEnabled(false); },
       with({"OnUpdate", "OnLateUpdate", "OnUpdate", "OnLateUpdate"}), with({"OnDisabled"})},
      {"deactivates itself", [](Recorder& a, Recorder&) { a.gameObject().SetActive(false); },
       with({"OnUpdate", "OnDisabled"}), with({"OnUpdate", "OnLateUpdate", "OnUpdate", "OnLateUpdate"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the world so that it is still there for hooks that run while the world ends.
    std::vector<std::string> j;
    World w;
    w.time().SetFixedDeltaTime(1000.0f);
    World::Scope s(w);
    auto* a = GameObject::Create("a")->AddComponent<Recorder>(&j, "a");
    auto* b = GameObject::Create("b")->AddComponent<Recorder>(&j, "b");
    w.Step(0.01f);
    a->onUpdate = [&](Recorder& self) {
      // The action runs in the second frame alone. In the third, "b" may already be swept, and the
      // pointer must not be followed then.
      if (w.time().frameCount() == 2) c.action(self, *b);
    };
    w.Step(0.01f);
    w.Step(0.01f);
    EXPECT_EQ(Of(j, "a"), c.a);
    EXPECT_EQ(Of(j, "b"), c.b);
  }
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  Recorder* a = Make("a");
  Make("b");
  // "a" updates before "b", so b's hooks show that the exception stops neither the phase nor the
  // frame. The throwing component is not switched off either: two frames give two log lines.
  a->onUpdate = [](Recorder&) { throw std::runtime_error("bad update"); };
  world.Step(0.01f);
  world.Step(0.01f);
  EXPECT_EQ(Of(journal, "b"), (Hooks{"OnCreated", "OnEnabled", "OnFirstFrame", "OnUpdate", "OnLateUpdate",
                                     "OnUpdate", "OnLateUpdate"}));
  EXPECT_EQ(world.log().Count("Exception in OnUpdate of a: bad update"), 2u);
}

}  // namespace
}  // namespace engine
