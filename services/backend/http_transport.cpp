/*
 * Turns each ApiRequest into one HTTP call on a client that is set up once and kept open, and
 * turns the outcome into an ApiReply. A caller therefore gets a reply in the same form whether the
 * server answered or could not be reached.
 */
#include "services/backend/http_transport.h"

#include <httplib.h>

#include "services/backend/api_router.h"

namespace backend {

HttpTransport::HttpTransport(const std::string& baseUrl, int timeoutSeconds)
    : client_(std::make_unique<httplib::Client>(baseUrl)) {
  client_->set_connection_timeout(timeoutSeconds, 0);
  client_->set_read_timeout(timeoutSeconds, 0);
  client_->set_write_timeout(timeoutSeconds, 0);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);  // small request-reply pairs: do not wait for delayed ACKs
}

HttpTransport::~HttpTransport() = default;

ApiReply HttpTransport::Call(const ApiRequest& request) {
  httplib::Headers headers;
  if (!request.sessionToken.empty()) headers.emplace("Authorization", "Bearer " + request.sessionToken);
  if (!request.deviceCredential.empty()) headers.emplace(kDeviceCredentialHeader, request.deviceCredential);
  const char* type = "application/json";
  httplib::Result result = [&] {
    if (request.method == "POST") return client_->Post(request.path, headers, request.body, type);
    if (request.method == "PUT") return client_->Put(request.path, headers, request.body, type);
    if (request.method == "DELETE") return client_->Delete(request.path, headers);
    // Any method other than the three above goes out as a GET, without the request's body.
    return client_->Get(request.path, headers);
  }();
  // False only when no HTTP response arrived. A response with an error status, such as 404, counts
  // as a result and passes through below with its own status and body.
  if (!result) {
    return ApiRouter::ErrorReply(Error{
        codes::kUnreachable, "The backend cannot be reached (" + httplib::to_string(result.error()) + ")."});
  }
  return ApiReply{result->status, result->body};
}

}  // namespace backend
