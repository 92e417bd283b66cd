/*
 * Completes the lobby's ranking panel with a list, a row template and the RankinPanel that refers
 * to both, and makes the push-feedback object. Panel, list, row and row parts are looked up before
 * they are made, so the builder works on a lobby without a panel as well as on one whose screen
 * has already made part of it.
 */
#include "game/scenes/lobby_ranking_objects.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/push_object.h"
#include "game/profile/rankin_panel.h"
#include "game/profile/ranking_data.h"

namespace brontel {

namespace {

using engine::GameObject;
using engine::Transform;

// The component of that type on the child of that name, made when either is missing.
template <class T>
T* Part(Transform& parent, const char* childName) {
  // Child and component are checked separately: an existing child that lacks the component gets it
  // in place, instead of a twin with the same name.
  Transform* child = parent.Find(childName);
  GameObject* object = child != nullptr ? &child->gameObject() : GameObject::Create(childName, &parent);
  T* part = object->GetComponent<T>();
  return part != nullptr ? part : object->AddComponent<T>();
}

}  // namespace

RankinPanel* BuildRankingPanel(LobbyManager& lobby, Transform* parent) {
  GameObject* panelObject = lobby.rankingPanel.get();
  if (panelObject == nullptr) {
    panelObject = GameObject::Create("RankingPanel", parent);
    // Stored in the lobby as well, so a later call finds this panel instead of making another.
    lobby.rankingPanel = panelObject;
  }
  Transform& panelTransform = panelObject->transform();
  Transform* contentTransform = panelTransform.Find("RankContent");
  GameObject* content = contentTransform != nullptr ? &contentTransform->gameObject()
                                                    : GameObject::Create("RankContent", &panelTransform);

  Transform* rowTransform = panelTransform.Find("RankingRow");
  GameObject* row = rowTransform != nullptr ? &rowTransform->gameObject()
                                            : GameObject::Create("RankingRow", &panelTransform);
  row->SetActive(false);  // the template itself is never a row
  RankingData* data = row->GetComponent<RankingData>();
  if (data == nullptr) data = row->AddComponent<RankingData>();
  Transform& rowParts = row->transform();
  // The row made by the lobby screen has "Rank", "Flag", "Name" and "Score" but no "Level": there
  // four parts are reused and the fifth is added.
  data->no = Part<engine::Text>(rowParts, "Rank");
  data->country = Part<engine::Image>(rowParts, "Flag");
  data->name = Part<engine::Text>(rowParts, "Name");
  data->level = Part<engine::Text>(rowParts, "Level");
  data->score = Part<engine::Text>(rowParts, "Score");

  RankinPanel* panel = panelObject->GetComponent<RankinPanel>();
  if (panel == nullptr) panel = panelObject->AddComponent<RankinPanel>();
  panel->rankContent = content;
  panel->item = row;
  return panel;
}

PushObject* BuildPushObject(LobbyManager& lobby) {
  auto* push = GameObject::Create("PushObject")->AddComponent<PushObject>();
  push->lobbyManager = &lobby;
  return push;
}

}  // namespace brontel
