#include "game/profile/main.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "services/backend/error.h"

namespace brontel {

void Main::OnCreated() {
  // Another live Main is the instance the base class answers; this copy gives way. (The lookup does not see
  // a component still being created, so it asks for the others rather than for the instance.)
  for (Main* other : engine::Object::FindObjectsOfType<Main>()) {
    if (other != this) {
      engine::Object::Destroy(this);
      return;
    }
  }
  engine::Object::DontDestroyOnLoad(&gameObject());
}

bool Main::HasBadWord(const std::string&) {
  return false;
}

void Main::ForceToTitle(const backend::Error&) {}

void Main::ForceToTitle(const std::string&) {}

std::string Main::GetErrorMessageFromEroorCode(const backend::Error& error) {
  if (error.code == "E401002") return "ID와 비밀번호가 일치하지 않습니다.";
  if (error.code == "E409001") return "해당 ID는 이미 사용중입니다.";
  if (error.code == "E400004") return "메일 형식이 올바르지 않습니다.";
  if (error.code == "E429001") return "서버 점검중입니다.";
  if (error.code == "E503001") return "503 서버 점검중입니다.";
  return "네트워크 오류가 발생했습니다.";
}

}  // namespace brontel
