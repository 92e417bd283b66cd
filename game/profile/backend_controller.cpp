/*
 * Sets backendInit on the world's profile at the first frame; UserData::OnCreated must have
 * registered that profile by then.
 */
#include "game/profile/backend_controller.h"

#include "engine/platform/log.h"
#include "game/profile/user_data.h"

namespace brontel {

void BackendController::OnFirstFrame() {
  UserData* profile = UserData::instance.In(world()).get();
  if (profile == nullptr) {
    engine::Debug::LogError("BackendController: no profile to mark the backend ready on");
    return;
  }
  profile->backendInit = true;
}

}  // namespace brontel
