// Objects: weak references, deep copies and templates, hierarchy and placement, finding, messages, invokes.
#include <gtest/gtest.h>

#include "support/recorder.h"

namespace engine {
namespace {

using testing::Of;
using testing::Recorder;
using Hooks = std::vector<std::string>;

// Carries one reference of each kind that copying has to tell apart: into the copied hierarchy, to
// the component itself, to an object outside, and a list that mixes them. Its handlers cover a
// message with no argument, one with a number and one with text.
class Turret : public ComponentOf<Turret> {
 public:
  Ref<GameObject> barrel;  // inside the copied hierarchy
  Ref<Turret> self;        // the component itself
  Ref<GameObject> target;  // outside it
  // The test puts an inside and an outside target in the same list, so the references have to be
  // redirected one by one and not the list as a whole.
  std::vector<Ref<Transform>> points;
  int shots = 0;
  float lastArg = 0;
  std::string said;
  Turret() {
    Handle("Fire", &Turret::Fire);
    Handle("Aim", &Turret::Aim);
    Handle("Say", &Turret::Say);
  }
  virtual void Fire() { ++shots; }
  void Aim(float degrees) { lastArg = degrees; }
  void Say(std::string text) { said = text; }
};

// The Turret constructor runs first and registers "Fire"; this constructor then registers the same
// name again, and the later handler replaces the earlier one. One message therefore adds 2 shots,
// not 3.
class DoubleTurret : public ComponentOf<DoubleTurret, Turret> {
 public:
  DoubleTurret() { Handle("Fire", &DoubleTurret::FireTwice); }
  void FireTwice() { shots += 2; }
};

// Derives from Component directly instead of through ComponentOf, and Instantiate leaves it out of
// the copy. It registers no handlers, so it also stands for a component that ignores messages.
class Plain : public Component {};

// Journal, world and scope are declared in this order so that they end in reverse: first the
// scope, then the world, and last the journal that hooks may still write to.
class ObjectTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;
  World world;
  World::Scope scope{world};
};

TEST_F(ObjectTest, RefReadsEmptyOnceItsTargetIsSweptAndNeverMatchesAReusedSlot) {
  GameObject* a = GameObject::Create("a");
  Ref<GameObject> ref = a;
  // A Transform goes with its object, so this reference has to empty in the same sweep although
  // Destroy was called on the GameObject.
  Ref<Transform> transformRef = &a->transform();
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(ref.get(), a);
  Object::Destroy(a);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  // The raw pointer may be read here because the sweep has not run. After the next Step just the
  // references may be asked.
  EXPECT_TRUE(a->destroyed());
  world.Step(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(transformRef);
  // New objects reuse slots; the old reference must not see them.
  for (int i = 0; i < 8; ++i) GameObject::Create("b");
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref, nullptr);
}

TEST_F(ObjectTest, InstantiateCopiesTheHierarchyAndPointsInternalRefsAtTheCopies) {
  GameObject* outside = GameObject::Create("enemy");
  GameObject* root = GameObject::Create("tank");
  root->layer = 8;
  root->SetTag("Player");
  GameObject* barrel = GameObject::Create("barrel", &root->transform());
  barrel->transform().SetLocalPosition({0, 1, 2});
  GameObject* muzzle = GameObject::Create("muzzle", &barrel->transform());
  auto* turret = root->AddComponent<Turret>();
  turret->barrel = barrel;
  turret->self = turret;
  turret->target = outside;
  turret->points = {&muzzle->transform(), &outside->transform()};
  turret->shots = 7;
  root->AddComponent<Plain>();  // cannot be copied: left out with a warning

  // The position given applies to the copy's root. The barrel keeps its local (0, 1, 2) and so
  // ends up at (10, 1, 2) in the world.
  GameObject* copy = Object::Instantiate(root, Vector3(10, 0, 0), Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, root);
  EXPECT_EQ(copy->name, "tank");
  EXPECT_EQ(copy->layer, 8);
  EXPECT_TRUE(copy->CompareTag("Player"));
  EXPECT_EQ(copy->transform().position(), Vector3(10, 0, 0));
  auto* copied = copy->GetComponent<Turret>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->shots, 7);
  EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
  EXPECT_TRUE(world.log().Contains("cannot be copied"));

