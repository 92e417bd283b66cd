/*
 * Spawns, returns and times pooled copies through PoolManager and checks which copy comes out,
 * what it is told and when it goes back. The fixture registers a "Shell" template whose child
 * carries a Probe, loads a scene holding a PoolManager and keeps the prefab as the key for later
 * calls. The Probe records the copy's state at the moment each message arrives, which later checks
 * could not recover. Time passes only through Step, in frames of 0.02 s, so a return after 0.5 s
 * is due at frame 25.
 */
#include "game/match/pool_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/render/particle_system.h"
#include "game/match/bullet.h"
#include "game/match/pool_particle.h"
#include "support/scene_world.h"

namespace brontel {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Notes what each pooled-object message saw when it arrived.
class Probe : public engine::ComponentOf<Probe> {
 public:
  // A snapshot taken inside the message handler. It has to be stored then, because a returned copy
  // is switched off right after OnDespawn.
  struct Seen {
    std::string message;
    bool active;
    bool underPool;
    Vector3 position;
  };
  std::vector<Seen> seen;

  Probe() {
    Handle("OnSpawn", &Probe::OnSpawn);
    Handle("AutoFire", &Probe::AutoFire);
    Handle("OnDespawn", &Probe::OnDespawn);
  }
  void OnSpawn() { Note("OnSpawn"); }
  void AutoFire() { Note("AutoFire"); }
  void OnDespawn() { Note("OnDespawn"); }
  // Gives the message names in order of arrival, so comparing the whole list also catches a
  // message sent twice or one that should not have come.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
  }

 private:
  void Note(const char* message) {
    // The probe sits one below the copy's root, so the pool is its grandparent.
    const engine::Transform* parent =
        transform().parent() != nullptr ? transform().parent()->parent() : nullptr;
    // The Trail child is created without an offset, so its position is the copy's own. The pool
    // flag has meaning only for a probe on a child; on a root, as in the Guided template, the
    // grandparent is one level too high.
    seen.push_back({message, gameObject().activeInHierarchy(),
                    parent != nullptr && parent->gameObject().GetComponent<Pool>() != nullptr,
                    transform().position()});
  }
};

class PoolTest : public testing::SceneWorld {
 protected:
  // The prefab stays usable as a key after a later Reload, which the scene-placed pool test relies
  // on.
  PoolTest() {
    world.templates().Add("Shell", [](engine::Transform* parent) {
      GameObject* root = GameObject::Create("Shell", parent);
      GameObject* child = GameObject::Create("Trail", &root->transform());
      child->AddComponent<Probe>();
      return root;
    });
    Reload([] { GameObject::Create("PoolManager")->AddComponent<PoolManager>(); });
    shell = world.templates().Prefab("Shell");
  }
  // The search has to reach switched-off copies as well, since tests read the notes of preloaded
  // and returned ones.
  static Probe& ProbeOf(GameObject* copy) { return *copy->GetComponentInChildren<Probe>(true); }
  GameObject* Spawn() { return PoolManager::Spawn(shell, Vector3(1, 2, 3), Quaternion::identity()); }

  GameObject* shell = nullptr;
};

TEST_F(PoolTest, OnDemandPoolNumbersCopiesAndLogsOnlyForHomingSpawns) {
  GameObject* a = Spawn();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name.substr(a->name.size() - 3), "001");
  EXPECT_NE(GameObject::Find("Pool Shell"), nullptr);
  EXPECT_EQ(LogCount("New Pool has been created."), 0u);
  GameObject* b = Spawn();
  EXPECT_EQ(b->name.substr(b->name.size() - 3), "002");

  world.templates().Add("Homing",
                        [](engine::Transform* parent) { return GameObject::Create("Homing", parent); });
  GameObject* homing = world.templates().Prefab("Homing");
  PoolManager::Spawn3(homing, Vector3(), Quaternion::identity(), Vector3(5, 0, 5));
  // The first call creates the pool and logs it. This one finds that pool, so the message count
  // stays at 1.
  PoolManager::Spawn3(homing, Vector3(), Quaternion::identity(), Vector3(5, 0, 5));
  EXPECT_EQ(LogCount("Prefab not found in existing pool: Homing New Pool has been created."), 1u);
  EXPECT_EQ(PoolManager::Pools.get().size(), 2u);
}

TEST_F(PoolTest, HomingSpawnAimsTheShellBeforeItsLaunchMessage) {
  world.templates().Add("Guided", [](engine::Transform* parent) {
    GameObject* root = GameObject::Create("Guided", parent);
    root->AddComponent<Bullet>();
    root->AddComponent<Probe>();
    return root;
  });
  GameObject* copy = PoolManager::Spawn3(world.templates().Prefab("Guided"), Vector3(0, 1, 0),
                                         Quaternion::identity(), Vector3(7, 0, 3));
  ASSERT_NE(copy, nullptr);
  Bullet* bullet = copy->GetComponent<Bullet>();
  EXPECT_TRUE(bullet->bTargetBullet);
  EXPECT_EQ(bullet->targetTrPos, Vector3(7, 0, 3));
  // A homing spawn sends AutoFire in place of OnSpawn, so a component that prepares itself in
  // OnSpawn alone is not told about it.
  EXPECT_EQ(ProbeOf(copy).messages(), std::vector<std::string>{"AutoFire"});
}

