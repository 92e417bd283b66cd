/*
 * Runs web::HttpClient against a real httplib server on a loopback port. The client hands its
 * completions to MainQueue, and the test thread runs them by draining that queue, so a request
 * makes visible progress only while a test drains. The tests cover replies of several shapes,
 * requests that end in a connection error, and a client destroyed with requests outstanding.
 */
#include "services/web/http_client.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "services/web/json_reader.h"
#include "support/unused_port.h"

namespace {

using brontel::testing::UnusedPort;

struct GeoReply {
  std::string countryCode;
  std::string status;
  BRONTEL_JSON_FIELDS(GeoReply, countryCode, status)
};

// Stands in for a world's main-thread queue: completions wait here until the test drains them.
class MainQueue {
 public:
  // May be called from any thread; the mutex guards the queue against the draining thread.
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    wake_.notify_all();
  }
  // Runs queued completions on the calling thread until `request` is done or `limit` has passed.
  void DrainUntilDone(const web::HttpRequest& request,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, deadline, [this] { return !queue_.empty(); });
      while (!queue_.empty()) {
        auto fn = std::move(queue_.front());
        queue_.pop_front();
        // The lock is released while `fn` runs because Post takes the same non-recursive mutex: a
        // completion that posts again would otherwise deadlock, and other threads would be blocked
        // for its whole duration.
        lock.unlock();
        fn();
        lock.lock();
      }
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"success","countryCode":"KR","lat":37.5})", "application/json");
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>busy</html>", "text/html");
    });
    server_.Get("/array", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"([{"countryCode":"KR"}])", "application/json");
    });
    server_.Get("/wrong", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"countryCode":["KR"]})", "application/json");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    // Binding happens on the test thread so that port_ is known before Url() is used. Only the
    // blocking accept loop goes to the other thread.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // stop() makes listen_after_bind return, which lets the join finish. When SetUp fails at the
    // port check the thread was never started, hence the joinable() test; destroying a thread that
    // is still joinable would terminate the program.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  MainQueue main_;
};

TEST_F(HttpClientTest, RepliesAreReadOnTheMainThread) {
  struct Row {
    std::string path;
    web::HttpResult result;
    int status;
    bool readsAsRecord;
  };
  // Transport result and content are judged separately: an HTML page with status 200 is still
  // kSuccess and fails only when read as a record. "/wrong" is a well-formed object, but holds an
  // array where GeoReply has a string.
  const Row rows[] = {
      {"/json", web::HttpResult::kSuccess, 200, true},
      {"/text", web::HttpResult::kSuccess, 200, false},
      {"/array", web::HttpResult::kSuccess, 200, false},
      {"/wrong", web::HttpResult::kSuccess, 200, false},
      {"/missing", web::HttpResult::kProtocolError, 404, false},
  };
  web::HttpClient client([this](std::function<void()> fn) { main_.Post(std::move(fn)); });
  const auto mainThread = std::this_thread::get_id();
  for (const Row& row : rows) {
    // A default id equals that of no running thread, so a callback that never ran fails the
    // comparison below as well.
    std::thread::id completedOn;
    auto request =
        client.Get(Url(row.path), [&](web::HttpRequest&) { completedOn = std::this_thread::get_id(); });
    main_.DrainUntilDone(*request);
    ASSERT_TRUE(request->isDone()) << row.path;
    EXPECT_EQ(completedOn, mainThread) << row.path;
    EXPECT_EQ(request->result(), row.result) << row.path;
    EXPECT_EQ(request->status(), row.status) << row.path;
    auto geo = web::JsonReader::Read<GeoReply>(request->text());
    EXPECT_EQ(static_cast<bool>(geo), row.readsAsRecord) << row.path << ": " << geo.error;
    if (row.readsAsRecord) {
      EXPECT_EQ(geo.value->countryCode, "KR");
    }
  }
}

TEST_F(HttpClientTest, FailuresAreValues) {
  web::HttpClientConfig config;
  // Less than the 4096 bytes that "/big" sends, so that reply breaks the limit although the server
  // answers properly.
  config.maxBodyBytes = 1024;
  config.connectTimeoutMs = 500;
  web::HttpClient client([this](std::function<void()> fn) { main_.Post(std::move(fn)); }, config);

  const int closedPort = UnusedPort();
  // Each entry fails for its own reason: body too large, nobody listening on the port, a scheme
  // other than HTTP, an empty host, a space in the path, and a line break in the path. All must
  // still complete through the queue, with an error message and no text, not even part of the
  // large body.
  const std::string urls[] = {
      Url("/big"),
      "http://127.0.0.1:" + std::to_string(closedPort) + "/json",
      "ftp://127.0.0.1/json",
      "http:///json",
      "http://127.0.0.1/a b",
      "http://127.0.0.1/x\r\nX-Injected: 1",
  };
  for (const std::string& url : urls) {
    auto request = client.Get(url);
    main_.DrainUntilDone(*request);
    ASSERT_TRUE(request->isDone()) << url;
    EXPECT_EQ(request->result(), web::HttpResult::kConnectionError) << url;
    EXPECT_FALSE(request->error().empty()) << url;
    EXPECT_TRUE(request->text().empty()) << url;
  }
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingRequests) {
  server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content("{}", "application/json");
  });
  // Declared outside the block so the request objects outlive the client and can still be asked
  // for their state.
  std::shared_ptr<web::HttpRequest> slow, queued;
  {
    web::HttpClient client([this](std::function<void()> fn) { main_.Post(std::move(fn)); });
    slow = client.Get(Url("/slow"));
    queued = client.Get(Url("/json"));
  }
  // The 400 ms limit is twice the handler's 200 ms delay, giving a late reply time to show up.
  // When the requests are dropped as expected, this call waits out the full limit.
  main_.DrainUntilDone(*queued, std::chrono::milliseconds(400));
  EXPECT_FALSE(slow->isDone());
  EXPECT_FALSE(queued->isDone());
}

}  // namespace