  Transform* copiedBarrel = copy->transform().Find("barrel");
  ASSERT_NE(copiedBarrel, nullptr);
  EXPECT_EQ(copied->barrel.get(), &copiedBarrel->gameObject());
  EXPECT_EQ(copied->self.get(), copied);
  // Targets outside the copied hierarchy stay shared, so the copy aims at the same enemy as the
  // original.
  EXPECT_EQ(copied->target.get(), outside);
  EXPECT_EQ(copied->points[0].get(), copy->transform().Find("barrel/muzzle"));
  EXPECT_EQ(copied->points[1].get(), &outside->transform());
  EXPECT_EQ(copiedBarrel->position(), Vector3(10, 1, 2));
  // The original is untouched.
  EXPECT_EQ(turret->barrel.get(), barrel);
  EXPECT_EQ(turret->self.get(), turret);
  // Message handlers travel with the copy.
  copy->SendMessage("Fire");
  // The handler runs on the copy's own Turret: 7 becomes 8 there, while the original stays at 7.
  EXPECT_EQ(copied->shots, 8);
  EXPECT_EQ(turret->shots, 7);
}

TEST_F(ObjectTest, TemplatesBuildAwakeCopiesAndKeepAPrefabOutsideTheScenes) {
  int builds = 0;
  // The builder captures builds and the journal by reference and runs each time the template has
  // to be built, so the counter tells a build from a copy.
  Templates::Register("Bullet", [&](Transform* parent) {
    ++builds;
    GameObject* go = GameObject::Create("Bullet", parent);
    auto* r = go->AddComponent<Recorder>(&journal, "bullet");
    // A builder sets fields before the object wakes, as a scene file would.
    r->onCreated = [](Recorder& self) { self.gameObject().name += "(awake)"; };
    return go;
  });
  // The first Get runs the builder and keeps the result asleep outside the scenes, so it has no
  // hooks in the journal, is not counted and cannot be found by name. The second Get returns the
  // same object without building.
  GameObject* prefab = Templates::Get("Bullet");
  ASSERT_NE(prefab, nullptr);
  EXPECT_FALSE(prefab->activeInHierarchy());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Templates::Get("Bullet"), prefab);
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_EQ(GameObject::Find("Bullet"), nullptr);

  // Instantiating by name runs the builder again and does not copy the prefab, which takes builds
  // to 2.
  GameObject* built = Object::Instantiate("Bullet", Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->name, "Bullet(awake)");
  EXPECT_EQ(built->transform().position(), Vector3(1, 2, 3));
  GameObject* copied = Object::Instantiate(prefab);
  // The suffix appears once because the prefab itself never woke: its name is still "Bullet", and
  // the copied callback adds "(awake)" when the copy wakes.
  EXPECT_EQ(copied->name, "Bullet(awake)");
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(Of(journal, "bullet"), (Hooks{"OnCreated", "OnEnabled", "OnCreated", "OnEnabled"}));
  EXPECT_EQ(world.objectCount(), 2u);

  // A destroyed prefab is built again on its next use.
  Object::Destroy(prefab);
  // The sweep reaches the prefab too, although it is in no scene.
  world.Step(0.01f);
  ASSERT_NE(Templates::Get("Bullet"), nullptr);
  EXPECT_EQ(builds, 3);

  EXPECT_EQ(Object::Instantiate("Missing"), nullptr);
  EXPECT_TRUE(world.log().Contains("no template named Missing"));
}

