#include "services/backend/http_server.h"

#include <httplib.h>

namespace backend {

namespace {

std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

}  // namespace

HttpServer::HttpServer(ApiRouter& router) : router_(router), server_(std::make_unique<httplib::Server>()) {
  const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    const ApiReply reply =
        router_.Handle(ApiRequest{req.method, req.path, req.body, BearerToken(req),
                                  req.get_header_value(kDeviceCredentialHeader), req.remote_addr});
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
  };
  server_->set_tcp_nodelay(true);
  server_->Get(".*", handle);
  server_->Post(".*", handle);
  server_->Put(".*", handle);
  server_->Delete(".*", handle);
  // Bodies beyond this are refused before they are read; the router's own, smaller limit answers the rest.
  server_->set_payload_max_length(ApiRouter::kMaxBodyBytes * 4);
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const std::string code = "E" + std::to_string(res.status) + "000";
    res.set_content(
        nlohmann::json{{"code", code},
                       {"message", "The request was refused (HTTP " + std::to_string(res.status) + ")."}}
            .dump(),
        "application/json");
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& address, int port) {
  if (port == 0) return server_->bind_to_any_port(address);
  return server_->bind_to_port(address, port) ? port : -1;
}

bool HttpServer::Listen() {
  return server_->listen_after_bind();
}

void HttpServer::Stop() {
  server_->stop();
}

}  // namespace backend
