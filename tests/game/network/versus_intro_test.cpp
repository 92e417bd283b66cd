/*
 * Checks the versus intro that runs when a map opens: offline at once, online when two players are
 * in the room. The tests join a room, publish the players' levels, names and countries where they
 * matter, and load the map after that, because the intro reads them from the player properties.
 * They then send the intro the messages EndBackground and EndAnimation themselves and look at what
 * each step leaves behind: tanks, labels, crowns, cameras and the panel that follows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "support/match_scene.h"
#include "support/match_world.h"
#include "game/network/player_extensions.h"

namespace brontel::testing {
namespace {

struct VersusIntro : MatchWorlds {
  engine::World& Device(const std::string& name) { return AddDevice(name, AddMatchContent); }
  // Waits until the manager exists and has its network view. GM and Intro may be used from then
  // on, since Intro dereferences the manager.
  void LoadMap(engine::World& w) {
    s.In(w, [&] { C(w).LoadLevel(kTestMapIndex); });
    ASSERT_TRUE(s.StepUntil([&] { return GM(w) != nullptr && GM(w)->networkView; }));
  }
  GameManager* GM(engine::World& w) { return GameManager::instance.In(w).get(); }
  MultiIntroController& Intro(engine::World& w) { return *GM(w)->intro; }
  static bool Pending(const engine::Ref<engine::GameObject>& object, const char* trigger) {
    return object->GetComponent<engine::Animator>()->GetBool(trigger);
  }
  static void Publish(sim::Simulation& sim, engine::World& w, int level, const std::string& name,
                      const std::string& country) {
    sim.In(w, [&] {
      net::RoomPlayer me = net::NetworkClient::Of(w).localPlayer();
      PlayerExtensions::SetLevel(me, level);
      PlayerExtensions::SetName(me, name);
      PlayerExtensions::SetTeamCountry(me, country);
    });
  }
};

TEST_F(VersusIntro, OfflineSlideEndsOnItsPointsAndThePlayViewFollows) {
  engine::World& w = Device("solo");
  s.In(w, [&] { UserData::instance.In(w)->SFX(1); });
  JoinOffline(w);
  Publish(s, w, 7, "Solo", "kr");
  LoadMap(w);
  MultiIntroController& intro = Intro(w);
  GameManager* gm = GM(w);
  EXPECT_FALSE(intro.waiting->activeSelf());
  EXPECT_TRUE(intro.animator->GetBool("Start"));
  EXPECT_EQ(intro.gameOverCanvas->sortingOrder, 3);
  engine::AudioSource& sounds = *gm->GetComponent<engine::AudioSource>();
  ASSERT_FALSE(sounds.history().empty());
  // The map load has already played something, so the ready sound is checked as one more than this
  // count.
  const std::size_t soundsBefore = sounds.history().size();

  // Sent by name in place of waiting for the background animation, so the slide starts at a known
  // frame.
  s.In(w, [&] { intro.gameObject().SendMessage("EndBackground"); });
  EXPECT_TRUE(intro.tank0->activeSelf());
  EXPECT_TRUE(intro.tank1->activeSelf());
  EXPECT_EQ(sounds.history().size(), soundsBefore + 1);  // the ready sound
  s.Step(25);                                            // 0.5 s: past the slide
  const engine::Vector2 screen = w.device().screenSize();
  engine::Vector3 end0, end1;
  s.In(w, [&] {
    // The end points are fractions of the screen: 1.8/5 is 36% and 3.2/5 is 64% of the width,
    // mirrored about the middle, both at 40% of the height. On a screen 1000 wide that is x = 360
    // and x = 640. The last number is the distance from the intro camera, which differs between
    // the tanks.
    end0 = intro.camera->ScreenToWorldPoint({1.8f * screen.x / 5.0f, 2.0f * screen.y / 5.0f, 6.2f});
    end1 = intro.camera->ScreenToWorldPoint({3.2f * screen.x / 5.0f, 2.0f * screen.y / 5.0f, 8.5f});
  });
  EXPECT_LT((intro.tank0->transform().position() - end0).magnitude(), 1e-4f);
  EXPECT_LT((intro.tank1->transform().position() - end1).magnitude(), 1e-4f);
  EXPECT_EQ(intro.tank0->transform().localScale(), engine::Vector3(3.0f, 3.0f, 3.0f));
  for (const auto& tank : {intro.tank0, intro.tank1}) {
    EXPECT_TRUE(Pending(tank, "Tention"));
    // Cleared by hand: if the slide raised the trigger on every frame past its end, it would be up
    // again five frames later.
    tank->GetComponent<engine::Animator>()->ResetTrigger("Tention");
  }
  s.Step(5);
  EXPECT_FALSE(Pending(intro.tank0, "Tention"));  // once
  // Offline no name panel or label is touched; the costume is drawn all the same.
  EXPECT_FALSE(intro.leftInfoPanel->activeSelf());
  EXPECT_EQ(intro.leftName->text, "");
  EXPECT_TRUE(intro.smallSilverCrown[0]->activeSelf());

  s.In(w, [&] { intro.gameObject().SendMessage("EndAnimation"); });
  EXPECT_TRUE(intro.mainCamera->gameObject().activeSelf());
  EXPECT_FALSE(intro.camera->gameObject().activeSelf());
  EXPECT_FALSE(intro.tank0->activeSelf());
  EXPECT_FALSE(gm->multiPlayIntroPanel->activeSelf());
  EXPECT_TRUE(gm->gameoverPanel->activeSelf());
  // EndAnimation shows the panel at once, and it is shown again after a delay. Hiding it here
  // makes the second showing visible: still hidden after 90 frames (1.8 s), back after 105 (2.1
  // s).
  gm->gameoverPanel->SetActive(false);
  s.Step(90);  // 1.8 s
  EXPECT_FALSE(gm->gameoverPanel->activeSelf());
  s.Step(15);
  EXPECT_TRUE(gm->gameoverPanel->activeSelf());
}

TEST_F(VersusIntro, OnlineTheLocalPlayerIsAlwaysOnTheLeft) {
  engine::World& a = Device("a");
  engine::World& b = Device("b");
  for (engine::World* w : {&a, &b}) {
    s.In(*w, [&] {
      engine::Resources::RegisterSprite("country/KR");
      engine::Resources::RegisterSprite("country/us");
    });
  }
  JoinOnline(a, b);
  Publish(s, a, 20, "Alpha", "KR");
  Publish(s, b, 3, "Bravo", "us");
  LoadMap(a);
  LoadMap(b);
  s.Step(5);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    MultiIntroController& intro = Intro(*w);
    EXPECT_TRUE(intro.animator->GetBool("Start"));
    s.In(*w, [&] { intro.gameObject().SendMessage("EndBackground"); });
    const bool isA = w == &a;
    EXPECT_EQ(intro.leftName->text, isA ? "Alpha" : "Bravo");
    EXPECT_EQ(intro.rightName->text, isA ? "Bravo" : "Alpha");
    EXPECT_EQ(intro.leftLevel->text, isA ? "Lv.20" : "Lv.3");
    EXPECT_TRUE(intro.leftInfoPanel->activeSelf());
    s.In(*w, [&] {
      // The code as stored: an upper-case code loads the upper-case path.
      EXPECT_EQ(intro.leftFlag->sprite, engine::Resources::LoadSprite(isA ? "country/KR" : "country/us"));
      EXPECT_EQ(intro.rightFlag->sprite, engine::Resources::LoadSprite(isA ? "country/us" : "country/KR"));
    });
    // Level 20: the big gold crown and the fourth icon; level 3: no crown and the third icon.
    const std::size_t alpha = isA ? 0 : 1;
    const std::size_t bravo = 1 - alpha;
    EXPECT_TRUE(intro.bigGoldCrown[alpha]->activeSelf());
    EXPECT_FALSE(intro.smallSilverCrown[alpha]->activeSelf());
    EXPECT_EQ(intro.smallGradeRenderer[alpha]->material()->GetTexture(engine::Material::kMainTex),
              intro.gradeSmallIcons[3]);
    for (const auto* crowns :
         {&intro.bigGoldCrown, &intro.smallGoldCrown, &intro.bigSilverCrown, &intro.smallSilverCrown}) {
      EXPECT_FALSE((*crowns)[bravo]->activeSelf());
    }
    EXPECT_EQ(intro.smallGradeRenderer[bravo]->material()->GetTexture(engine::Material::kMainTex),
              intro.gradeSmallIcons[2]);
  }
}

TEST_F(VersusIntro, OnlineIntroWaitsForTheSecondPlayerAndStartsOnce) {
  engine::World& a = Device("a");
  engine::World& b = Device("b");
  // Device a connects alone here in place of JoinOnline, so that its map is up while the room
  // still has one player.
  s.In(a, [&] {
    a.prefs().SetInt("VX_networkMode", 0);
    C(a).ConnectUsingSettings();
  });
  ASSERT_TRUE(s.StepUntil([&] { return C(a).inRoom(); }));
  LoadMap(a);
  s.Step(5);
  EXPECT_FALSE(GM(a)->bToggle);
  EXPECT_TRUE(Intro(a).waiting->activeSelf());
  s.In(b, [&] {
    b.prefs().SetInt("VX_networkMode", 0);
    C(b).ConnectUsingSettings();
  });
  ASSERT_TRUE(s.StepUntil([&] { return C(a).playerList().size() == 2; }));
  s.Step();
  EXPECT_TRUE(GM(a)->bToggle);
  EXPECT_FALSE(Intro(a).waiting->activeSelf());
  EXPECT_FALSE(GM(a)->mainCamera->activeSelf());  // the intro view
  // The count changing and coming back to two does not start it again.
  Intro(a).animator->ResetTrigger("Start");
  // The Start trigger was cleared just above, so it could be up at the end only if the intro had
  // been started again. The count goes 2, 1, 2 on the way, with a third device as the new second
  // player.
  s.RemoveWorld(b);
  ASSERT_TRUE(s.StepUntil([&] { return C(a).playerList().size() == 1; }, 2000));
  engine::World& c = Device("c");
  s.In(c, [&] {
    c.prefs().SetInt("VX_networkMode", 0);
    C(c).ConnectUsingSettings();
  });
  ASSERT_TRUE(s.StepUntil([&] { return C(a).playerList().size() == 2; }));
  s.Step(3);
  EXPECT_FALSE(Intro(a).animator->GetBool("Start"));
}

}  // namespace
}  // namespace brontel::testing
