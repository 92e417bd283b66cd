#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "services/backend/api_router.h"
#include "services/backend/backend_service.h"
#include "services/backend/sqlite_store.h"
#include "services/backend/transport.h"

namespace backend {

// The backend service inside this process: a SQLite store, the service and its router. Several clients may
// share one (Call is thread-safe), as devices share one server.
class EmbeddedTransport : public Transport {
 public:
  EmbeddedTransport(const std::filesystem::path& databaseFile, BackendServiceConfig config);
  // Over a store opened elsewhere (any kind), owned from now on.
  EmbeddedTransport(std::unique_ptr<Store> store, BackendServiceConfig config);

  // Empty when the database opened and the config is valid; otherwise every call answers "E500001".
  const std::string& StartError() const { return startError_; }
  // Set when an unreadable database was moved aside at start: names the kept file.
  const std::string& StartNotice() const { return startNotice_; }
  BackendService& service() { return service_; }

  ApiReply Call(const ApiRequest& request) override;

 private:
  std::string startNotice_;  // before the store: filled while it opens
  std::string startError_;   // likewise
  std::unique_ptr<Store> store_;
  BackendService service_;
  ApiRouter router_;
};

}  // namespace backend
