#pragma once

#include <cassert>
#include <string>

#include "engine/platform/log.h"

namespace engine::detail {

// Logs a failed run-time check to the current world's log (standard error with no world).
inline void ReportFailedCheck(const char* condition, const char* message, const char* file, int line) {
  Debug::LogError(std::string("check failed: ") + message + " (" + condition + ", " + file + ":" +
                  std::to_string(line) + ")");
}

}  // namespace engine::detail

// Misuse at run time: stops a debug build at the call; a release build logs the failure through the current
// world's log and returns `value` from the calling function (leave `value` empty in a void function), so the
// caller is never carried on in a broken state.
#define BRONTEL_CHECK_OR_RETURN(condition, value, message)                          \
  do {                                                                              \
    if (!(condition)) {                                                             \
      ::engine::detail::ReportFailedCheck(#condition, message, __FILE__, __LINE__); \
      assert(false && message);                                                     \
      return value;                                                                 \
    }                                                                               \
  } while (false)
