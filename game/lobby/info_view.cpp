/*
 * Fills the legal page each time it is shown: the profile's language goes into V, then type and V
 * together choose the heading and the key of the document text. Type must therefore be set before
 * the page is enabled.
 */
#include "game/lobby/info_view.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/lobby/language.h"
#include "game/lobby/legal_texts.h"
#include "game/profile/user_data.h"

namespace brontel {

void InfoView::OnEnabled() {
  // Without a profile V keeps its earlier value, at first 0, which selects English.
  if (const UserData* data = UserData::instance.get().get()) V = data->Language();
  processTerms();
}

void InfoView::processTerms() {
  const bool korean = V == kKoreanLanguage;
  const char* heading = nullptr;
  const char* document = nullptr;
  if (type == kTerms) {
    heading = korean ? "서비스 이용약관" : "Terms Of Service";
    document = korean ? "terms-ko" : "terms-en";
  } else if (type == kPrivacy) {
    heading = korean ? "개인정보 처리방침" : "Privacy Policy";
    document = korean ? "privacy-ko" : "privacy-en";
  } else {
    // Any other type leaves the heading and body as they were.
    return;
  }
  if (title) title->text = heading;
  if (content2) content2->text = std::string(LegalText(document));
}

void InfoView::OnClickClose() {
  processClickSound();
  gameObject().SetActive(false);
}

void InfoView::processClickSound() {
  const UserData* data = UserData::instance.get().get();
  if (data == nullptr || data->SFX() == 0) return;
  if (auto* source = GetComponent<engine::AudioSource>(); source != nullptr && clickSfx)
    source->PlayOneShot(clickSfx);
}

}  // namespace brontel
