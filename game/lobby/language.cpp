/*
 * Asks the current profile at each call and keeps no copy of its own.
 */
#include "game/lobby/language.h"

#include "game/profile/user_data.h"

namespace brontel {

bool KoreanShown() {
  const UserData* data = UserData::instance.get().get();
  return data != nullptr && data->Language() == kKoreanLanguage;
}

}  // namespace brontel
