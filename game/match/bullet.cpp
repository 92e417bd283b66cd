#include "game/match/bullet.h"

#include "game/match/player.h"

namespace brontel {

Bullet::Bullet() {}
void Bullet::OnCreated() {}
void Bullet::OnFirstFrame() {}
void Bullet::OnUpdate() {}
void Bullet::OnTriggerEnter(engine::Collider&) {}
void Bullet::OnSpawn() {}
void Bullet::AutoFire() {}
void Bullet::OnDespawn() {}
bool Bullet::IsFriendlyFire(const Player*, const Player*) const {
  return true;
}
engine::Vector3 Bullet::BallisticVelocity(const engine::Vector3&, float) const {
  return {};
}
engine::Vector3 Bullet::BallisticVelocity2(const engine::Vector3&, float) const {
  return {};
}
Player* Bullet::OwnerTank() const {
  return nullptr;
}

}  // namespace brontel
