// Scene loading: what goes, what stays, and when the loaded event comes.
#include <gtest/gtest.h>

#include "support/recorder.h"

namespace engine {
namespace {

using testing::Of;
using testing::Recorder;
using Hooks = std::vector<std::string>;

class Loader : public Component {
 public:
  std::vector<std::string>* journal = nullptr;
  // The scene name is taken by value, so the coroutine frame holds its own copy for as long as the
  // load takes.
  Routine<> LoadThenNote(std::string scene) {
    co_await SceneManager::LoadSceneAsync(scene);
    journal->push_back("async done in " + SceneManager::GetActiveScene().name);
  }
};

class SceneTest : public ::testing::Test {
 protected:
  // Declared before the world, so it outlives the recorders and the loaded event's listener, which
  // write to it.
  std::vector<std::string> j;
  World world;
  World::Scope scope{world};

  SceneTest() {
    world.time().SetFixedDeltaTime(1000.0f);
    for (auto [name, index] : {std::pair<const char*, int>{"Lobby", 0}, {"Map1", 1}, {"Map2", 2}}) {
      // The builder runs long after this loop turn, so it captures a string of its own; a
      // structured binding could not be captured before C++20.
      std::string sceneName = name;
      world.scenes().Register(sceneName, index, [this, sceneName] {
        GameObject* root = GameObject::Create(sceneName + "Root");
        root->AddComponent<Recorder>(&j, sceneName);
        GameObject::Create("child", &root->transform())->AddComponent<Recorder>(&j, sceneName + "Child");
      });
    }
    SceneManager::sceneLoaded([this](const Scene& s, LoadSceneMode) {
      j.push_back("loaded " + s.name + " " + std::to_string(s.buildIndex));
    });
  }
};

TEST_F(SceneTest, LoadReplacesTheActiveSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  SceneManager::LoadScene("Lobby");
  // LoadScene only records the request. No builder has run and no hook has been called until the
  // step below.
  EXPECT_TRUE(world.scenes().loadPending());
  EXPECT_TRUE(j.empty());
  world.Step(0.01f);
  // The scene is built after the frame's updates, so its objects are created and enabled here but
  // get OnFirstFrame and OnUpdate only in the next step.
  EXPECT_EQ(j, (Hooks{"Lobby:OnCreated", "Lobby:OnEnabled", "LobbyChild:OnCreated", "LobbyChild:OnEnabled",
                      "loaded Lobby 0"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Lobby");

  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Recorder>(&j, "keeper");
  Object::DontDestroyOnLoad(keeper);
  GameObject* lobbyRoot = GameObject::Find("LobbyRoot");
  ASSERT_NE(lobbyRoot, nullptr);
  GameObject* adopted = GameObject::Create("adopted", &lobbyRoot->transform());
  Object::DontDestroyOnLoad(adopted);  // takes its whole hierarchy along
  Ref<GameObject> lobbyRef = lobbyRoot;

  // Gets the first-frame hooks of the keeper out of the journal, so the next step shows a plain
  // frame for it.
  world.Step(0.01f);
  j.clear();
  SceneManager::LoadScene(1);
  world.Step(0.01f);
  // The lobby root went along with its adopted child, so it only runs its frame; the new scene wakes; then
  // the event comes.
  EXPECT_EQ(Of(j, "Lobby"), (Hooks{"OnUpdate", "OnLateUpdate"}));
  EXPECT_EQ(Of(j, "Map1"), (Hooks{"OnCreated", "OnEnabled"}));
  EXPECT_EQ(j.back(), "loaded Map1 1");
  EXPECT_EQ(Of(j, "keeper"), (Hooks{"OnUpdate", "OnLateUpdate"}));
  EXPECT_TRUE(lobbyRef);
  EXPECT_EQ(lobbyRoot->scene(), world.persistentScene());

  j.clear();
  SceneManager::LoadScene("Map2");
  world.Step(0.01f);
  // Map1 was built at the end of the previous step. It therefore has its first frame now and is
  // torn down at the end of the same step.
  EXPECT_EQ(Of(j, "Map1"), (Hooks{"OnFirstFrame", "OnUpdate", "OnLateUpdate", "OnDisabled", "OnDestroyed"}));
  EXPECT_EQ(Of(j, "Map1Child"),
            (Hooks{"OnFirstFrame", "OnUpdate", "OnLateUpdate", "OnDisabled", "OnDestroyed"}));
  EXPECT_EQ(GameObject::Find("Map1Root"), nullptr);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("Map2Root"), nullptr);
  EXPECT_TRUE(world.activeScene().name == "Map2");
  // Roots only: Map2's child object belongs to the scene but is not listed.
  EXPECT_EQ(world.activeScene().GetRootGameObjects(), std::vector<GameObject*>{GameObject::Find("Map2Root")});
  EXPECT_EQ(world.persistentScene().GetRootGameObjects(),
            (std::vector<GameObject*>{GameObject::Find("LobbyRoot"), keeper}));  // creation order
}

TEST_F(SceneTest, LastRequestOfAFrameWinsAndUnknownScenesAreRefused) {
  SceneManager::LoadScene("Map1");
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  EXPECT_TRUE(world.log().Contains("no scene named Nowhere"));
  EXPECT_TRUE(world.log().Contains("no scene with build index 7"));
  SceneManager::LoadScene("Map2");
  world.Step(0.01f);
  EXPECT_EQ(world.activeScene().name, "Map2");
  EXPECT_EQ(std::count(j.begin(), j.end(), "loaded Map2 2"), 1);
  // The replaced request leaves no trace: Map1 was not built and then thrown away, its builder did
  // not run at all.
  EXPECT_EQ(Of(j, "Map1"), Hooks{});
  EXPECT_EQ(world.scenes().sceneCountInBuildSettings(), 3);
}

TEST_F(SceneTest, LoadAsRoutineEndsOnceTheNewSceneIsInPlace) {
  GameObject* go = GameObject::Create("loader");
  // Without this the load would destroy the loader together with the old scene, and the routine
  // would stop before its note.
  Object::DontDestroyOnLoad(go);
  auto* loader = go->AddComponent<Loader>();
  loader->journal = &j;
  Coroutine c = loader->StartCoroutine(loader->LoadThenNote("Map1"));
  // The routine's first step runs inside StartCoroutine, so the request is already in place before
  // any frame.
  EXPECT_TRUE(world.scenes().loadPending());
  // The load happens at the end of this step; the next one gives the waiting routine its turn.
  world.Step(0.01f);
  world.Step(0.01f);
  EXPECT_FALSE(c.running());
  auto at = std::find(j.begin(), j.end(), "async done in Map1");
  ASSERT_NE(at, j.end());
  EXPECT_LT(std::find(j.begin(), j.end(), "loaded Map1 1"), at);
}

TEST_F(SceneTest, RoutineOwnedByTheOldSceneStopsWithIt) {
  SceneManager::LoadScene("Lobby");
  world.Step(0.01f);
  // Sits on an object of the Lobby scene, which the load it asks for will destroy.
  auto* loader = GameObject::Find("LobbyRoot")->AddComponent<Loader>();
  loader->journal = &j;
  Coroutine c = loader->StartCoroutine(loader->LoadThenNote("Map1"));
  world.Step(0.01f);
  world.Step(0.01f);
  EXPECT_FALSE(c.running());
  // The load still completes: once requested, it does not depend on the routine that asked for it.
  EXPECT_EQ(world.activeScene().name, "Map1");
  EXPECT_EQ(std::find(j.begin(), j.end(), "async done in Map1"), j.end());
}

}  // namespace
}  // namespace engine
