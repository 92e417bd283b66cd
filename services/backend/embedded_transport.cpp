#include "services/backend/embedded_transport.h"

namespace backend {

EmbeddedTransport::EmbeddedTransport(const std::filesystem::path& databaseFile, BackendServiceConfig config)
    : store_(databaseFile), service_(store_, config), router_(service_) {
  if (!store_.IsOpen()) {
    startError_ = "cannot open " + databaseFile.string() + ": " + store_.OpenError();
  } else {
    startError_ = config.Validate();
  }
}

ApiReply EmbeddedTransport::Call(const ApiRequest& request) {
  if (!startError_.empty()) {
    return ApiRouter::ErrorReply(Error{codes::kInternal, "The embedded backend is not running."});
  }
  return router_.Handle(request);
}

}  // namespace backend
