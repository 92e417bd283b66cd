#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/backend/callbacks.h"
#include "services/backend/data_object.h"
#include "services/backend/query.h"
#include "services/backend/transport.h"
#include "services/backend/user.h"
#include "services/backend/value.h"

namespace engine {
class World;
class Settings;
}  // namespace engine

namespace backend {

struct BackendClientConfig {
  // "embedded" runs the service in this process with its database in `dataDir`; "http://host:port" reaches
  // a brontel-backend server.
  std::string location = "embedded";
  // The device's data folder: the kept sign-in and, when embedded, the database. Empty: the world's device.
  std::filesystem::path dataDir;
  // Password hashing cost of an embedded service (libsodium Argon2id units).
  unsigned long long passwordOpsLimit = 2;
  std::size_t passwordMemLimit = 19u * 1024u * 1024u;
  // Used instead of `location` when set, e.g. one in-process service shared by several worlds.
  std::shared_ptr<Transport> transport;

  static BackendClientConfig FromSettings(const engine::Settings& settings);
};

// The backend service client of one world (one device): the current user, kept across launches, the
// account calls, and the data-store calls. Requests go out one at a time on the client's worker thread;
// every completion runs later on the world's main thread, except a save with nothing to send, which
// completes inside the call.
class BackendClient {
 public:
  BackendClient(engine::World& world, BackendClientConfig config);
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // Installs the client into the world's slot, replacing any earlier one.
  static BackendClient& Install(engine::World& world, BackendClientConfig config);
  // The current world's client; a default embedded one is installed on first use.
  static BackendClient& Current();

  std::shared_ptr<User> CurrentUser() const { return currentUser_; }
  bool IsSignedIn() const { return currentUser_ != nullptr; }

  void SignUp(const std::shared_ptr<User>& user, Done done);
  void LogIn(const std::string& userName, const std::string& password, Done done);
  // Forgets the kept sign-in whatever the service answers.
  void LogOut(Done done);
  void Save(const std::shared_ptr<User>& user, Done done);

  void Save(const std::shared_ptr<DataObject>& object, Done done);
  void Fetch(const std::shared_ptr<DataObject>& object, Done done);
  void Delete(const std::shared_ptr<DataObject>& object, Done done);
  void Find(const Query& query, FindDone done);
  void Count(const Query& query, CountDone done);

  // Push notifications. Handlers run on the main thread; the id removes one again.
  using PushRegistrationHandler = std::function<void(const std::optional<std::string>& errorMessage)>;
  using PushReceivedHandler = std::function<void(const Value& payload)>;
  int AddPushRegistrationHandler(PushRegistrationHandler handler);
  void RemovePushRegistrationHandler(int id);
  int AddPushReceivedHandler(PushReceivedHandler handler);
  void RemovePushReceivedHandler(int id);
  // The simulated push network: callable from any thread; handlers see the event on the main thread.
  void RaisePushRegistration(std::optional<std::string> errorMessage);
  void RaisePushReceived(Value payload);

  // Requests sent and not yet answered on the main thread (tests step the world until this is 0).
  int InFlight() const { return inFlight_; }

 private:
  using ReplyHandler = std::function<void(const ApiReply& reply)>;
  void Send(ApiRequest request, ReplyHandler onMainThread);
  void WorkerLoop();
  void KeepSession();
  void ForgetSession();
  void LoadKeptSession();
  void TakeSession(const ApiReply& reply, const std::shared_ptr<User>& user);

  engine::World& world_;
  BackendClientConfig config_;
  std::shared_ptr<Transport> transport_;
  std::filesystem::path sessionFile_;

  std::shared_ptr<User> currentUser_;
  std::string sessionToken_;
  int inFlight_ = 0;

  std::map<int, PushRegistrationHandler> registrationHandlers_;
  std::map<int, PushReceivedHandler> receivedHandlers_;
  int nextHandlerId_ = 1;

  // Worker queue: filled on the main thread, drained by the worker.
  struct Job {
    ApiRequest request;
    ReplyHandler onMainThread;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace backend
