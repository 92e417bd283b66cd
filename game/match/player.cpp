/*
 * Covers the start-up, costume, health and remote-call entry points of a networked tank. The
 * constructor binds call names to handlers; the On...Call handlers check that the sender owns the
 * tank before they run the action. OnFirstFrame sets up controls, colours and flag, and on the
 * controlling device also health and the enemy scan. WriteHealth keeps a written value in
 * pendingHealth_ until OnPlayerPropertiesUpdate sees it come back, and CurrentHealth prefers that
 * value in between. The turret's yaw travels through OnSerializeView, and muzzle points are packed
 * by EncodeShotPosition.
 */
#include "game/match/player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/platform/log.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/match/audio_manager.h"
#include "game/match/bullet.h"
#include "game/match/camera_parent.h"
#include "game/match/player_bot.h"
#include "game/match/player_support.h"
#include "game/network/player_extensions.h"

namespace brontel {

using namespace match_detail;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kAmmoStartStock = 1000;

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void SetRendererColor(engine::MeshRenderer* renderer, const engine::Color& color) {
  if (renderer == nullptr) return;
  if (engine::Material* material = renderer->material()) material->color = color;
}

// Gives null for an index past the end, so a tank may have fewer renderers than the code
// addresses; SetRendererColor accepts that null.
engine::MeshRenderer* At(const std::vector<engine::Ref<engine::MeshRenderer>>& list, std::size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}
}  // namespace

// The strings are the names that calls are matched by, so each must equal the name the sender
// uses, spellings such as "Grenede" and "Tripple" included. Renaming a C++ method is harmless, but
// renaming a string breaks the match with peers that still use the old one.
Player::Player() {
  Rpc("AddScore", &Player::OnAddScoreCall);
  Rpc("AddScoreKill", &Player::OnAddScoreKillCall);
  Rpc("RpcRespawn", &Player::OnRespawnCall);
  Rpc("RpcGameOver2", &Player::RpcGameOver2);
  Rpc("GiveUp", &Player::OnGiveUpCall);
  Rpc("CmdShoot", &Player::OnShootCall);
  Rpc("CmdShootLandMine", &Player::OnShootLandMineCall);
  Rpc("CmdShootGrenede", &Player::OnShootGrenedeCall);
  Rpc("CmdShootThrough", &Player::OnShootThroughCall);
  Rpc("CmdShoot2", &Player::OnShoot2Call);
  Rpc("CmdTrippleShoot", &Player::OnTrippleShootCall);
  Rpc("CmdNuclearShoot", &Player::OnNuclearShootCall);
  Rpc("CmdShootBot", &Player::OnShootBotCall);
}

// Compares the sender with the owner of this tank's view: if actor 2 owns it, a call from actor 3
// is logged and dropped. Without a view there is no owner to compare with, so the answer is true.
// The call name serves only the log line.
bool Player::FromOwner(const net::NetworkMessageInfo& info, const char* call) const {
  net::NetworkView* view = GetView();
  if (view == nullptr || info.sender.actorNumber() == view->ownerActorNr()) return true;
  engine::Debug::LogWarning(std::string(call) + " from member " + std::to_string(info.sender.actorNumber()) +
                            " on a tank it does not control; dropped");
  return false;
}

// This handler and the ones below follow one pattern: the bound method takes the message info for
// the owner check, and the plain method with the same arguments does the work. A new call that
// only the owner may make needs both halves.
void Player::OnAddScoreCall(std::int16_t senderId, const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "AddScore")) AddScore(senderId);
}
void Player::OnAddScoreKillCall(std::int16_t senderId, const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "AddScoreKill")) AddScoreKill(senderId);
}
void Player::OnRespawnCall(std::int16_t senderId, const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "RpcRespawn")) RpcRespawn(senderId);
}
void Player::OnGiveUpCall(const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "GiveUp")) GiveUp();
}
void Player::OnShootCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                         const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdShoot")) CmdShoot(position, angle);
}
void Player::OnShootLandMineCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                                 const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdShootLandMine")) CmdShootLandMine(position, angle);
}
void Player::OnShootGrenedeCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                                const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdShootGrenede")) CmdShootGrenede(position, angle);
}
void Player::OnShootThroughCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                                const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdShootThrough")) CmdShootThrough(position, angle);
}
void Player::OnShoot2Call(const std::vector<std::int16_t>& position, std::int16_t angle,
                          engine::Vector3 target, const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdShoot2")) CmdShoot2(position, angle, target);
}
void Player::OnTrippleShootCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                                const std::vector<engine::Vector3>& target,
                                const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdTrippleShoot")) CmdTrippleShoot(position, angle, target);
}
void Player::OnNuclearShootCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                                const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdNuclearShoot")) CmdNuclearShoot(position, angle);
}
void Player::OnShootBotCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                            const net::NetworkMessageInfo& info) {
  if (FromOwner(info, "CmdShootBot")) CmdShootBot(position, angle);
}