TEST_F(ObjectTest, SpareCopiesWaitUnawakeAndAreHandedOutAsFreshCopiesWouldBe) {
  int builds = 0;
  Templates::Register("Shell", [&](Transform* parent) {
    ++builds;
    GameObject* go = GameObject::Create("Shell", parent);
    go->AddComponent<Recorder>(&journal, "shell");
    GameObject::Create("Trail", &go->transform())->AddComponent<Recorder>(&journal, "trail");
    return go;
  });
  // The prefab is the first build. The two spare copies are made from it without the builder, and
  // the spare build below is the second, so builds stands at 2.
  GameObject* prefab = Templates::Get("Shell");
  ASSERT_NE(prefab, nullptr);
  world.KeepSpareCopies(*prefab, 2);
  world.KeepSpareCopies(*prefab, 1);  // tops up only
  // Copies of a prefab and builds by name are two separate stocks with their own counts; drawing
  // from one leaves the other alone.
  world.KeepSpareBuilds("Shell", 1);
  EXPECT_EQ(world.spareCount(*prefab), 2u);
  EXPECT_EQ(world.spareCount("Shell"), 1u);
  EXPECT_EQ(builds, 2);
  // Spares run no hook and are not in any scene.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_EQ(GameObject::Find("Shell"), nullptr);

  // Created after the spares but before one is handed out, so the order check below can show that
  // a spare takes its place when it is used, not when it was made.
  GameObject* before = GameObject::Create("Before");
  GameObject* copy = Object::Instantiate(prefab, Vector3(1, 2, 3), Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(world.spareCount(*prefab), 1u);
  EXPECT_EQ(Of(journal, "shell"), (Hooks{"OnCreated", "OnEnabled"}));
  EXPECT_EQ(Of(journal, "trail"), (Hooks{"OnCreated", "OnEnabled"}));
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(copy->scene().handle, world.activeScene().handle);
  // Last in creation order, the root before its child, as a copy made now.
  std::vector<GameObject*> order;
  // Returning true keeps the walk going to the last object.
  world.ForEachObject([&](GameObject& go) {
    order.push_back(&go);
    return true;
  });
  EXPECT_EQ(order, (std::vector<GameObject*>{before, copy, &copy->transform().GetChild(0)->gameObject()}));

  // Under a parent; then, the stock used up, a copy is made.
  GameObject* child = Object::Instantiate(prefab, &before->transform());
  EXPECT_EQ(child->transform().parent(), &before->transform());
  EXPECT_EQ(world.spareCount(*prefab), 0u);
  // With the stock empty this falls back to making a copy. Three shells have now woken with two
  // hooks each, which gives the 6 entries below.
  EXPECT_NE(Object::Instantiate(prefab), nullptr);
  EXPECT_EQ(Of(journal, "shell").size(), 6u);

  // A built spare serves Object::Instantiate by name without running the builder.
  GameObject* built = Object::Instantiate("Shell", Vector3(0, 0, 5), Quaternion::identity());
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(world.spareCount("Shell"), 0u);
  EXPECT_TRUE(built->activeInHierarchy());
  EXPECT_EQ(built->transform().position(), Vector3(0, 0, 5));
  EXPECT_EQ(Of(journal, "shell").size(), 8u);

  // A template given a new builder drops the spares of the old one.
  world.KeepSpareBuilds("Shell", 1);
  Templates::Register("Shell", [](Transform* parent) { return GameObject::Create("Shell2", parent); });
  EXPECT_EQ(world.spareCount("Shell"), 0u);
  // Serving a leftover spare here would return an object made by the old builder, named "Shell".
  EXPECT_EQ(Object::Instantiate("Shell")->name, "Shell2");
}

TEST_F(ObjectTest, TransformPlacementThroughTheHierarchy) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  // Turn, offset and a scale other than 1 are all set, so leaving out any one of them changes the
  // child's expected position.
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("child", &parent->transform());
  Transform& t = child->transform();
  EXPECT_EQ(t.position(), Vector3(10, 0, 0));  // made at the parent's origin
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and shifted by the parent's
  // (10, 0, 0).
  t.SetLocalPosition({0, 0, 1});
  EXPECT_EQ(t.position(), Vector3(12, 0, 0));  // forward turned to +x, scaled by 2
  EXPECT_EQ(t.forward(), Vector3(1, 0, 0));
  EXPECT_EQ(t.lossyScale(), Vector3(2, 2, 2));
  // The same steps undone in reverse: (12, 0, 0) less the origin is (2, 0, 0), turned back (0, 0,
  // 2), divided by the scale (0, 0, 1).
  EXPECT_EQ(parent->transform().InverseTransformPoint(t.position()), Vector3(0, 0, 1));

  // Moving to the root: keepWorld keeps the world placement, else the local values.
  t.SetParent(nullptr, true);
  EXPECT_EQ(t.position(), Vector3(12, 0, 0));
  // With no parent left to supply the factor 2, the child's own scale has to take it over for its
  // size in the world to stay the same.
  EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
  t.SetParent(&parent->transform(), true);
  EXPECT_EQ(t.localPosition(), Vector3(0, 0, 1));
  // Without keepWorld the local (0, 0, 1) is kept as it is and read as a world position, so the
  // child jumps from x = 12 to z = 1.
  t.SetParent(nullptr, false);
  EXPECT_EQ(t.position(), Vector3(0, 0, 1));

  // A parent inside its own subtree is refused.
  t.SetParent(&parent->transform(), false);
  // "t" hangs under "parent" at this point, so the move would close a loop. It is refused with a
  // log line and "parent" stays at the root.
  parent->transform().SetParent(&t, true);
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_TRUE(world.log().Contains("cannot move under itself"));

  t.Translate({0, 0, 1}, Transform::Space::Self);
  EXPECT_EQ(t.localPosition(), Vector3(0, 0, 1.5f));  // one world unit along +x is half a local unit
  // The target lies along world +z while the parent is turned by 90 degrees, so LookAt has to
  // convert the facing into local terms for forward() to come out as (0, 0, 1).
  t.LookAt(t.position() + Vector3(0, 0, 5));
  EXPECT_EQ(t.forward(), Vector3(0, 0, 1));
}

