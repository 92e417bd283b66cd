#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/error.h"
#include "services/backend/result.h"
#include "services/backend/store.h"

namespace backend {

struct BackendServiceConfig {
  // Argon2id cost. The floor below is what every real deployment must meet.
  unsigned long long passwordOpsLimit = 2;
  std::size_t passwordMemLimit = 19u * 1024u * 1024u;
  std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
  int maxFailedLogins = 5;
  std::int64_t failedLoginWindowMs = 10LL * 60 * 1000;
  int maxFindLimit = 1000;
  // The key an operator sends (as the bearer token) to deliver a notification over the HTTP interface;
  // empty: nobody may send through it, only through SendNotification in this process.
  std::string pushSenderKey;
  // Notifications kept per device until it fetches them; beyond this the oldest are dropped.
  std::size_t maxPendingNotifications = 100;
  // Milliseconds since the epoch, UTC; tests pass their own clock.
  std::function<std::int64_t()> nowMs;

  static constexpr unsigned long long kMinOpsLimit = 2;
  static constexpr std::size_t kMinMemLimit = 19u * 1024u * 1024u;
  // Empty when the config is usable.
  std::string Validate() const;
};

struct Session {
  std::string token;  // handed to the client once; the store keeps only its hash
  StoredUser user;
};

// The mobile backend's rules: accounts, sessions, user records written only by their owner, and the
// data-store classes, which every client of the application may read and write. Thread-safe.
class BackendService {
 public:
  // `store` is borrowed and must outlive the service.
  BackendService(Store& store, BackendServiceConfig config);

  Result<Session> SignUp(const std::string& userName, const std::string& email, const std::string& password,
                         const nlohmann::json& fields);
  // Unknown names and wrong passwords get the same answer; so does a name locked by failed attempts.
  Result<Session> LogIn(const std::string& userName, const std::string& password);
  std::optional<Error> LogOut(const std::string& token);
  Result<StoredUser> GetUser(const std::string& token, const std::string& userId);
  // `changes` are merged into the record's fields; only the session's own user may be changed.
  Result<StoredUser> SaveUser(const std::string& token, const std::string& userId,
                              const nlohmann::json& changes);

  Result<StoredObject> CreateObject(const std::string& className, const nlohmann::json& fields);
  Result<StoredObject> SaveObject(const std::string& className, const std::string& id,
                                  const nlohmann::json& changes);
  Result<StoredObject> FetchObject(const std::string& className, const std::string& id);
  std::optional<Error> DeleteObject(const std::string& className, const std::string& id);
  Result<std::vector<StoredObject>> Find(ObjectQuery query);
  Result<std::int64_t> Count(const ObjectQuery& query);
  // Registers a device for push notifications of an application. The result is the installation token that
  // the device shows when it fetches its notifications; each registration replaces the earlier token.
  Result<std::string> RegisterInstallation(const std::string& deviceId, const std::string& applicationId);
  // The simulated push network. Queues `payload` (a field value) for a device registered since the service
  // started; tokens and queued notifications live in memory only.
  std::optional<Error> SendNotification(const std::string& deviceId, const nlohmann::json& payload);
  // Hands out and forgets the device's queued notifications, oldest first.
  Result<std::vector<nlohmann::json>> TakeNotifications(const std::string& deviceId,
                                                        const std::string& installationToken);
  // Whether `key` is the operator's push-sender key (never true when none is configured).
  bool IsPushSender(const std::string& key) const;

  static std::optional<Error> CheckUserName(const std::string& userName);
  static std::optional<Error> CheckEmail(const std::string& email);
  static std::optional<Error> CheckClassName(const std::string& className);
  // Field names and values a record may hold: text, number, boolean or null, within size limits.
  static std::optional<Error> CheckFields(const nlohmann::json& fields);

 private:
  std::int64_t Now() const { return config_.nowMs(); }
  Result<std::string> SessionUser(const std::string& token);
  Result<Session> OpenSession(StoredUser user);
  bool LockedOut(const std::string& userName, std::int64_t now);
  void NoteFailure(const std::string& userName, std::int64_t now);

  Store& store_;
  BackendServiceConfig config_;
  // Serialises the read-merge-write of records and guards the failed log-in log.
  std::mutex mutex_;
  std::map<std::string, std::deque<std::int64_t>> failedLogins_;
  struct PushInstallation {
    std::string tokenHash;
    std::deque<nlohmann::json> pending;
  };
  // Guarded by mutex_, keyed by device id.
  std::map<std::string, PushInstallation> pushInstallations_;
  // Verified against for unknown names, so that they cost as much as a wrong password.
  std::string decoyHash_;
};

}  // namespace backend
