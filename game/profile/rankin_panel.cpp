/*
 * Fills the leaderboard list from the ranking service. The first frame clears the old rows and
 * starts ListRoutine, which waits for the find and hands each record to AddRow with its rank.
 * AddRow clones the template under the list and fills those labels that are set.
 */
#include "game/profile/rankin_panel.h"

#include <cctype>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/platform/resources.h"
#include "game/profile/ranking_data.h"
#include "game/profile/ranking_handler.h"

namespace brontel {

void RankinPanel::OnFirstFrame() {
  opened_ = true;
  if (!rankContent) {
    engine::Debug::LogError("RankinPanel: no rankContent");
    return;
  }
  // Only the active children go: an inactive row template kept in the list stays.
  std::vector<engine::GameObject*> rows;
  engine::Transform& content = rankContent->transform();
  for (std::size_t i = 0; i < content.childCount(); ++i) {
    engine::GameObject& child = content.GetChild(i)->gameObject();
    if (child.activeSelf()) rows.push_back(&child);
  }
  // The rows are collected first and destroyed afterwards, so the walk by index does not depend on
  // how Destroy affects the child list.
  for (engine::GameObject* row : rows) engine::Object::Destroy(row);
  listing_ = StartCoroutine(ListRoutine());
}

std::string RankinPanel::FlagPath(const std::string& countryCode) {
  if (countryCode.empty()) return "country/none";
  std::string lower = countryCode;
  // The cast keeps a negative char out of tolower, where it would be undefined behaviour. "KR"
  // gives "country/kr".
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "country/" + lower;
}

engine::Routine<> RankinPanel::ListRoutine() {
  RankingHandler* handler = RankingHandler::Instance();
  // Instance has already logged the miss.
  if (handler == nullptr) co_return;
  auto find = handler->FindRankingCoroutine(kRows);
  co_await StartCoroutine(find);
  if (!find.HasValue()) co_return;
  int rank = 1;
  // Ranks follow list order, so equal scores get different ranks: 900, 900 and 850 become 1, 2 and
  // 3.
  for (const RankingInfo& info : find.Last()) AddRow(info, rank++);
}

void RankinPanel::AddRow(const RankingInfo& info, int rank) {
  if (!item) {
    engine::Debug::LogError("RankinPanel: no row template");
    return;
  }
  // Made under the list directly, so the row keeps its local placement.
  engine::GameObject* row = engine::Object::Instantiate(item.get(), &rankContent->transform());
  if (row == nullptr) return;
  // The template may be kept inactive, so the clone is switched on explicitly.
  row->SetActive(true);
  RankingData* data = row->GetComponent<RankingData>();
  if (data == nullptr) {
    engine::Debug::LogError("RankinPanel: the row template carries no RankingData");
    return;
  }
  if (data->no) data->no->text = std::to_string(rank);
  if (data->name) data->name->text = info.nickName;
  if (data->level) data->level->text = std::to_string(info.level);
  if (data->score) data->score->text = std::to_string(info.score);
  // A code without a flag sprite leaves the image without one.
  if (data->country) data->country->sprite = engine::Resources::LoadSprite(FlagPath(info.countryCode));
}

}  // namespace brontel