TEST_F(ObjectTest, WorldAndLocalPlacementRoundTripUnderRotatedScaledParents) {
  struct Case {
    Vector3 parentPos, parentEuler, parentScale, childLocal, childEuler;
  };
  // From a plain parent to one turned about all three axes with a different scale on each axis,
  // which goes wrong if turn and scale are applied in the wrong order.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}},
      {{5, -2, 1}, {0, 45, 0}, {2, 2, 2}, {0, 0, 1}, {0, 30, 0}},
      {{1, 1, 1}, {30, 60, 90}, {1, 3, 0.5f}, {2, -1, 4}, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    GameObject* grand = GameObject::Create("grand");
    // The grandparent is shifted and turned in every row, so even the first, whose parent has
    // world values of zero, needs a real conversion from world to local.
    grand->transform().SetPosition({3, 0, 0});
    grand->transform().SetRotation(Quaternion::Euler(0, -90, 0));
    GameObject* parent = GameObject::Create("parent", &grand->transform());
    Transform& p = parent->transform();
    p.SetPosition(c.parentPos);
    p.SetRotation(Quaternion::Euler(c.parentEuler));
    p.SetLocalScale(c.parentScale);
    EXPECT_EQ(p.position(), c.parentPos);
    EXPECT_TRUE(p.rotation() == Quaternion::Euler(c.parentEuler));
    GameObject* child = GameObject::Create("child", &p);
    Transform& t = child->transform();
    t.SetLocalPosition(c.childLocal);
    t.SetLocalEulerAngles(c.childEuler);
    Vector3 inWorld = t.position();
    EXPECT_EQ(p.TransformPoint(c.childLocal), inWorld);
    EXPECT_EQ(p.InverseTransformPoint(inWorld), c.childLocal);
    EXPECT_EQ(t.InverseTransformDirection(t.TransformDirection({0, 1, 0})), Vector3(0, 1, 0));
    // Re-parenting with keepWorld changes the local values but not the placement in the world.
    Quaternion rotation = t.rotation();
    // Moves the child up one level, past the parent with the uneven scale. Position and rotation
    // in the world are compared afterwards, but not the scale.
    t.SetParent(&grand->transform(), true);
    EXPECT_EQ(t.position(), inWorld);
    EXPECT_TRUE(t.rotation() == rotation);
    t.SetPosition(inWorld + Vector3(1, 0, 0));
    EXPECT_EQ(t.position(), inWorld + Vector3(1, 0, 0));
    Object::Destroy(grand);
  }
  // One sweep ends all three hierarchies; a count of 0 shows that parents and children went with
  // their grandparent.
  world.Step(0.01f);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ObjectTest, FindByNamePathAndTagAmongActiveObjects) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel", &canvas->transform());
  GameObject* button = GameObject::Create("Button", &panel->transform());
  button->SetTag("UI");
  GameObject* hidden = GameObject::Create("Hidden", &canvas->transform());
  hidden->SetTag("UI");
  // Switched off, so searches among active objects pass over it, while Transform::Find and the
  // searches given true still reach it.
  hidden->SetActive(false);
  struct Case {
    const char* query;
    GameObject* expected;
  };
  // A path without a leading slash may start at any depth, so "Panel/Button" matches; with the
  // slash it must start at a root, so "/Panel/Button" does not. Each further name must be a direct
  // child, which rules out "Canvas/Button".
  const Case cases[] = {{"Button", button},       {"Panel/Button", button},   {"Canvas/Panel/Button", button},
                        {"/Canvas/Panel", panel}, {"/Panel/Button", nullptr}, {"Canvas/Button", nullptr},
                        {"Hidden", nullptr},      {"Nothing", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(GameObject::Find(c.query), c.expected) << c.query;
  EXPECT_EQ(canvas->transform().Find("Panel/Button"), &button->transform());
  EXPECT_EQ(canvas->transform().Find("Hidden"), &hidden->transform());  // children are found inactive too
  EXPECT_EQ(GameObject::FindWithTag("UI"), button);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("UI").size(), 1u);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("UI", true).size(), 2u);

  auto* shown = button->AddComponent<Turret>();
  auto* unseen = hidden->AddComponent<Turret>();
  EXPECT_EQ(Object::FindObjectOfType<Turret>(), shown);
  EXPECT_EQ(Object::FindObjectsOfType<Turret>(true), (std::vector<Turret*>{shown, unseen}));
  EXPECT_EQ(canvas->GetComponentInChildren<Turret>(), shown);
  EXPECT_EQ(canvas->GetComponentsInChildren<Turret>(true).size(), 2u);
  // The upward search starts with the object itself, so the button's own Transform comes back and
  // not the panel's.
  EXPECT_EQ(button->GetComponentInParent<Transform>(), &button->transform());
}

