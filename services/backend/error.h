#pragma once

#include "engine/core/result.h"

namespace backend {

// A failed backend call. `code` is the service's stable code ("E409001"); `message` is its text for people.
using Error = engine::Error;

// The codes the service and the client report; docs/backend-api.md lists what each means.
namespace codes {
inline constexpr const char* kMalformedRequest = "E400001";
inline constexpr const char* kBadUserName = "E400002";
inline constexpr const char* kBadPassword = "E400003";
inline constexpr const char* kBadEmail = "E400004";
inline constexpr const char* kBadField = "E400005";
inline constexpr const char* kNotSignedIn = "E401001";
inline constexpr const char* kWrongIdOrPassword = "E401002";
inline constexpr const char* kDeviceNotRegistered = "E401003";
inline constexpr const char* kNotOwner = "E403001";
inline constexpr const char* kNotFound = "E404001";
inline constexpr const char* kUnknownRoute = "E404002";
inline constexpr const char* kUserNameTaken = "E409001";
inline constexpr const char* kEmailTaken = "E409002";
inline constexpr const char* kBodyTooLarge = "E413001";
inline constexpr const char* kRecordTooLarge = "E413002";
inline constexpr const char* kTooManyAttempts = "E429002";
inline constexpr const char* kInternal = "E500001";
inline constexpr const char* kStoreUnavailable = "E503001";
inline constexpr const char* kUnreachable = "E503002";
}  // namespace codes

}  // namespace backend
