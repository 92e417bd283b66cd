#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/backend_service.h"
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
  // "embedded" runs the service in this process with its database in `dataDir`; an address
  // ("http://127.0.0.1:8600" or "127.0.0.1:8600") reaches a brontel-backend server.
  std::string location = "embedded";
  // The device's data folder: the kept sign-in and, when embedded, the database. Empty: the world's.
  std::filesystem::path dataDir;
  // Password hashing cost of an embedded service (libsodium Argon2id units).
  unsigned long long passwordOpsLimit = 2;
  std::size_t passwordMemLimit = 19u * 1024u * 1024u;
  // Clock of an embedded service in milliseconds since the epoch (UTC), called on the worker thread; empty:
  // the wall clock. A server keeps its own clock.
  std::function<std::int64_t()> serviceClockMs;
  int timeoutSeconds = 10;
  // Registers the device for push notifications when the client starts; the outcome is a registration event.
  bool registerForPush = true;
  // Limits of an embedded service (its password cost and clock come from the members above).
  BackendServiceConfig embeddedService;
  // How often (in seconds of the world's scaled time) a registered device fetches its notifications; 0: only
  // when FetchNotifications is called.
  float pushPollSeconds = 0.0f;
  // Used instead of `location` when set, e.g. one in-process service shared by several worlds.
  std::shared_ptr<Transport> transport;
  // How a reply's completion reaches the main thread, called on the worker thread with the request it
  // answers; empty: World::Post at once. Tests hold completions back with it to deliver them out of order.
  std::function<void(const ApiRequest& request, std::function<void()> completion)> deliver;

  // Keys "backend.location", "backend.passwordOpsLimit", "backend.passwordMemLimitMiB",
  // "backend.timeoutSeconds", "backend.registerForPush", "backend.pushPollSeconds"; the embedded service's
  // limits from "backendService.*" (BackendServiceConfig::FromSettings).
  static BackendClientConfig FromSettings(const engine::Settings& settings);
};

// The backend service client of one world (one device): the current user, kept across launches, the
// account calls, and the data-store calls. Requests go out one at a time, in call order, on the client's
// worker thread; every completion runs later on the world's main thread inside its scope, except a save with
// nothing to send, which completes inside the call. Call it from the main thread only.
class BackendClient {
 public:
  static constexpr const char* kSessionFileName = "backend-session.json";
  static constexpr const char* kDatabaseFileName = "backend.sqlite";
  // The device credential the service handed out, beside the device identity; readable by the owner only.
  static constexpr const char* kDeviceCredentialFileName = "backend-device-credential";

  BackendClient(engine::World& world, BackendClientConfig config);
  // Unanswered requests are dropped (their completions never run); the kept sign-in is written out.
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // Installs the client into the world's slot, replacing any earlier one.
  static BackendClient& Install(engine::World& world, BackendClientConfig config);
  // The current world's client. On first use one is installed from the world's engine::Settings (when the
  // world holds them) or the defaults: embedded, in the world's data folder.
  static BackendClient& Current();

  // The signed-in user, or null. Kept across launches until LogOut.
  std::shared_ptr<User> CurrentUser() const { return currentUser_; }
  bool IsSignedIn() const { return currentUser_ != nullptr; }

  // Creates the account with the record's fields; on success the record becomes the current user.
  void SignUp(const std::shared_ptr<User>& user, Done done);
  // On success a fresh record with the service's fields becomes the current user.
  void LogIn(const std::string& userName, const std::string& password, Done done);
  // Forgets the current user and the kept sign-in at once; `done` gets the service's answer later.
  void LogOut(Done done);
  // Replaces the signed-in user's password; the service closes the user's other sessions, this one stays.
  void ChangePassword(const std::string& currentPassword, const std::string& newPassword, Done done);
  // A record the service does not hold is created (as by SignUp); a held one sends its pending changes; with
  // none pending `done` runs at once, inside this call.
  void Save(const std::shared_ptr<User>& user, Done done);

  // Data-store writes are made as this device: a record may be changed or deleted only by the device that
  // created it. Without a device credential yet, the client registers the installation first.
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
  // Asks the service for the notifications queued for this device; each arrives as a push-received event.
  // Does nothing before the registration has succeeded or while a fetch is out.
  void FetchNotifications();

  // Requests made and not yet completed on the main thread (tests step the world until this is 0).
  int InFlight() const { return inFlight_; }

 private:
  using ReplyHandler = std::function<void(const ApiReply& reply)>;
  struct Worker;

  // `takesCredential`: the worker reads a device credential from the reply before the next request goes out.
  void Send(ApiRequest request, ReplyHandler onMainThread, bool takesCredential = false);
  // Writes `body` as the request's text; a text in it that is not UTF-8 fails the call with "E400001".
  void Send(std::string method, std::string path, const nlohmann::json& body, std::string token,
            ReplyHandler onMainThread);
  // Completes on the main thread with `error` and no request, as a reply from the service would.
  void Fail(Error error, ReplyHandler onMainThread);
  void CreateUser(const std::shared_ptr<User>& user, Done done);
  void TakeSession(const std::string& token, const std::shared_ptr<User>& user);
  void KeepSession();
  void ForgetSession();
  void LoadKeptSession();
  void RegisterForPush();
  // Sends the installation registration; `raiseEvent` reports its outcome as a push registration event.
  void RegisterInstallation(bool raiseEvent);
  // Registers the installation first when no device credential is known or on its way.
  void EnsureDeviceCredential();
  void LoadDeviceCredential();
  void NoteDeviceError(const std::optional<Error>& error);
  void FindPage(std::string className, nlohmann::json body, int wanted,
                std::shared_ptr<std::vector<std::shared_ptr<DataObject>>> records, FindDone done);

  engine::World& world_;
  BackendClientConfig config_;
  std::filesystem::path sessionFile_;

  std::shared_ptr<User> currentUser_;
  std::string sessionToken_;
  std::filesystem::path credentialFile_;
  bool hasDeviceCredential_ = false;
  bool registering_ = false;
  int inFlight_ = 0;

  bool fetchingNotifications_ = false;
  bool notificationFetchFailing_ = false;
  float sincePushPoll_ = 0.0f;
  int pushPollSystem_ = 0;

  std::map<int, PushRegistrationHandler> registrationHandlers_;
  std::map<int, PushReceivedHandler> receivedHandlers_;
  int nextHandlerId_ = 1;

  // Shared with completions posted to the world, which check it before touching the client.
  std::shared_ptr<BackendClient*> self_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace backend