TEST_F(PoolTest, PreloadedCopiesAreNumberedFirstAndGetNoMessage) {
  PoolManager::CreatePool(shell, 3, false, 0);
  Pool* pool = PoolManager::Find(shell);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->inactive.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    GameObject* copy = pool->inactive[static_cast<std::size_t>(i)].get();
    EXPECT_EQ(copy->name.substr(copy->name.size() - 3), "00" + std::to_string(i + 1));
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(ProbeOf(copy).seen.empty());
  }
  // These three calls use up the preloaded 001 to 003, so the next one has to create a copy, and
  // numbering goes on at 004.
  for (int i = 0; i < 3; ++i) Spawn();
  GameObject* fourth = Spawn();
  EXPECT_EQ(fourth->name.substr(fourth->name.size() - 3), "004");

  // A second pool for the same prefab is refused: the total stays at 4 instead of growing by the
  // one preload asked for here.
  PoolManager::CreatePool(shell, 1, false, 0);
  EXPECT_EQ(LogCount("Pool Manager already contains Pool for prefab: Shell"), 1u);
  EXPECT_EQ(pool->totalCount(), 4);
}

TEST_F(PoolTest, CopiesGivenBackAreHandedOutOldestReturnedFirst) {
  GameObject* a = Spawn();
  GameObject* b = Spawn();
  PoolManager::Despawn(a);
  PoolManager::Despawn(b);
  // Returned copies form a queue. Taking the last one returned would give b here.
  EXPECT_EQ(Spawn(), a);
  EXPECT_EQ(Spawn(), b);
  EXPECT_EQ(PoolManager::Find(shell)->totalCount(), 2);
}

TEST_F(PoolTest, MessagesSeeTheCopyPlacedParentedAndSwitchedOn) {
  GameObject* a = Spawn();
  PoolManager::Despawn(a, 0.0f);
  const std::vector<Probe::Seen>& seen = ProbeOf(a).seen;
  ASSERT_EQ(ProbeOf(a).messages(), (std::vector<std::string>{"OnSpawn", "OnDespawn"}));
  // OnDespawn has to be sent while the copy is still on and under its pool; sent after the
  // switch-off, it would record active as false.
  for (const Probe::Seen& s : seen) {
    EXPECT_TRUE(s.active) << s.message;
    EXPECT_TRUE(s.underPool) << s.message;
  }
  EXPECT_EQ(seen[0].position, Vector3(1, 2, 3));
  EXPECT_FALSE(a->activeSelf());

  // A copy hung under another object while out goes back under its pool.
  GameObject* carrier = GameObject::Create("Carrier");
  GameObject* b = Spawn();
  b->transform().SetParent(&carrier->transform());
  PoolManager::Despawn(b);
  EXPECT_EQ(b->transform().parent(), &PoolManager::Find(shell)->transform());
}