net::NetworkView* Player::GetView() const {
  return networkView();
}

// Looked up on each call, so the answer follows the PlayerBot component even if it is added after
// the tank is created.
bool Player::IsBot() const {
  return GetComponent<PlayerBot>() != nullptr;
}

int Player::Team() const {
  return PlayerExtensions::GetTeam(GetView());
}

void Player::initNetworkView() {
  if (GameManager* gm = Manager()) gm->SetPlayerNetworkView(GetView());
}

// --- Engine hooks ---

void Player::OnCreated() {
  // Reserved once up front, so that up to kScanReserve hits fit without a reallocation during
  // play.
  scanHits_.reserve(kScanReserve);
  // The score texts of a busy fight ride on the tank as children while they float.
  transform().ReserveChildren(transform().childCount() + kFloatingTextRoom);
  if (net::NetworkClient::Current().isMasterClient()) {
    joystick = engine::Object::FindObjectOfType<engine::FixedJoystick>(true);
  }
}

void Player::OnFirstFrame() {
  GameManager* gm = Manager();
  net::NetworkView* view = GetView();
  // A tank without a view counts as the device's own, here and in ApplyTeamColors and ApplyFlag.
  const bool own = view == nullptr || view->isMine();

  StartUpJoysticks();
  if (gm != nullptr) gm->SetPlayerNetworkView(view);
  ShowObject(orbitCamera, false);
  animator = GetComponent<engine::Animator>();
  // An animator on the tank's own object wins; one on a child is only the fallback.
  if (!animator) animator = GetComponentInChildren<engine::Animator>(true);

  if (gm != nullptr && !gm->teams.empty()) ApplyTeamColors();

  // A player without a name gets an empty label.
  if (label) label->text = PlayerExtensions::GetName(view).value_or("");
  rb = GetComponent<engine::Rigidbody>();

  ApplyFlag();

  PlayerExtensions::SetAmmo2(view, kAmmoStartStock, 0);
  if (gm != nullptr) gm->SetBulletDesc(0);

  if (own) {
    UserData* profile = Profile();
    ShowObject(shieldPack, profile != nullptr && profile->Item0() > 0);
    SetUpOwnHealth();
    if (gm != nullptr) gm->InitItemIndicator();
    if (profile != nullptr) {
      profile->GameScore(0);
      profile->GameXPValue(0);
      profile->GameCoin(0);
    }
  } else {
    ShowObject(shieldPack, false);
  }

  MakeCostume();

  if (own) {
    // Started only for a tank controlled on this device; copies of other members' tanks do not run
    // the scan from here.
    scan_ = StartCoroutine(DetectEnemys());
    if (gm != nullptr) gm->localPlayer = this;
    lineRenderer = GetComponent<engine::LineRenderer>();
    if (lineRenderer) {
      lineRenderer->startWidth = 0.1f;
      lineRenderer->endWidth = 2.0f;
    }
  }
}

void Player::OnPhysicsStep() {
  ControlStep();
}

void Player::OnLateUpdate() {
  // The synchronised body turns in the frame's update; a copy sets its turret again so it holds the owner's
  // world yaw between physics steps too.
  net::NetworkView* view = GetView();
  if (view != nullptr && !view->isMine()) OnTurretRotation();
}

void Player::OnDestroyed() {
  if (AudioManager* audio = AudioManager::GetInstance()) {
    if (audio->audioSource) audio->audioSource->Stop();
  }
}

// --- Start-up ---

