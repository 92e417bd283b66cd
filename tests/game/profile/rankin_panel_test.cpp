/*
 * Opens the ranking panel in a small world and compares the rows it builds with the records stored
 * beforehand. The fixture wires the panel, its list container and an inactive row template as
 * fields, with Main and RankingHandler present for the lookups. A test stores records first, then
 * calls Open, which runs frames until the panel has finished listing, and then reads the visible
 * children through Rows. The order matters because a panel fetches its list once: records written
 * after the first opening do not appear.
 */
#include "game/profile/rankin_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "engine/platform/resources.h"
#include "engine/ui/graphic.h"
#include "game/profile/main.h"
#include "game/profile/ranking_data.h"
#include "game/profile/ranking_handler.h"
#include "support/profile_world.h"

namespace brontel::testing {
namespace {

// What one visible child of the list shows. A child without RankingData is reported with "?" as
// its number, so a leftover object turns up as an unexpected row instead of being passed over.
struct Row {
  std::string no, name, level, score;
  const engine::Sprite* flag;
};

// The panel as a lobby holds it, hidden until opened: a list container with an inactive row template.
class RankinPanelTest : public ProfileTest {
 protected:
  RankinPanelTest() {
    engine::GameObject::Create("Main")->AddComponent<Main>();
    // Stays open to the end of the constructor, so the handler wakes with its DataStoreCoroutine
    // beside it, and the panel has its fields set and is already hidden.
    engine::World::CreationBatch batch(*world);
    engine::GameObject* ranking = engine::GameObject::Create("RankingHandler");
    ranking->AddComponent<RankingHandler>();
    ranking->AddComponent<DataStoreCoroutine>();

    panelObject = engine::GameObject::Create("RankingPanel");
    content = engine::GameObject::Create("Content", &panelObject->transform());
    engine::GameObject* item = engine::GameObject::Create("Item", &content->transform());
    auto* data = item->AddComponent<RankingData>();
    const auto label = [item](const char* labelName) {
      return engine::GameObject::Create(labelName, &item->transform())->AddComponent<engine::Text>();
    };
    data->no = label("No");
    data->name = label("Name");
    data->level = label("Level");
    data->score = label("Score");
    data->country = engine::GameObject::Create("Flag", &item->transform())->AddComponent<engine::Image>();
    item->transform().SetLocalPosition({0, -40, 0});
    // Rows skips inactive children, so the template itself is not counted as a row.
    item->SetActive(false);
    // A row left over from the scene file is cleared at the first opening.
    engine::GameObject::Create("Stale", &content->transform());
    panel = panelObject->AddComponent<RankinPanel>();
    panel->rankContent = content;
    panel->item = item;
    panelObject->SetActive(false);

    // Only these three flags exist. A code such as ZZ has no sprite to find, while an empty or
    // missing country falls back to "none".
    for (const char* code : {"kr", "us", "none"})
      world->resources().AddSprite(std::string("country/") + code);
  }

