#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/profile/data_store_coroutine.h"
#include "game/profile/ranking_info.h"
#include "game/profile/singleton_component.h"

namespace brontel {

// The leaderboard service: one "Ranking" record per player name in the backend data store. Lives on a
// persistent object that also carries a DataStoreCoroutine, so deletes and finds finish across scene loads.
class RankingHandler : public SingletonComponent<RankingHandler> {
 public:
  engine::Ref<DataStoreCoroutine> dataStoreCoroutine;

  void OnCreated() override;

  // Writes the player's record: updates the first record of that name or creates one. Returns at once; the
  // score is overwritten, not compared. Failures are not reported.
  void SaveRankDataCoroutine(const std::string& nickName, const std::string& country, int score, int level);

  // Starts DeletePlayerCoroutine(name) on this handler and returns.
  void DeletePlayer(const std::string& name);
  // Deletes every record of that name once run.
  engine::Routine<> DeletePlayerCoroutine(std::string name);
  // Yields the best `num` records, highest score first (equal scores in the backend's order); a failed
  // query yields an empty list.
  engine::Routine<std::vector<RankingInfo>> FindRankingCoroutine(int num);

 private:
  // The waits run on this handler's object, so they finish across scene loads; absent is a scene fault.
  DataStoreCoroutine* FindWaits() const;
};

}  // namespace brontel