void Player::StartUpJoysticks() {
  GameManager* gm = Manager();
  if (gm == nullptr) return;
  UserData* profile = Profile();
  // Setting 1 selects moveJoyStick and fireJoyStick. Any other value, or a missing profile,
  // selects the floating pair.
  if (profile != nullptr && profile->Joystick() == 1) {
    move_joystick = gm->moveJoyStick;
    fire_joystick = gm->fireJoyStick;
  } else {
    move_joystick = gm->moveFloatingJoyStick;
    fire_joystick = gm->fireFloatingJoyStick;
  }
}

// The manager is used without a null check, so the caller must have made sure there is one, as
// OnFirstFrame does.
void Player::ApplyTeamColors() {
  GameManager* gm = Manager();
  net::NetworkView* view = GetView();
  const bool own = view == nullptr || view->isMine();
  // Every device shows its own side in colour 0 and the other side in colour 1, whatever the team indices.
  const std::size_t slot = own ? 0 : 1;
  // White remains in use when the slot has no material, so a short or partly empty teamMaterials
  // list is tolerated.
  engine::Color c = engine::Color::white();
  if (slot < gm->teamMaterials.size() && gm->teamMaterials[slot]) c = gm->teamMaterials[slot]->color;

  SetRendererColor(At(minimapRenderers, 0), c);
  if (own) {
    SetRendererColor(At(minimapRenderers, 1), engine::Color::white());
    gm->SetScorePanel(Team());
  } else {
    // Another member's tank keeps only marker 0, in the side's colour; the device's own tank also
    // has marker 1, in white.
    if (auto* marker = At(minimapRenderers, 2)) marker->SetEnabled(false);
    if (auto* marker = At(minimapRenderers, 1)) marker->SetEnabled(false);
  }
  for (const auto& renderer : renderers) SetRendererColor(renderer.get(), c);
}

void Player::ApplyFlag() {
  GameManager* gm = Manager();
  net::NetworkView* view = GetView();
  const bool own = view == nullptr || view->isMine();
  std::optional<std::string> code = PlayerExtensions::GetTeamCountry(view);
  engine::SpriteRenderer* flagRenderer = flag0 ? flag0->GetComponent<engine::SpriteRenderer>() : nullptr;
  // A missing country differs from an empty one. Without the property the HUD is left alone and
  // only the own tank's flag is hidden; an empty code goes on and sets the sprites to null.
  if (!code) {
    if (own && flagRenderer != nullptr) flagRenderer->SetEnabled(false);
    return;
  }
  // The code is lowered to fit the resource path: "FR" loads "country/fr".
  engine::Sprite* sprite = code->empty() ? nullptr : engine::Resources::LoadSprite("country/" + Lower(*code));
  if (flagRenderer != nullptr) flagRenderer->sprite = sprite;
  if (gm != nullptr && !IsOffline()) {
    // Both HUD flags are switched on whichever tank gets here first, but each tank fills only its
    // own side: left for the device's own, right for another member's.
    if (gm->leftFlagSprite) gm->leftFlagSprite->gameObject().SetActive(true);
    if (gm->rightFlagSprite) gm->rightFlagSprite->gameObject().SetActive(true);
    const engine::Ref<engine::Image>& hudFlag = own ? gm->leftFlagSprite : gm->rightFlagSprite;
    if (hudFlag) hudFlag->sprite = sprite;
  }
}

int Player::ComputeMaxHealth() {
  UserData* profile = Profile();
  // With no profile the maximum is 0, and OnHealthChange then leaves the bar alone instead of
  // dividing by zero.
  if (profile == nullptr) return 0;
  int value = profile->HP();
  if (profile->Item1() >= 1) {
    // Item1 multiplies the base value and a fifth is added on top, with any fraction cut off: HP
    // 100 gives 120 at Item1 1 and 240 at Item1 2.
    value = static_cast<int>(static_cast<float>(profile->HP() * profile->Item1()) * 1.2f);
  }
  // Kept whole: the health property carries a maximum above one byte without wrapping (264 stays 264).
  return std::max(value, 0);
}

