#pragma once

namespace brontel {

// How a match connects, stored in the preference "VX_networkMode".
enum class NetworkMode : int { Online = 0, LAN = 1, Offline = 2 };

}  // namespace brontel
