/*
 * Keeps one pooled copy of a template in step on all peers. The master client decides; the Send
 * methods turn its decisions into remote calls, and the handlers of the same names then change the
 * copy, its parent and its carrier on each peer. SpawnRoutine waits on the master until nextSpawn
 * and then makes a new copy or sends a flag home. obj may still point at a copy that now serves
 * another spawner, so handlers ask HasCopy before using it.
 */
#include "game/match/object_spawner.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "game/match/collectible.h"
#include "game/match/collectible_team.h"
#include "game/match/pool_manager.h"
#include "services/net/network_client.h"

namespace brontel {

namespace {

net::NetworkClient& Client() {
  return net::NetworkClient::Current();
}

}  // namespace

ObjectSpawner::ObjectSpawner() {
  Rpc("Instantiate", &ObjectSpawner::Instantiate);
  Rpc("Pickup", &ObjectSpawner::Pickup);
  Rpc("Drop", &ObjectSpawner::Drop);
  Rpc("Return", &ObjectSpawner::Return);
  Rpc("Destroy", &ObjectSpawner::Destroy);
  Rpc("SetRespawn", &ObjectSpawner::SetRespawn);
}

double ObjectSpawner::NetworkTime() {
  return Client().time();
}

bool ObjectSpawner::CopyIsOn() const {
  return HasCopy() && obj->activeSelf();
}

// The parent tells a carried flag from a lying one: Pickup hangs it under the carrier,
// AttachToPool under the pool.
bool ObjectSpawner::CopyUnderPool() const {
  if (!HasCopy()) return false;
  Pool* pool = PoolManager::Find(templateObject.get());
  return pool != nullptr && obj->transform().parent() == &pool->transform();
}

bool ObjectSpawner::CopyAtHome() const {
  return HasCopy() && obj->transform().position() == transform().position();
}

void ObjectSpawner::OnFirstFrame() {
  if (Client().isMasterClient()) HandleMasterSwitch();
}

void ObjectSpawner::OnMasterClientSwitched(net::RoomPlayer newMasterClient) {
  if (newMasterClient.isLocal()) HandleMasterSwitch();
}

void ObjectSpawner::HandleMasterSwitch() {
  if (colType == CollectionType::Use) {
    if (CopyIsOn()) return;
  } else if (CopyIsOn() && CopyUnderPool() && CopyAtHome()) {
    // A dropped flag does not pass this test: its return timer ran on the former master and has to
    // start again here.
    return;
  }
  StartSpawnRoutine();
}

void ObjectSpawner::OnPlayerEnteredRoom(net::RoomPlayer newPlayer) {
  net::NetworkClient& client = Client();
  if (!client.isMasterClient() || newPlayer.isLocal()) return;
  net::NetworkView* view = networkView();
  if (view == nullptr) return;
  // Instantiate is not buffered, so a newcomer has to be sent it directly.
  if (CopyIsOn()) view->RPC("Instantiate", newPlayer);
  bool sendDue;
  if (colType == CollectionType::Use) {
    sendDue = !CopyIsOn();
  } else {
    // A flag lying under its pool, at home or dropped, needs nothing more: the buffered calls place it.
    sendDue = !CopyIsOn() || (!CopyUnderPool() && !CopyAtHome());
  }
  // Sharing the due time lets the newcomer continue the same countdown should it become master.
  if (sendDue) view->RPC("SetRespawn", newPlayer, nextSpawn);
}

void ObjectSpawner::StartSpawnRoutine() {
  // One routine at a time: a second one would only repeat the first one's call.
  StopAllCoroutines();
  StartCoroutine(SpawnRoutine());
}

engine::Routine<> ObjectSpawner::SpawnRoutine() {
  co_await engine::WaitForEndOfFrame();
  const double left = static_cast<double>(nextSpawn) - NetworkTime();
  // Keeps the wait between 0 and respawnTime. With respawnTime 10 and nextSpawn 105, time 100
  // waits 5 seconds and time 120 does not wait at all.
  const float wait = static_cast<float>(std::max(0.0, std::min(left, static_cast<double>(respawnTime))));
  if (wait > 0.0f) co_await engine::WaitForSeconds(wait);
  // The connection may have been lost during the wait.
  if (!Client().isConnected()) co_return;
  if (colType == CollectionType::Pickup && HasCopy()) {
    SendReturn();
  } else {
    SendInstantiate();
  }
}

void ObjectSpawner::SetRespawn(float init) {
  // A positive value is an absolute network time, as sent to newcomers; zero or less starts a full
  // respawnTime from now.
  nextSpawn = init > 0.0f ? init : static_cast<float>(NetworkTime() + respawnTime);
}

void ObjectSpawner::SendInstantiate() {
  if (net::NetworkView* view = networkView()) view->RPC("Instantiate", net::RpcTarget::All);
}

void ObjectSpawner::SendReturn() {
  net::NetworkView* view = networkView();
  if (view == nullptr) return;
  // Without this, a buffered Pickup would put the returned flag back on its carrier for players
  // joining later.
  Client().RemoveRPCs(view);
  view->RPC("Return", net::RpcTarget::All);
}

void ObjectSpawner::SendDestroy(bool clearBuffered) {
  net::NetworkView* view = networkView();
  if (view == nullptr) return;
  if (clearBuffered) Client().RemoveRPCs(view);
  view->RPC("Destroy", net::RpcTarget::All);
}

void ObjectSpawner::SendPickup(std::int16_t viewId) {
  net::NetworkView* view = networkView();
  if (view == nullptr) return;
  // Clearing first leaves just the newest pick-up in the buffer for late joiners.
  Client().RemoveRPCs(view);
  view->RPC("Pickup", net::RpcTarget::AllBuffered, viewId);
}

bool ObjectSpawner::HasCopy() const {
  if (!obj) return false;
  // A copy given back behind this spawner's back may since serve another spawner of the same template.
  const Collectible* c = obj->GetComponent<Collectible>();
  // A copy without a Collectible carries no owner mark and counts as this spawner's own.
  return c == nullptr || c->spawner.get() == this;
}

bool ObjectSpawner::MakeCopy() {
  engine::GameObject* copy =
      PoolManager::Spawn(templateObject.get(), transform().position(), transform().rotation());
  if (copy == nullptr) return false;
  obj = copy;
  if (Collectible* c = copy->GetComponent<Collectible>()) {
    c->spawner = this;
    // The kind follows from the copy itself: a team flag is carried, anything else is used up on
    // contact.
    colType = dynamic_cast<CollectibleTeam*>(c) != nullptr ? CollectionType::Pickup : CollectionType::Use;
  }
  return true;
}

// Needs a valid obj. The position is set after the parent, so the copy ends up there whichever
// parent it had.
void ObjectSpawner::AttachToPool(const engine::Vector3& position) {
  if (Pool* pool = PoolManager::Find(templateObject.get()))
    obj->transform().SetParent(&pool->transform(), true);
  obj->transform().SetPosition(position);
}

void ObjectSpawner::Instantiate() {
  if (HasCopy()) return;
  // Drops a reference to a copy now owned elsewhere, so none remains if no new copy can be made.
  obj = nullptr;
  MakeCopy();
}

void ObjectSpawner::Pickup(std::int16_t viewId) {
  // A buffered Pickup can reach a newcomer before it has a copy, so one is made on the spot.
  if (!HasCopy() && !MakeCopy()) return;
  net::NetworkView* carrier = net::NetworkView::Find(viewId);
  // A carrier that is gone leaves the flag where it lies, not carried.
  if (carrier == nullptr) return;
  obj->transform().SetParent(&carrier->transform(), true);
  obj->transform().SetLocalPosition(engine::Vector3{0.0f, 2.0f, 0.0f});
  if (Collectible* c = obj->GetComponent<Collectible>()) {
    c->carrierId = viewId;
    c->OnPickup();
  }
  // A return timer still running from an earlier drop would otherwise pull the flag off its
  // carrier.
  if (Client().isMasterClient()) StopAllCoroutines();
}

void ObjectSpawner::Drop(engine::Vector3 position) {
  if (!HasCopy() && !MakeCopy()) return;
  AttachToPool(position);
  if (Collectible* c = obj->GetComponent<Collectible>()) {
    c->carrierId = -1;
    c->OnDrop();
  }
  // Must precede the routine, which works out its wait from nextSpawn.
  SetRespawn(0.0f);
  if (Client().isMasterClient() && respawn) StartSpawnRoutine();
}

void ObjectSpawner::Return() {
  if (!HasCopy()) return;
  AttachToPool(transform().position());
  obj->transform().SetRotation(transform().rotation());
  if (Collectible* c = obj->GetComponent<Collectible>()) {
    c->carrierId = -1;
    c->OnReturn();
  }
  if (Client().isMasterClient()) StopAllCoroutines();
}

void ObjectSpawner::Destroy() {
  if (!HasCopy()) return;
  engine::GameObject* copy = obj.get();
  // Cleared before the copy goes back, so this spawner no longer claims an object that the pool
  // may hand out again.
  obj = nullptr;
  if (copy->activeSelf()) PoolManager::Despawn(copy);
  if (Client().isMasterClient() && respawn) StartSpawnRoutine();
}

}  // namespace brontel
