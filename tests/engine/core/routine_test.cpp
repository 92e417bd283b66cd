// Routines: when they step, what they hand back, and when they stop.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/frame_pool.h"
#include "support/recorder.h"

namespace engine {
namespace {

using Hooks = std::vector<std::string>;

// Free routines take their journal by pointer: coroutine parameters are copied into the frame.
Routine<> Steps(std::vector<std::string>* j, int n) {
  // Steps writes one entry and waits one frame per turn, so n = 2 gives "step 0" at the start,
  // "step 1" in the first frame and "done" in the second.
  for (int i = 0; i < n; ++i) {
    j->push_back("step " + std::to_string(i));
    co_await NextFrame();
  }
  j->push_back("done");
}

Routine<int> Count(std::vector<std::string>* j, int upTo) {
  for (int i = 1; i <= upTo; ++i) {
    j->push_back("yield " + std::to_string(i));
    // A co_yield also suspends until the next frame, so the values come one per frame, and the
    // routine ends one frame after its last value.
    co_yield i;
  }
}

Routine<int> Inner(std::vector<std::string>* j) {
  j->push_back("inner start");
  co_await WaitForSeconds(0.1f);
  // The awaiting routine gets 42 only after this one has ended, not at the yield itself, so "inner
  // end" comes before "outer got 42" in the journal.
  co_yield 42;
  j->push_back("inner end");
}

// The result is written through a pointer after several suspensions, so the int it points to must
// outlive the routine.
Routine<> Outer(std::vector<std::string>* j, int* result) {
  j->push_back("outer start");
  *result = co_await Inner(j);
  j->push_back("outer got " + std::to_string(*result));
  co_await Steps(j, 1);
  j->push_back("outer end");
}

Routine<> Timed(std::vector<std::string>* j, bool realtime) {
  if (realtime) {
    co_await WaitForSecondsRealtime(0.5f);
  } else {
    co_await WaitForSeconds(0.5f);
  }
  j->push_back(realtime ? "real" : "scene");
}

Routine<> Throws(std::vector<std::string>* j) {
  j->push_back("before");
  co_await NextFrame();
  // Thrown after the first suspension, so the exception comes up inside a world step and not
  // inside the StartCoroutine call.
  throw std::runtime_error("boom");
}

// Hooks and routines write to one journal, which makes their order within a frame visible. The
// hooks use the pointer unchecked, so it must be set before the first step.
class Host : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  void OnPhysicsStep() override { journal->push_back("OnPhysicsStep"); }
  void OnUpdate() override { journal->push_back("OnUpdate"); }
  void OnLateUpdate() override { journal->push_back("OnLateUpdate"); }

