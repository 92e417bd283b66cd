#include "game/match/rain.h"

namespace brontel {

void Rain::OnTriggerEnter(engine::Collider&) {
  if (flag) return;
  flag = true;
}

}  // namespace brontel
