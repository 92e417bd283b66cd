#pragma once

#include "services/backend/api_message.h"

namespace backend {

// How a client reaches the service. Call blocks; the client calls it from its worker thread only.
class Transport {
 public:
  virtual ~Transport() = default;
  // A failure to reach the service is a reply too (status 503, code "E503002").
  virtual ApiReply Call(const ApiRequest& request) = 0;
};

}  // namespace backend
