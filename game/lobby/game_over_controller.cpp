/*
 * Runs the result window of a match. SetData places the model, then either shows the stored result
 * of a scene already settled or books the earnings through Settle and starts the count-up. Settle
 * writes the final match values back into the profile, and both CountUp and ShowFinal read them
 * from there, so it has to run before either. The settled scene's handle is static, so the win and
 * the lose window share it.
 */
#include "game/lobby/game_over_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/log.h"
#include "engine/render/particle_system.h"
#include "game/match/audio_manager.h"
#include "game/network/game_manager.h"
#include "game/profile/ranking_handler.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/user.h"

namespace brontel {

using engine::Vector3;

engine::WorldStatic<int> GameOverController::settledScene;

namespace {

constexpr float kModelDepth = 6.2f;
constexpr int kScoreStep = 100;
constexpr int kSmallStep = 2;

void Show(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

// Handle 0 stands for nothing settled yet, so it never counts as a match with the active scene.
bool GameOverController::SettledThisScene() {
  const int settled = settledScene.get();
  return settled != 0 && settled == engine::World::Current().activeScene().handle;
}

void GameOverController::SetData() {
  PlaceModel();
  // The match end may be reported several times (every device that saw the kill sends it, and a give-up may
  // race it); the profile is settled only the first time in a map scene, later windows show the result.
  if (SettledThisScene()) {
    ShowFinal();
    return;
  }
  settledScene = world().activeScene().handle;
  // Settled before anything can wait, so a window that cannot run routines still books the earnings.
  if (!Settle()) return;
  // An inactive window skips only the animation; the earnings are already booked by now.
  if (gameObject().activeInHierarchy()) StartCoroutine(CountUp());
}

// Positions are fractions of the camera's pixel size, so the model keeps its place at any
// resolution: on a 1000 by 500 view the winning tank stands at pixel (660, 135), 6.2 units deep.
void GameOverController::PlaceModel() {
  if (!camera) return;
  const float width = static_cast<float>(camera->pixelWidth());
  const float height = static_cast<float>(camera->pixelHeight());
  if (isWin) {
    if (!tank) return;
    tank->transform().SetPosition(
        camera->ScreenToWorldPoint(Vector3(0.66f * width, 0.27f * height, kModelDepth)));
    tank->transform().SetLocalScale(Vector3(6.0f, 6.0f, 6.0f));
    for (engine::ParticleSystem* ps : tank->GetComponentsInChildren<engine::ParticleSystem>(true))
      ps->Play(false);
  } else {
    if (!tank_lose) return;
    tank_lose->transform().SetPosition(
        camera->ScreenToWorldPoint(Vector3(0.66f * width, 0.276f * height, kModelDepth)));
    tank_lose->transform().SetLocalScale(Vector3(3.0f, 3.0f, 3.0f));
  }
}

bool GameOverController::Settle() {
  UserData* data = UserData::instance.get().get();
  if (data == nullptr) return false;

  if (doubleScore) doubleScore->SetActive(false);
  int multiplier = 1;
  if (data->Item3() > 0) {
    if (doubleScore) doubleScore->SetActive(true);
    multiplier = 2;
  }
  // Read before score and experience change; the ranking save below gets this value.
  const int level = data->Level();
  // The multiplied score is stored back first, and the lines below build on it. A match score of
  // 500 with Item3 in stock becomes 1000, adds 1000 to the career score and gives 100 experience.
  // Gold is not multiplied. A second run would multiply and add again, hence the guard in SetData.
  data->GameScore(multiplier * data->GameScore());
  data->Score(data->Score() + data->GameScore());
  data->GameXPValue(data->GameScore() / 10);
  // Blanked so that no old numbers stand there until the count-up writes its first ones.
  Show(score, "");
  Show(xp, "");
  Show(coin, "");
  data->XPValue(data->XPValue() + data->GameXPValue());
  data->Coin(data->Coin() + data->GameCoin());
  engine::Debug::Log("UserData.GetInstance().GameCoin:" + std::to_string(data->GameCoin()));

  if (RankingHandler* ranking = RankingHandler::Instance()) {
    ranking->SaveRankDataCoroutine(data->userName(), data->CountryCode(), data->Score(), level);
  }
  if (GameManager* manager = GameManager::instance.get().get()) manager->initItemAndWeaponData();
  world().prefs().Save();

  // The record gets the totals just booked, so this must follow the additions above.
  if (auto* client = world().Get<backend::BackendClient>(); client != nullptr && client->IsSignedIn()) {
    const std::shared_ptr<backend::User> user = client->CurrentUser();
    user->Set("Coin", data->Coin());
    user->Set("Diamond", data->Diamond());
    user->Set("Score", data->Score());
    client->Save(user, {});
  }
  return true;
}

engine::Routine<> GameOverController::CountUp() {
  const UserData* data = UserData::instance.get().get();
  if (data == nullptr) co_return;
  // Copied before the first wait, so the count has fixed targets and the profile pointer is not
  // used across frames.
  const int gameScore = data->GameScore();
  const int gameXp = data->GameXPValue();
  const int gameCoin = data->GameCoin();
  // One step per frame: a score of 250 shows 0, 100 and 200, and the line after the loop sets the
  // exact 250. The experience and gold loops end the same way for odd values.
  for (int i = 0; i <= gameScore; i += kScoreStep) {
    Show(score, std::to_string(i));
    PlayCoinSound();
    co_await engine::NextFrame();
  }
  Show(score, std::to_string(gameScore));
  for (int i = 0; i <= gameXp; i += kSmallStep) {
    Show(xp, std::to_string(i));
    PlayCoinSound();
    co_await engine::NextFrame();
  }
  Show(xp, std::to_string(gameXp));
  for (int i = 0; i <= gameCoin; i += kSmallStep) {
    Show(coin, std::to_string(i));
    PlayCoinSound();
    co_await engine::NextFrame();
  }
  Show(coin, std::to_string(gameCoin));
  co_await engine::NextFrame();
}

void GameOverController::ShowFinal() {
  UserData* data = UserData::instance.get().get();
  if (data == nullptr) return;
  Show(score, std::to_string(data->GameScore()));
  Show(xp, std::to_string(data->GameXPValue()));
  Show(coin, std::to_string(data->GameCoin()));
}

void GameOverController::PlayCoinSound() {
  UserData* data = UserData::instance.get().get();
  if (data == nullptr || data->SFX() != 1) return;
  if (GameManager* manager = GameManager::instance.get().get()) AudioManager::Play2D(manager->coinPickSfx);
}

}  // namespace brontel