  // Shows the panel and steps frames until it stops listing. The 1 ms sleep lets real time pass
  // between frames, and the limit of 20000 steps keeps a list that never finishes from hanging the
  // run.
  void Open() {
    panelObject->SetActive(true);
    world->Step(0.02f);
    for (int i = 0; i < 20000 && panel->isListing(); ++i) {
      world->Step(0.02f);
      if (panel->isListing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // In a helper, ASSERT leaves only Open; the calling test goes on to its own checks.
    ASSERT_FALSE(panel->isListing()) << "the list was never built";
    world->Step(0.02f);  // destroyed rows are swept at the end of a frame
  }

  // Reads the rows in child order, which is the order the ranking is shown in.
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    engine::Transform& list = content->transform();
    for (std::size_t i = 0; i < list.childCount(); ++i) {
      engine::GameObject& child = list.GetChild(i)->gameObject();
      if (!child.activeSelf()) continue;
      auto* data = child.GetComponent<RankingData>();
      if (data == nullptr) {
        rows.push_back({"?", child.name, "", "", nullptr});
        continue;
      }
      // Rows keep the local position given to the template in the constructor.
      EXPECT_EQ(child.transform().localPosition(), engine::Vector3(0, -40, 0));
      rows.push_back(
          {data->no->text, data->name->text, data->level->text, data->score->text, data->country->sprite});
    }
    return rows;
  }

  const engine::Sprite* Flag(const char* path) const { return world->resources().FindSprite(path); }

  // Open and Rows work through these pointers, so a test that switches to another panel must set
  // all three.
  engine::GameObject* panelObject = nullptr;
  engine::GameObject* content = nullptr;
  RankinPanel* panel = nullptr;
};

TEST_F(RankinPanelTest, TenBestRowsNumberedFromOneWithTheirFlags) {
  // Scores run from 0 to 1100, so the ten best are p11 down to p2 and the two lowest drop out. The
  // codes "KR" and "Us" differ in case from the sprite paths, so the lookup has to ignore case.
  for (int i = 0; i < 12; ++i) NewRanking("p" + std::to_string(i), i * 100, i % 2 == 0 ? "KR" : "Us", i);
  Open();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Row 0 comes from record 11: number 1, name p11, level 11, score 1100 and, being odd, the US
    // flag.
    const int source = 11 - i;
    EXPECT_EQ(rows[i].no, std::to_string(i + 1));
    EXPECT_EQ(rows[i].name, "p" + std::to_string(source));
    EXPECT_EQ(rows[i].level, std::to_string(source));
    EXPECT_EQ(rows[i].score, std::to_string(source * 100));
    EXPECT_EQ(rows[i].flag, Flag(source % 2 == 0 ? "country/kr" : "country/us"));
  }
}

// Records another client wrote: a field may be missing or of another kind.
TEST_F(RankinPanelTest, MissingOrWrongTypedFieldsShowTheEmptyValue) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, backend::Value>> fields;
    const char* name;
    const char* level;
    const char* flagPath;  // nullptr: the image has no sprite
  };
  const Case cases[] = {
      {"complete", {{"name", "Ace"}, {"country", "KR"}, {"level", 7}}, "Ace", "7", "country/kr"},
      {"empty country", {{"name", "Bo"}, {"country", ""}, {"level", 3}}, "Bo", "3", "country/none"},
      {"no country", {{"name", "Cy"}, {"level", 2}}, "Cy", "2", "country/none"},
      {"country a number", {{"name", "Di"}, {"country", 82}, {"level", 2}}, "Di", "2", "country/none"},
      {"country without a flag", {{"name", "Ed"}, {"country", "ZZ"}, {"level", 1}}, "Ed", "1", nullptr},
      {"no name, level text", {{"country", "US"}, {"level", "12"}}, "", "0", "country/us"},
      {"name a number, level true", {{"name", 5}, {"country", "kr"}, {"level", true}}, "", "0", "country/kr"},
      {"level null", {{"name", "Fa"}, {"country", "KR"}, {"level", nullptr}}, "Fa", "0", "country/kr"},
  };
  // Scores fix the order; one record has no score at all and comes last.
  int score = 1000;
  for (const auto& c : cases) {
    auto record = backend::DataObject::New("Ranking");
    for (const auto& [key, value] : c.fields) record->Set(key, value);
    record->Set("score", backend::Value(score));
    // The eight cases get scores from 1000 down to 930, so row i belongs to case i. With the
    // scoreless record there are nine rows, which still fit in a list of ten.
    score -= 10;
    client->Save(record, {});
    Settle();
  }
  auto scoreless = backend::DataObject::New("Ranking");
  scoreless->Set("name", backend::Value("Zed"));
  client->Save(scoreless, {});
  Settle();

  Open();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(rows[i].name, cases[i].name);
    EXPECT_EQ(rows[i].level, cases[i].level);
    EXPECT_EQ(rows[i].score, std::to_string(1000 - 10 * static_cast<int>(i)));
    EXPECT_EQ(rows[i].flag, cases[i].flagPath ? Flag(cases[i].flagPath) : nullptr);
  }
  EXPECT_EQ(rows.back().name, "Zed");
  EXPECT_EQ(rows.back().score, "0");
  EXPECT_EQ(rows.back().level, "0");
  EXPECT_EQ(rows.back().flag, Flag("country/none"));
}

TEST_F(RankinPanelTest, ReopeningShowsTheSameRowsWithoutAskingTheBackend) {
  NewRanking("Ace", 500, "KR", 5);
  // Taken after the record is stored, so the difference counts only what the opening sends.
  const int before = transport->calls;
  Open();
  EXPECT_EQ(transport->calls, before + 1);  // the one top-ten find
  ASSERT_EQ(Rows().size(), 1u);

  // A record written meanwhile does not show: the list was fetched once.
  NewRanking("Late", 900, "US", 9);
  // Counted again after the late save, so that save is not mistaken for a request made by
  // reopening.
  const int calls = transport->calls;
  panelObject->SetActive(false);
  world->Step(0.02f);
  Open();
  EXPECT_EQ(transport->calls, calls);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Ace");
  EXPECT_EQ(rows[0].no, "1");
}

TEST_F(RankinPanelTest, FailedOrEmptyQueryLeavesTheListEmpty) {
  // The first round succeeds with no records stored; the second fails the request itself. Both
  // have to end the listing, or Open would run into its step limit.
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    transport->failing = failing;
    if (failing) {
      // A fresh panel: the first one has had its one fetch.
      engine::GameObject* copy = engine::Object::Instantiate(panelObject);
      // The first panel is still open at this point, so the copy is hidden and Open does the
      // showing.
      copy->SetActive(false);
      panelObject = copy;
      panel = copy->GetComponent<RankinPanel>();
      // The old pointer still names the first panel's container, and Rows would read that list
      // instead of the copy's.
      content = panel->rankContent.get();
    }
    Open();
    EXPECT_TRUE(Rows().empty());
  }
  // Instance logs this text when it finds no object, so its absence shows that the lookups made on
  // the way succeeded.
  EXPECT_FALSE(world->log().Contains("is not found"));
}

}  // namespace
}  // namespace brontel::testing
