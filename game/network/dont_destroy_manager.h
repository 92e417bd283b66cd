#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace brontel {

// The persistent root: the first one survives every scene load, later copies remove their objects.
class DontDestroyManager : public engine::ComponentOf<DontDestroyManager> {
 public:
  static engine::WorldStatic<engine::Ref<DontDestroyManager>> instance;

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace brontel
