#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace brontel {

// The legal page: the terms of service (type 0) or the privacy policy (type 1) in the stored language.
class InfoView : public engine::ComponentOf<InfoView> {
 public:
  static constexpr std::int32_t kTerms = 0;
  static constexpr std::int32_t kPrivacy = 1;

  std::int32_t type = kTerms;  // set by the title overlay before the page is shown
  int V = 0;                   // the stored language, read when the page is shown
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> content2;
  engine::AudioClipPtr clickSfx;

  void OnEnabled() override;
  void processTerms();
  void OnClickClose();
  void processClickSound();
};

}  // namespace brontel