TEST_F(PoolTest, GivingBackAnUnknownCopyLogsAndChangesNothing) {
  GameObject* a = Spawn();
  PoolManager::Despawn(a);
  // A copy that is already back counts as unknown, just like the stranger below, which gives the
  // two log lines. A second entry in the inactive list would let two callers be handed the same
  // object.
  PoolManager::Despawn(a);
  GameObject* stranger = GameObject::Create("Stranger");
  PoolManager::Despawn(stranger, 1.0f);
  EXPECT_EQ(LogCount("PoolManager couldn't find Pool for instance: "), 2u);
  EXPECT_EQ(PoolManager::Find(shell)->inactive.size(), 1u);
  EXPECT_EQ(ProbeOf(a).messages(), (std::vector<std::string>{"OnSpawn", "OnDespawn"}));
  EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(PoolTest, TimedReturnsFollowSceneTime) {
  struct Row {
    float time;
    int framesBeforeReturn;  // frames of 0.02 s after which the copy is back
  };
  for (Row row : {Row{0.0f, 0}, Row{-1.0f, 0}, Row{0.5f, 25}}) {
    SCOPED_TRACE(row.time);
    GameObject* a = Spawn();
    PoolManager::Despawn(a, row.time);
    if (row.framesBeforeReturn > 0) {
      // For the 0.5 s row this stops at frame 24, where the copy is still out, and the next two
      // steps reach frame 26, one past the due frame. Rows with zero or negative time must be back
      // without any step.
      Step(row.framesBeforeReturn - 1);
      EXPECT_TRUE(a->activeSelf());
      Step(2);
    }
    EXPECT_FALSE(a->activeSelf());
  }
}

TEST_F(PoolTest, StaleTimedReturnsEndQuietlyOrActAtTheirOwnDeadline) {
  // Returned early by someone else: the pending return does nothing later.
  GameObject* a = Spawn();
  PoolManager::Despawn(a, 0.5f);
  Step(5);
  PoolManager::Despawn(a);
  // Forty frames carry the scene well past the 0.5 s deadline. A pending return that still acted
  // would add a second OnDespawn.
  Step(40);
  EXPECT_EQ(ProbeOf(a).messages(), (std::vector<std::string>{"OnSpawn", "OnDespawn"}));
  EXPECT_EQ(LogCount("Can't despawn"), 0u);

  // Returned and handed out again between two checks: the old deadline still takes it back.
  GameObject* b = Spawn();
  ASSERT_EQ(b, a);
  PoolManager::Despawn(b, 0.5f);
  Step(5);
  PoolManager::Despawn(b);
  EXPECT_EQ(Spawn(), b);  // same frame: the pending routine never saw it off
  // With the 5 frames before, this makes 24 (0.48 s) since the timed call, so the copy is still
  // out; two more reach 0.52 s. Whoever reuses a copy at once therefore inherits its old deadline.
  Step(19);
  EXPECT_TRUE(b->activeSelf());
  Step(2);
  EXPECT_FALSE(b->activeSelf());
}

TEST_F(PoolTest, LimitedPoolAtItsCapHandsOutNothing) {
  PoolManager::CreatePool(shell, 0, true, 2);
  GameObject* a = Spawn();
  ASSERT_NE(Spawn(), nullptr);
  // At the cap of 2 the result is null and no copy is made, so callers of a limited pool must
  // expect null. Giving one back makes a spawn possible again.
  EXPECT_EQ(Spawn(), nullptr);
  EXPECT_EQ(PoolManager::Find(shell)->totalCount(), 2);
  PoolManager::Despawn(a);
  EXPECT_EQ(Spawn(), a);
}

TEST_F(PoolTest, ScenePlacedPoolRegistersAndTheRegistryEmptiesWithItsScene) {
  Reload([this] {
    GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    Pool* pool = GameObject::Create("Shells")->AddComponent<Pool>();
    pool->templateObject = shell;
    pool->preLoad = 2;
    // This second pool names the same prefab, so it is logged and left out. Find keeps giving the
    // first, with its two preloaded copies.
    GameObject* second = GameObject::Create("Shells again");
    second->AddComponent<Pool>()->templateObject = shell;
  });
  ASSERT_EQ(PoolManager::Pools.get().size(), 1u);
  EXPECT_EQ(PoolManager::Find(shell)->totalCount(), 2);
  EXPECT_EQ(LogCount("Pool with prefab Shell has already been added to Pools Dictionary."), 1u);

  Reload([] { GameObject::Create("PoolManager")->AddComponent<PoolManager>(); });
  // The registry is reached statically and could outlive a scene, so it must be emptied with it or
  // Find would return a pool that is gone.
  EXPECT_TRUE(PoolManager::Pools.get().empty());
  EXPECT_EQ(PoolManager::Find(shell), nullptr);
}

TEST_F(PoolTest, ParticleEffectReplaysAndGoesBackAfterItsLongestSystem) {
  world.templates().Add("Blast", [](engine::Transform* parent) {
    GameObject* root = GameObject::Create("Blast", parent);
    root->AddComponent<engine::ParticleSystem>()->main.duration = 1.0f;
    GameObject* smoke = GameObject::Create("Smoke", &root->transform());
    smoke->AddComponent<engine::ParticleSystem>()->main.duration = 2.0f;
    root->AddComponent<PoolParticle>();
    return root;
  });
  GameObject* blast = world.templates().Prefab("Blast");
  // The second round reuses the first round's copy. The system count must still be 2, which would
  // fail if each spawn appended to the list.
  for (int round = 0; round < 2; ++round) {
    GameObject* fx = PoolManager::Spawn(blast, Vector3(), Quaternion::identity());
    ASSERT_NE(fx, nullptr);
    PoolParticle* particle = fx->GetComponent<PoolParticle>();
    EXPECT_FLOAT_EQ(particle->delay, 2.0f);
    EXPECT_EQ(particle->pSystems.size(), 2u);
    for (const auto& ps : particle->pSystems) EXPECT_TRUE(ps->isPlaying());
    // The delay is the longer of 1 s and 2 s. After 99 frames (1.98 s) the effect is still out,
    // and after 101 (2.02 s) it is back.
    Step(99);
    EXPECT_TRUE(fx->activeSelf());
    Step(2);
    EXPECT_FALSE(fx->activeSelf());
  }
  EXPECT_EQ(PoolManager::Find(blast)->totalCount(), 1);
}

}  // namespace
}  // namespace brontel
