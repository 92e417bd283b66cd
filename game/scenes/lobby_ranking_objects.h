#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class LobbyManager;
class PushObject;
class RankinPanel;

// The leaderboard list on the lobby's ranking panel (`lobby.rankingPanel`, made under `parent` when the lobby
// has none yet): a "RankContent" list and a hidden row template "RankingRow" carrying a RankingData. A row
// template already on the panel is completed rather than made twice.
RankinPanel* BuildRankingPanel(LobbyManager& lobby, engine::Transform* parent);

// The push-registration feedback, a root object (it survives scene loads) pointed at `lobby`.
PushObject* BuildPushObject(LobbyManager& lobby);

}  // namespace brontel