// The structure version moves with every change a search of all objects could see, and only with those.
TEST_F(ObjectTest, TheStructureVersionMovesWithWhatASearchOfAllObjectsSees) {
  world.scenes().Register("Other", 1, [] { GameObject::Create("in other"); });
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Turret* turret = b->AddComponent<Turret>();
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool moves;
  };
  // The rows run in order on the same objects and lean on each other: the Plain added in the
  // second is destroyed in the third and swept in the fourth. "b" must be kept across loads before
  // the scene is loaded, because the rows after that still use "b" and its turret.
  const Case cases[] = {
      {"an object made", [] { GameObject::Create("c"); }, true},
      {"a component added", [&] { b->AddComponent<Plain>(); }, true},
      {"a component destroyed", [&] { Object::Destroy(b->GetComponent<Plain>()); }, true},
      {"the frame that sweeps it", [&] { world.Step(0.01f); }, true},
      {"an object kept across loads", [&] { world.DontDestroyOnLoad(*b); }, true},
      {"a parent in another scene", [&] { a->transform().SetParent(&b->transform()); }, true},
      {"an object destroyed", [&] { Object::Destroy(a); }, true},
      {"a scene loaded",
       [&] {
         world.scenes().Load(1);
         world.Step(0.01f);
       },
       true},
      {"an object deactivated", [&] { b->SetActive(false); }, false},
      {"a component disabled", [&] { turret->SetEnabled(false); }, false},
      {"an object moved",
       [&] {
         b->transform().SetPosition({1, 2, 3});
       },
       false},
      {"a frame with no change", [&] { world.Step(0.01f); }, false},
  };
  for (const Case& c : cases) {
    // Read again for each row, so a row is judged by its own change and not by those before it.
    const std::uint64_t before = world.structureVersion();
    c.apply();
    EXPECT_EQ(world.structureVersion() != before, c.moves) << c.change;
  }
}

