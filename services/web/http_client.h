#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/web/http_request.h"

namespace web {

struct HttpClientConfig {
  int connectTimeoutMs = 5000;
  int readTimeoutMs = 10000;
  // Replies longer than this fail instead of filling memory.
  std::size_t maxBodyBytes = 1u << 20;
};

// Plain HTTP(S) GETs for one world. Requests run one after another on the client's worker thread; each
// completion is handed to `post`, which must run it on the world's main thread (World::Post), and there
// marks the request done and calls `done`.
class HttpClient {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Done = std::function<void(HttpRequest&)>;

  HttpClient(Post post, HttpClientConfig config = {});
  // Cancels the request in flight and drops queued ones; their completions never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET of `url` ("http://host[:port]/path?query" or https). Sends no headers of its own and no
  // body. A URL that cannot be parsed fails with a connection error, still through `post`.
  std::shared_ptr<HttpRequest> Get(const std::string& url, Done done = {});

 private:
  struct Job {
    std::shared_ptr<HttpRequest> request;
    Done done;
  };
  void WorkerLoop();
  void Perform(HttpRequest& request);

  Post post_;
  HttpClientConfig config_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  // The connection in use, so the destructor can cut it short.
  std::function<void()> cancelCurrent_;
  std::thread worker_;
};

}  // namespace web