void Player::SetUpOwnHealth() {
  maxHealth = ComputeMaxHealth();
  if (UserData* profile = Profile(); profile != nullptr && profile->Item1() >= 1) {
    engine::Debug::Log("maxHealth:" + std::to_string(maxHealth) + "/" + std::to_string(profile->HP()));
  }
  // maxHealth has to be set before this point because OnHealthChange divides by it. The bar is
  // filled directly rather than left to wait for the property update.
  WriteHealth(maxHealth);
  OnHealthChange(maxHealth);
}

void Player::MakeCostume() {
  const int team = Team();
  net::RoomPlayer owner;
  // The costume comes from the first listed player whose team equals this tank's; when none
  // matches, crowns, models and grade icon stay as they are.
  for (const net::RoomPlayer& p : net::NetworkClient::Current().playerList()) {
    if (PlayerExtensions::GetTeam(p) == team) {
      owner = p;
      break;
    }
  }
  if (!owner) return;
  const int level = PlayerExtensions::GetLevel(owner);
  engine::Debug::Log("MakeCostume level:" + std::to_string(level));

  // The level bands do not overlap, so at most one crown is switched on: level 12 shows the small
  // gold one, and below 5 there is none. Each crown is set either way, which also clears an
  // earlier choice.
  ShowObject(smallSilverCrown, level >= 5 && level < 10);
  ShowObject(smallGoldCrown, level >= 10 && level < 15);
  ShowObject(bigSilverCrown, level >= 15 && level < 20);
  ShowObject(bigGoldCrown, level >= 20);

  // Every model is hidden first, so one from an earlier call, or one past the fifth entry, does
  // not stay visible.
  for (const auto& machine : machines) ShowObject(machine, false);
  // Six weapon properties map to five models because weapons 3 and 4 share entry 3; weapon 5
  // therefore uses entry 4. The order must match that of the machines list.
  const bool models[5] = {PlayerExtensions::GetWeapon0(owner) > 0, PlayerExtensions::GetWeapon1(owner) > 0,
                          PlayerExtensions::GetWeapon2(owner) > 0,
                          PlayerExtensions::GetWeapon3(owner) > 0 || PlayerExtensions::GetWeapon4(owner) > 0,
                          PlayerExtensions::GetWeapon5(owner) > 0};
  for (std::size_t i = 0; i < 5 && i < machines.size(); ++i) {
    if (models[i]) ShowObject(machines[i], true);
  }

  if (level >= 1 && level <= 20 && smallGradeRenderer) {
    // The icons repeat every four levels: levels 1 to 4 use icons 0 to 3, level 5 starts again at
    // 0 and level 20 uses 3. Outside 1 to 20 the texture is not changed.
    const std::size_t icon = static_cast<std::size_t>((level - 1) % 4);
    if (icon < gradeSmallIcons.size()) {
      if (engine::Material* material = smallGradeRenderer->material())
        material->mainTexture = gradeSmallIcons[icon];
    }
  }
}

void Player::initMainCamera2(engine::Animator* _anim, int teamColorIndex) {
  (void)teamColorIndex;
  engine::Camera* main = engine::Camera::main();
  // Stored before the ownership check, so another member's tank also gets the reference without
  // taking over the camera's target.
  camTopDown = main != nullptr ? main->GetComponent<TopDownCamera>() : nullptr;
  if (!camTopDown) return;
  net::NetworkView* view = GetView();
  // From here on the shared camera is redirected to this tank, which online must not happen for a
  // tank that another member controls.
  if (!IsOffline() && view != nullptr && !view->isMine()) return;
  TopDownCamera& cam = *camTopDown;
  cam.initZoom();
  cam.target = turret;
  cam.animator = _anim;
  if (cam.controller) cam.controller->Init(turret.get());
  cam.orbitCamera = orbitCamera;
  cam.zoomFlag = false;
  cam._cnt = 0;
  cam.bRestore = false;
  cam._action = true;
}

// --- Networking ---

