#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace backend {
class BackendClient;
class Value;
}  // namespace backend

namespace brontel {

class LobbyManager;

// Shows the outcome of the device's push registration, and each notification received, in the log and in
// the lobby's debug text. One instance lives for the whole run; a copy from a reloaded lobby removes itself.
class PushObject : public engine::ComponentOf<PushObject> {
 public:
  // Set by the first PushObject created in this world; never cleared.
  static inline engine::WorldStatic<bool> _isInitialized;

  engine::Ref<LobbyManager> lobbyManager;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // An error message (even an empty one) means the registration failed.
  void OnRegistration(const std::optional<std::string>& errorMessage);
  void OnNotificationReceived(const backend::Value& payload);

 private:
  void Show(const std::string& line);

  // This copy is on its way out: it never listens.
  bool removing_ = false;
  // The client the handlers were added to, and their ids (0: none).
  backend::BackendClient* client_ = nullptr;
  int registrationHandler_ = 0;
  int receivedHandler_ = 0;
};

}  // namespace brontel
