#pragma once

#include <atomic>
#include <string>

namespace web {

enum class HttpResult {
  kInProgress,
  kSuccess,          // a reply with a 2xx status
  kConnectionError,  // no reply: bad address, refused, timed out, reply too large
  kProtocolError,    // a reply with a status outside 2xx; its body is kept
};

// One GET and its outcome. The client fills it on its worker; the fields become visible on the main
// thread when the completion is delivered there, at which point `isDone` turns true. Read the outcome
// only after that.
class HttpRequest {
 public:
  explicit HttpRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  HttpResult result() const { return result_; }
  bool Succeeded() const { return result_ == HttpResult::kSuccess; }
  // HTTP status of the reply; 0 without one.
  int status() const { return status_; }
  const std::string& text() const { return body_; }
  // Why the request failed, for people; empty on success.
  const std::string& error() const { return error_; }

 private:
  friend class HttpClient;

  std::string url_;
  HttpResult result_ = HttpResult::kInProgress;
  int status_ = 0;
  std::string body_;
  std::string error_;
  std::atomic<bool> done_{false};
};

}  // namespace web
