#pragma once

#include <string>

#include "game/profile/singleton_component.h"
#include "services/backend/error.h"

namespace brontel {

// The application object. Here it only takes the errors that the backend queries hand it.
class Main : public SingletonComponent<Main> {
 public:
  // Both accept the error and do nothing, so a failed query ends like one that found nothing.
  void ForceToTitle(const backend::Error& error);
  void ForceToTitle(const std::string& message);
};

}  // namespace brontel