TEST_F(ObjectTest, NamedMessagesReachHandlersAndDerivedHandlersReplaceTheBase) {
  GameObject* root = GameObject::Create("root");
  auto* base = root->AddComponent<Turret>();
  GameObject* child = GameObject::Create("child", &root->transform());
  auto* derived = child->AddComponent<DoubleTurret>();
  child->AddComponent<Plain>();  // no handlers: ignores everything

  // SendMessage stays on the object itself; BroadcastMessage also goes down to its children, which
  // is how the derived turret comes by its first shots.
  root->SendMessage("Fire");
  EXPECT_EQ(base->shots, 1);
  EXPECT_EQ(derived->shots, 0);
  root->BroadcastMessage("Fire");
  EXPECT_EQ(base->shots, 2);
  EXPECT_EQ(derived->shots, 2);
  root->BroadcastMessage("Aim", 45);  // an int where the handler takes a float
  EXPECT_EQ(derived->lastArg, 45.0f);
  root->SendMessage("Say", "hello");
  EXPECT_EQ(base->said, "hello");
  root->SendMessage("Aim");  // missing argument: logged, not run
  EXPECT_TRUE(world.log().Contains("needs an argument"));
  derived->SetEnabled(false);
  root->BroadcastMessage("Fire");
  // The earlier 2 shots plus 2 more from FireTwice.
  EXPECT_EQ(derived->shots, 4);  // disabled components still receive
  child->SetActive(false);
  root->BroadcastMessage("Fire");
  EXPECT_EQ(derived->shots, 4);  // inactive objects do not
}

TEST_F(ObjectTest, InvokeRunsInSceneTimeUntilCancelledOrDestroyed) {
  GameObject* go = GameObject::Create("t");
  auto* t = go->AddComponent<Turret>();
  t->Invoke("Fire", 0.1f);
  t->InvokeRepeating("Aim", 0.0f, 0.05f);  // needs an argument: logged
  // Cancelling by name takes away that one entry: "Fire" stays scheduled beside it.
  t->CancelInvoke("Aim");
  EXPECT_TRUE(t->IsInvoking("Fire"));
  EXPECT_FALSE(t->IsInvoking("Aim"));
  world.Step(0.05f);
  EXPECT_EQ(t->shots, 0);
  // The two frames of 0.05 s reach the 0.1 s delay, and a one-time call leaves the schedule once
  // it has run.
  world.Step(0.05f);
  EXPECT_EQ(t->shots, 1);
  EXPECT_FALSE(t->IsInvoking());

  t->InvokeRepeating("Fire", 0.1f, 0.1f);
  // The first repeat comes after 0.1 s and then one per frame, so five frames add 5 to the 1
  // already there.
  for (int i = 0; i < 5; ++i) world.Step(0.1f);
  EXPECT_EQ(t->shots, 6);
  Time::SetTimeScale(0);
  // With the scale at 0 scene time stands still, so the repeating call stays scheduled but does
  // not come due.
  for (int i = 0; i < 5; ++i) world.Step(0.1f);
  EXPECT_EQ(t->shots, 6);
  Time::SetTimeScale(1);
  Object::Destroy(go);
  world.Step(0.1f);
  world.Step(0.1f);  // the entry of the destroyed target is dropped, never run
}

struct Counter {
  int value = 0;
};
// One name at namespace scope with a separate value for each world: -> reaches the value of the
// current world, and In reaches that of a given world without making it current.
WorldStatic<Counter> gCounter;
WorldStatic<Ref<GameObject>> gInstance;

TEST_F(ObjectTest, TwoWorldsNeverShareAWorldStatic) {
  World other;
  // Constructing "other" does not make it current. The fixture's scope still holds, so the 5 goes
  // to the fixture's world.
  gCounter->value = 5;
  GameObject* mine = GameObject::Create("mine");
  gInstance = mine;
  {
    World::Scope s(other);
    // The second world starts from Counter's default of 0 and an empty reference, whatever the
    // first world has stored.
    EXPECT_EQ(gCounter->value, 0);
    EXPECT_FALSE(gInstance);
    gCounter->value = 9;
  }
  EXPECT_EQ(gCounter->value, 5);
  // The first get() yields this world's Ref, the second the object it points to.
  EXPECT_EQ(gInstance.get().get(), mine);
  EXPECT_EQ(gCounter.In(other).value, 9);
  Object::Destroy(mine);
  world.Step(0.01f);
  // The stored value is a weak reference, so it empties with the sweep and needs no reset by hand.
  EXPECT_FALSE(gInstance);
}

}  // namespace
}  // namespace engine