void Player::OnPlayerPropertiesUpdate(net::RoomPlayer target, const net::Table& changedProps) {
  if (!target) return;
  net::NetworkView* view = GetView();
  // A bot keeps its health in its own field, so its creator's properties say nothing about its bars.
  if (view == nullptr || IsBot() || view->ownerActorNr() != target.actorNumber()) return;
  if (pendingHealth_) {
    // The echo of the kept write, in whichever width the write used (one byte, or 32 bits above 255).
    const net::Value* echoed = changedProps.Find(PlayerExtensions::kHealth);
    const std::optional<std::int32_t> value = echoed != nullptr ? echoed->AsInt() : std::nullopt;
    // Compared in stored form, so only the echo of the latest write clears the kept value. After
    // writing 90 and then 80, the late echo of 90 leaves 80 pending, and the echo of 80 ends it.
    if (value && *value == PlayerExtensions::StoredHealth(*pendingHealth_)) pendingHealth_.reset();
  }
  OnHealthChange(PlayerExtensions::GetHealth(target));
  if (shieldSlider) shieldSlider->SetValue(static_cast<float>(PlayerExtensions::GetShield(target)));
}

void Player::OnSerializeView(net::NetworkStream& stream, const net::NetworkMessageInfo& info) {
  (void)info;
  // The writing side sends one value and the reading side takes one; a field added to one branch
  // needs its partner at the same place in the other. The turret is turned only when the receive
  // succeeds.
  if (stream.isWriting()) {
    stream.SendNext(turretRotation);
  } else if (stream.Receive(turretRotation)) {
    OnTurretRotation();
  }
}

int Player::CurrentHealth() const {
  // The properties can still hold the old value just after a write. With 100 health and two quick
  // hits of 30, the second one starts from the pending 70 and ends at 40, instead of starting from
  // 100 again.
  return pendingHealth_ ? *pendingHealth_ : PlayerExtensions::GetHealth(GetView());
}

// The value is kept before it is sent, so that an update raised during SetHealth would already
// find something to compare with.
void Player::WriteHealth(int value) {
  // A bot's health is its own field and changes at once.
  if (!IsBot()) pendingHealth_ = value;
  PlayerExtensions::SetHealth(GetView(), value);
}

void Player::OnHealthChange(int value) {
  // The slider takes a share of the maximum: 60 of 240 sets 0.25. While maxHealth is 0 there is no
  // share to compute and the bar keeps its position.
  if (healthSlider && maxHealth != 0) {
    healthSlider->SetValue(static_cast<float>(value) / static_cast<float>(maxHealth));
  }
}

void Player::RpcDeath(std::int16_t senderId) {
  (void)senderId;
}

// --- Encodings ---

std::int16_t Player::YawOfDirection(engine::Vector2 direction) {
  // The look rotation towards (x, 0, y) turns +z (stick up) to 0 and +x to 90 degrees.
  double degrees =
      std::atan2(static_cast<double>(direction.x), static_cast<double>(direction.y)) * 180.0 / kPi;
  // atan2 answers between -180 and 180 degrees, so the left half is shifted up: a stick at (-1, 0)
  // gives -90 and becomes 270. A centred stick gives 0.
  if (degrees < 0.0) degrees += 360.0;
  int whole = static_cast<int>(degrees);
  // Adding 360 to a tiny negative angle can round to exactly 360, which is brought back to 0 so
  // that the result stays within 0 to 359.
  return static_cast<std::int16_t>(whole >= 360 ? whole - 360 : whole);
}

// Returns a fresh vector on each call; the overload below fills the caller's vector and can reuse
// its storage.
std::vector<std::int16_t> Player::EncodeShotPosition(const engine::Vector3& muzzle) {
  std::vector<std::int16_t> out;
  EncodeShotPosition(muzzle, out);
  return out;
}

void Player::EncodeShotPosition(const engine::Vector3& muzzle, std::vector<std::int16_t>& out) {
  // Held at the 16-bit range rather than wrapped: a point off the map stays off it on the other side.
  auto tenths = [](float v) {
    // Whole tenths of a unit, cut towards zero: 12.37 becomes 123. The 16-bit range therefore
    // reaches about 3276 units either way from the origin.
    double t = std::trunc(static_cast<double>(v) * 10.0);
    // NaN has to go before the clamp, which would let it through to an integer conversion that is
    // undefined for it.
    if (std::isnan(t)) t = 0.0;
    t = std::clamp(t, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX));
    return static_cast<std::int16_t>(t);
  };
  // The order is x, then z; the height is not part of the encoding, so a reader has to supply it.
  out.assign({tenths(muzzle.x), tenths(muzzle.z)});
}

}  // namespace brontel
