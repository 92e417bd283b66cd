/*
 * Runs queued GETs one at a time on a worker thread and hands each outcome to `post_`. `Get`
 * queues a job and returns its request at once; `WorkerLoop` takes the job out and `Perform` fills
 * in the request. One mutex guards the queue, `stopping_` and `cancelCurrent_`, the hook through
 * which the destructor interrupts a transfer from another thread.
 */
#include "services/web/http_client.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace web {
namespace {

struct ParsedUrl {
  std::string origin;  // scheme://host[:port]
  std::string target;  // /path?query
};

// Splits an absolute http or https URL. Control characters and spaces are refused so that nothing in
// the URL can end up as an extra request line or header.
bool ParseUrl(const std::string& url, ParsedUrl& out, std::string& error) {
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    error = "URL holds spaces or control characters";
    return false;
  }
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t schemeEnd = 0;
  if (lower.starts_with("http://")) {
    schemeEnd = 7;
  } else if (lower.starts_with("https://")) {
    schemeEnd = 8;
  } else {
    error = "only http and https URLs are supported";
    return false;
  }
  std::size_t authorityEnd = url.find_first_of("/?#", schemeEnd);
  if (authorityEnd == std::string::npos) authorityEnd = url.size();
  std::string authority = url.substr(schemeEnd, authorityEnd - schemeEnd);
  if (authority.empty() || authority.find('@') != std::string::npos) {
    error = "URL has no usable host";
    return false;
  }
  std::string target = url.substr(authorityEnd);
  if (auto hash = target.find('#'); hash != std::string::npos) target.resize(hash);
  if (target.empty() || target.front() == '?') target.insert(target.begin(), '/');
  out.origin = lower.substr(0, schemeEnd) + authority;
  out.target = std::move(target);
  return true;
}

void SetTimeout(int ms, const std::function<void(time_t, time_t)>& set) {
  // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000. Zero or a
  // negative value becomes 1 ms.
  ms = std::max(ms, 1);
  set(ms / 1000, (ms % 1000) * 1000);
}

}  // namespace

HttpClient::HttpClient(Post post, HttpClientConfig config) : post_(std::move(post)), config_(config) {
  worker_ = std::thread([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    if (cancelCurrent_) cancelCurrent_();
  }
  wake_.notify_all();
  // The worker uses this object's members, so it must have ended before they are destroyed.
  worker_.join();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, Done done) {
  auto request = std::make_shared<HttpRequest>(url);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({request, std::move(done)});
  }
  wake_.notify_one();
  return request;
}

void HttpClient::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      // The job leaves the queue before the transfer starts, so `Get` can queue more without
      // waiting for the network.
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Perform(*job.request);
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    // The request's fields were written on this thread; the main thread reads them only after the
    // release store of `done_`, which happens there.
    post_([request = std::move(job.request), done = std::move(job.done)] {
      // The closure shares ownership of the request and holds no pointer to the client. The flag
      // is set first so that `done` already sees `isDone()` as true.
      request->done_.store(true, std::memory_order_release);
      if (done) done(*request);
    });
  }
}

void HttpClient::Perform(HttpRequest& request) {
  auto fail = [&request](std::string why) {
    request.result_ = HttpResult::kConnectionError;
    request.status_ = 0;
    request.body_.clear();
    request.error_ = std::move(why);
  };
  ParsedUrl url;
  std::string error;
  if (!ParseUrl(request.url_, url, error)) return fail(error);

  httplib::Client client(url.origin);
  if (!client.is_valid()) return fail("URL has no usable host");
  SetTimeout(config_.connectTimeoutMs, [&](time_t s, time_t us) { client.set_connection_timeout(s, us); });
  SetTimeout(config_.readTimeoutMs, [&](time_t s, time_t us) { client.set_read_timeout(s, us); });
  client.set_follow_location(true);
  {
    std::lock_guard lock(mutex_);
    // Checked under the lock that publishes the hook: a destructor that took the lock earlier
    // found no hook to call for this transfer.
    if (stopping_) return fail("cancelled");
    cancelCurrent_ = [&client] { client.stop(); };
  }

  std::string body;
  bool tooLarge = false;
  auto reply = client.Get(url.target, [&](const char* data, std::size_t length) {
    // A body of exactly `maxBodyBytes` still passes; returning false aborts the transfer.
    if (body.size() + length > config_.maxBodyBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  {
    std::lock_guard lock(mutex_);
    // `client` is a local, so the hook must be gone before this function returns.
    cancelCurrent_ = nullptr;
  }

  // Tested before `reply`, since the aborted transfer also yields an error there and would hide
  // the size limit as the cause.
  if (tooLarge) return fail("reply larger than " + std::to_string(config_.maxBodyBytes) + " bytes");
  if (!reply) return fail("request failed: " + httplib::to_string(reply.error()));
  request.status_ = reply->status;
  request.body_ = std::move(body);
  // A 404 keeps its status and body, and sets the error to "HTTP status 404".
  if (reply->status >= 200 && reply->status < 300) {
    request.result_ = HttpResult::kSuccess;
  } else {
    request.result_ = HttpResult::kProtocolError;
    request.error_ = "HTTP status " + std::to_string(reply->status);
  }
}

}  // namespace web
