#include "game/lobby/push_object.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "game/lobby/lobby_manager.h"
#include "services/backend/backend_client.h"
#include "services/backend/value.h"

namespace brontel {

void PushObject::OnCreated() {
  if (_isInitialized.get()) {
    removing_ = true;
    engine::Object::Destroy(gameObject());
    return;
  }
  _isInitialized = true;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void PushObject::OnEnabled() {
  // A copy marked for removal stays enabled until the end of the frame; it must not show events twice.
  if (removing_ || client_ != nullptr) return;
  client_ = &backend::BackendClient::Current();
  const engine::Ref<PushObject> self(this);
  registrationHandler_ = client_->AddPushRegistrationHandler([self](const std::optional<std::string>& error) {
    if (self) self->OnRegistration(error);
  });
  receivedHandler_ = client_->AddPushReceivedHandler([self](const backend::Value& payload) {
    if (self) self->OnNotificationReceived(payload);
  });
}

void PushObject::OnDisabled() {
  if (client_ == nullptr) return;
  // Removed only from the client they were added to, if the world still holds it.
  if (world().Get<backend::BackendClient>() == client_) {
    client_->RemovePushRegistrationHandler(registrationHandler_);
    client_->RemovePushReceivedHandler(receivedHandler_);
  }
  client_ = nullptr;
  registrationHandler_ = 0;
  receivedHandler_ = 0;
}

void PushObject::OnRegistration(const std::optional<std::string>& errorMessage) {
  Show(errorMessage ? "OnRegistrationFailed:" + *errorMessage : std::string("OnRegistrationSucceeded"));
}

void PushObject::OnNotificationReceived(const backend::Value&) {
  Show("OnNotificationReceived");
}

void PushObject::Show(const std::string& line) {
  engine::Debug::Log(line);
  // The lobby named in the scene goes with its scene; after a reload only the log hears the events.
  if (LobbyManager* lobby = lobbyManager.get(); lobby != nullptr && lobby->debugText) {
    lobby->debugText->text = line;
  }
}

}  // namespace brontel
