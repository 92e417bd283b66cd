#pragma once

#include <memory>
#include <string>

#include "services/backend/transport.h"

namespace httplib {
class Client;
}

namespace backend {

// Reaches a brontel-backend server over HTTP/JSON ("http://127.0.0.1:8600"). One connection, used by the
// client's worker thread only.
class HttpTransport : public Transport {
 public:
  explicit HttpTransport(const std::string& baseUrl, int timeoutSeconds = 10);
  ~HttpTransport() override;

  ApiReply Call(const ApiRequest& request) override;

 private:
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace backend
