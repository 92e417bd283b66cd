#pragma once

// Small shared helpers of the tank's files: the match controller, the profile and the network mode, each
// read safely when the scene lacks it.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/platform/prefs.h"
#include "game/network/game_manager.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"

namespace brontel::match_detail {

inline GameManager* Manager() {
  return GameManager::instance.get().get();
}
inline UserData* Profile() {
  return UserData::instance.get().get();
}
inline int Sfx() {
  return Profile() != nullptr ? Profile()->SFX() : 0;
}
inline bool IsOffline() {
  return net::NetworkClient::Current().offlineMode();
}
inline bool IsGameOver() {
  return Manager() != nullptr && Manager()->IsGameOver();
}

template <class T>
inline void ShowObject(const engine::Ref<T>& object, bool on) {
  if (object) object->SetActive(on);
}

}  // namespace brontel::match_detail