  Routine<> Phases() {
    co_await WaitForPhysicsStep();
    journal->push_back("after physics");
    co_await WaitForEndOfFrame();
    journal->push_back("end of frame");
    co_await NextFrame();
    journal->push_back("next frame");
  }
  Routine<> StopsItself() {
    journal->push_back("stopping");
    // Called while this very routine is running: the current step has to finish normally, and the
    // co_await below must be its last act.
    StopAllCoroutines();
    co_await NextFrame();
    journal->push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // The journals are declared before the world and so are destroyed after it; a hook that runs
  // while the world is torn down still finds its journal.
  std::vector<std::string> j;
  std::vector<std::string> other;  // for recorders whose hooks the cases do not look at
  World world;
  World::Scope scope{world};
  Host* host = nullptr;

  RoutineTest() {
    world.time().SetFixedDeltaTime(1000.0f);  // no fixed steps unless a case asks for them
    host = GameObject::Create("host")->AddComponent<Host>();
    host->journal = &j;
    // Gets the host's first frame over with; the clear that follows keeps its entries out of every
    // case.
    world.Step(0.01f);
    j.clear();
  }
  void Frames(int n, float dt = 0.01f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // Drops the host's per-frame hooks and keeps the rest in order, for cases that look at routine
  // entries alone.
  std::vector<std::string> Without(const std::vector<std::string>& hooks) {
    std::vector<std::string> out;
    for (const auto& s : hooks) {
      if (s != "OnUpdate" && s != "OnLateUpdate" && s != "OnPhysicsStep") out.push_back(s);
    }
    return out;
  }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
  Coroutine c = host->StartCoroutine(Steps(&j, 2));
  // Checked before any frame has run: StartCoroutine itself ran the body up to its first co_await.
  EXPECT_EQ(j, (Hooks{"step 0"}));
  EXPECT_TRUE(c.running());
  Frames(1);
  EXPECT_EQ(Without(j), (Hooks{"step 0", "step 1"}));
  Frames(1);
  EXPECT_EQ(Without(j), (Hooks{"step 0", "step 1", "done"}));
  EXPECT_FALSE(c.running());
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, NeverStartedRoutineDoesNothing) {
  {
    // Calling a coroutine function only makes the routine; its body does not begin before
    // StartCoroutine. Leaving the block destroys it unstarted, which must write nothing either.
    Routine<> unused = Steps(&j, 3);
    EXPECT_TRUE(unused.valid());
    EXPECT_FALSE(unused.started());
    Frames(3);
  }
  Frames(1);
  EXPECT_EQ(Without(j), Hooks{});
}

TEST_F(RoutineTest, YieldedValuesAndNestedRoutineValue) {
  Routine<int> counting = Count(&j, 3);
  // Before the first yield Last() gives 0, which could also be a yielded value; HasValue() tells
  // the two apart.
  EXPECT_EQ(counting.Last(), 0);
  EXPECT_FALSE(counting.HasValue());
  host->StartCoroutine(counting);
  EXPECT_EQ(counting.Last(), 1);
  // The start yielded 1 and these frames yield 2 and 3. The next frame runs off the end of the
  // loop, which sets done() and leaves Last() at 3.
  Frames(2);
  EXPECT_EQ(counting.Last(), 3);
  Frames(1);
  EXPECT_TRUE(counting.done());
  EXPECT_EQ(counting.Last(), 3);
  EXPECT_FALSE(host->StartCoroutine(counting));  // started already: refused
  EXPECT_TRUE(world.log().Contains("has started already"));

  j.clear();
  int result = 0;
  host->StartCoroutine(Outer(&j, &result));
  // At 0.01 s a frame the wait ends in frame 10, "inner end" to "step 0" come in frame 11, and
  // "done" and "outer end" in frame 12, so there is no frame to spare.
  Frames(12);  // 0.1 s of waiting, then the yield's frame, then the nested steps
  EXPECT_EQ(result, 42);
  EXPECT_EQ(Without(j), (Hooks{"outer start", "inner start", "inner end", "outer got 42", "step 0", "done",
                               "outer end"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
  struct Case {
    const char* how;
  };
  for (const char* how : {"deactivate", "destroy", "stop all", "stop one"}) {
    SCOPED_TRACE(how);
    j.clear();
    GameObject* go = GameObject::Create("owner");
    auto* owner = go->AddComponent<Host>();
    owner->journal = &j;
    // Kept by name so that done() can be asked after the stop: a stopped routine is neither
    // running nor done.
    Routine<> kept = Steps(&j, 10);
    Coroutine c = owner->StartCoroutine(kept);
    // "step 0" came at the start and "step 1" comes here. A routine still alive after the stop
    // below would add "step 2" in the very next frame.
    Frames(1);
    std::string h = how;
    if (h == "deactivate") go->SetActive(false);
    if (h == "destroy") Object::Destroy(go);
    if (h == "stop all") owner->StopAllCoroutines();
    if (h == "stop one") owner->StopCoroutine(c);
    Frames(3);
    if (h == "deactivate") {
      go->SetActive(true);  // reactivation does not bring it back
      Frames(2);
    }
    EXPECT_FALSE(c.running());
    EXPECT_FALSE(kept.done());
    EXPECT_EQ(Without(j), (Hooks{"step 0", "step 1"}));
    // Clears this pass's owner away so that its hooks do not write into the next pass's journal.
    // In the "destroy" pass it is gone already and must not be touched again.
    if (h != "destroy") Object::Destroy(go);
    Frames(1);
  }
  // Disabling only the component lets its routines go on.
  j.clear();
  Coroutine c = host->StartCoroutine(Steps(&j, 1));
  host->SetEnabled(false);
  Frames(1);
  // Compared unfiltered: the disabled host gets no OnUpdate or OnLateUpdate, while its routine
  // still runs to the end.
  EXPECT_EQ(j, (Hooks{"step 0", "done"}));
  EXPECT_FALSE(c.running());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectStartsNothing) {
  host->gameObject().SetActive(false);
  Coroutine c = host->StartCoroutine(Steps(&j, 1));
  EXPECT_FALSE(c);
  // Not even the first step ran, which would otherwise have written "step 0" at once.
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(world.log().Contains("is inactive"));
}

TEST_F(RoutineTest, RoutineStoppingItselfFinishesItsStepSafely) {
  host->StartCoroutine(host->StopsItself());
  Frames(2);
  EXPECT_EQ(Without(j), (Hooks{"stopping"}));
}

TEST_F(RoutineTest, SceneTimeWaitsFollowTimeScaleRealTimeWaitsDoNot) {
  // Table: time scale, frames of 0.1 s, which waits are over.
  struct Case {
    float scale;
    int frames;
    Hooks over;
  };
  // Both waits last 0.5 s. At scale 0.5 a frame adds 0.05 s of scene time, so the scene wait needs
  // 10 frames and the real one 5; at scale 0 the scene wait does not end. Waits that end in the
  // same frame resume in the order they were started.
  const Case cases[] = {{1.0f, 4, {}},
                        {1.0f, 5, {"scene", "real"}},
                        {0.0f, 10, {"real"}},
                        {0.5f, 9, {"real"}},
                        {0.5f, 10, {"real", "scene"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << " x " << c.frames);
    j.clear();
    Time::SetTimeScale(c.scale);
    Coroutine scene = host->StartCoroutine(Timed(&j, false));
    Coroutine real = host->StartCoroutine(Timed(&j, true));
    Frames(c.frames, 0.1f);
    EXPECT_EQ(Without(j), c.over);
    // Waits still open, as after 4 frames at scale 1, would otherwise write into the next case's
    // journal.
    host->StopCoroutine(scene);
    host->StopCoroutine(real);
  }
}

TEST_F(RoutineTest, AWaitOfNoSecondsStillLastsAFrame) {
  // The journal is a parameter and not a capture: parameters are copied into the coroutine frame,
  // while captures stay in the lambda object.
  auto zero = [](std::vector<std::string>* journal, bool real) -> Routine<> {
    if (real) {
      co_await WaitForSecondsRealtime(0.0f);
    } else {
      co_await WaitForSeconds(0.0f);
    }
    journal->push_back("waited");
  };
  auto* starter = GameObject::Create("starter")->AddComponent<testing::Recorder>(&other, "s");
  Frames(1);
  for (bool real : {false, true}) {
    j.clear();
    // Started in an OnUpdate, before the frame's routines resume.
    bool started = false;
    // The hook refers to this pass's started flag, so it is set anew in each pass before another
    // frame runs.
    starter->onUpdate = [&](testing::Recorder& self) {
      if (!started) self.StartCoroutine(zero(&j, real));
      started = true;
    };
    Frames(1);
    EXPECT_EQ(Without(j), Hooks{});
    Frames(1);
    EXPECT_EQ(Without(j), Hooks{"waited"});
  }
}

TEST_F(RoutineTest, PhysicsStepAndEndOfFrameWaitsResumeAtTheirPointsOfTheFrame) {
  world.time().SetFixedDeltaTime(0.02f);
  Frames(1, 0.02f);  // bring fixed time level with scene time
  j.clear();
  host->StartCoroutine(host->Phases());
  Frames(2, 0.02f);
  // Unfiltered, since the place among the hooks is what counts: physics waits resume after
  // OnPhysicsStep, end-of-frame waits after OnLateUpdate, and NextFrame between OnUpdate and
  // OnLateUpdate.
  EXPECT_EQ(j, (Hooks{"OnPhysicsStep", "after physics", "OnUpdate", "OnLateUpdate", "end of frame",
                      "OnPhysicsStep", "OnUpdate", "next frame", "OnLateUpdate"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitingOnAnotherRoutine) {
  struct Flag {
    bool set = false;
  };
  Flag flag;
  auto waiter = [](std::vector<std::string>* journal, Flag* f) -> Routine<> {
    co_await WaitUntil([f] { return f->set; });
    journal->push_back("flag seen");
  };
  auto follower = [](std::vector<std::string>* journal, Coroutine awaited) -> Routine<> {
    co_await awaited;
    journal->push_back("other over");
  };
  Coroutine w = host->StartCoroutine(waiter(&j, &flag));
  host->StartCoroutine(follower(&j, w));
  Frames(3);
  EXPECT_EQ(Without(j), Hooks{});
  flag.set = true;
  // Two frames leave room for the follower to resume a frame later than the routine it waits on.
  Frames(2);
  EXPECT_EQ(Without(j), (Hooks{"flag seen", "other over"}));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  Coroutine c = host->StartCoroutine(Throws(&j));
  Frames(2);
  EXPECT_FALSE(c.running());
  EXPECT_TRUE(world.log().Contains("boom"));
}

TEST(FramePoolTest, KeptRoutineFramesServeRoutinesAndNotObjects) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds take every frame from the heap";
#else
  constexpr std::size_t kFrame = 200;
  RoutineScheduler::ReserveFrames(6);
  // Measured and not taken as 6, because routines run earlier in the same process may have left
  // more frames on the list.
  const std::size_t kept = detail::FreeFrameCount(kFrame);
  EXPECT_GE(kept, 6u);
  RoutineScheduler::ReserveFrames(2);  // tops up only
  EXPECT_EQ(detail::FreeFrameCount(kFrame), kept);
  // Objects of that size draw on lists of their own.
  void* object = detail::AllocateFrame(kFrame, detail::Storage::Objects);
  EXPECT_EQ(detail::FreeFrameCount(kFrame), kept);
  void* frame = detail::AllocateFrame(kFrame);
  // A routine frame comes off the kept list, and giving it back with the same size restores the
  // count.
  EXPECT_EQ(detail::FreeFrameCount(kFrame), kept - 1);
  detail::FreeFrame(frame, kFrame);
  detail::FreeFrame(object, kFrame, detail::Storage::Objects);
  EXPECT_EQ(detail::FreeFrameCount(kFrame), kept);
#endif
}

}  // namespace
}  // namespace engine
