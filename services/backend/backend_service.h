#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/error.h"
#include "services/backend/result.h"
#include "services/backend/store.h"

namespace engine {
class Settings;
}

namespace backend {

class HashPool;

struct BackendServiceConfig {
  // Argon2id cost. The floor below is what every real deployment must meet.
  unsigned long long passwordOpsLimit = 2;
  std::size_t passwordMemLimit = 19u * 1024u * 1024u;
  std::int64_t sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
  // Failed log-ins inside the window: per user name and address, and per address whatever the name.
  int maxFailedLogins = 5;
  int maxFailedLoginsPerAddress = 10;
  std::int64_t failedLoginWindowMs = 10LL * 60 * 1000;
  // Attempt rows the throttle keeps at most (each about 100 bytes); past it the oldest are forgotten.
  std::int64_t maxTrackedLoginAttempts = 100000;
  int maxFindLimit = 1000;
  // A record's fields, encoded as JSON, and one find reply's records, in bytes.
  std::size_t maxRecordBytes = 64 * 1024;
  std::size_t maxReplyBytes = 1024 * 1024;
  // The key an operator sends (as the bearer token) to deliver a notification over the HTTP interface;
  // empty: nobody may send through it, only through SendNotification in this process.
  std::string pushSenderKey;
  // Notifications kept per device until it fetches them; beyond this the oldest are dropped.
  std::size_t maxPendingNotifications = 100;
  // Milliseconds since the epoch, UTC; tests pass their own clock.
  std::function<std::int64_t()> nowMs;
  // How long the JSON interface may answer a find without a condition (a leaderboard) from the reply it
  // gave before, unless a write to the class went through this service since; 0: never. It bounds how long
  // another process's write to a shared database can go unseen (docs/scaling.md).
  std::int64_t findCacheMs = 1000;
  // Password hashes are made and checked in this many helper processes (0: in the calling thread). The
  // server sets it; an embedded service hashes in its own thread.
  int hashProcesses = 0;

  // Keys "backendService.<member>" (the memory limit as "passwordMemLimitMiB"); absent keys keep the
  // defaults.
  static BackendServiceConfig FromSettings(const engine::Settings& settings);

  static constexpr unsigned long long kMinOpsLimit = 2;
  static constexpr std::size_t kMinMemLimit = 19u * 1024u * 1024u;
  // Empty when the config is usable.
  std::string Validate() const;
};

// Calls without an address (the embedded transport) all count as this one.
inline constexpr const char* kLocalAddress = "local";

struct Session {
  std::string token;  // handed to the client once; the store keeps only its hash
  StoredUser user;
};

// One page of a find. `nextSkip` is set when the reply's byte budget ended the page before its limit: the
// same query with that `skip` goes on where this one stopped.
struct FoundObjects {
  std::vector<StoredObject> objects;
  std::optional<std::int64_t> nextSkip;
};

// The mobile backend's rules: accounts, sessions, user records written only by their owner, and the
// data-store classes, which every client may read and whose records only the device that created them may
// change or delete. Thread-safe; its state lives in the store.
class BackendService {
 public:
  // `store` is borrowed and must outlive the service.
  BackendService(Store& store, BackendServiceConfig config);
  ~BackendService();

  Result<Session> SignUp(const std::string& userName, const std::string& email, const std::string& password,
                         const nlohmann::json& fields);
  // Unknown names and wrong passwords get the same answer. `address` is the caller's network address (empty:
  // local); failures are throttled per name and address and per address.
  Result<Session> LogIn(const std::string& userName, const std::string& password,
                        const std::string& address = {});
  // Replaces the signed-in user's password after checking the current one (throttled as a log-in); every
  // other session of the user is closed, this one stays.
  Status ChangePassword(const std::string& token, const std::string& currentPassword,
                        const std::string& newPassword, const std::string& address = {});
  std::optional<Error> LogOut(const std::string& token);
  Result<StoredUser> GetUser(const std::string& token, const std::string& userId);
  // `changes` are merged into the record's fields; only the session's own user may be changed.
  Result<StoredUser> SaveUser(const std::string& token, const std::string& userId,
                              const nlohmann::json& changes);

  // Writes need the device credential from RegisterInstallation; the creating device owns the record.
  Result<StoredObject> CreateObject(const std::string& className, const nlohmann::json& fields,
                                    const std::string& deviceCredential);
  Result<StoredObject> SaveObject(const std::string& className, const std::string& id,
                                  const nlohmann::json& changes, const std::string& deviceCredential);
  Result<StoredObject> FetchObject(const std::string& className, const std::string& id);
  std::optional<Error> DeleteObject(const std::string& className, const std::string& id,
                                    const std::string& deviceCredential);
  Result<FoundObjects> Find(ObjectQuery query);
  Result<std::int64_t> Count(const ObjectQuery& query);
  // Registers a device for push notifications of an application. A caller without a valid device credential
  // gets a fresh one (returned once; the store keeps its hash); one that shows a valid credential keeps it
  // and gets an empty text.
  Result<std::string> RegisterInstallation(const std::string& deviceId, const std::string& applicationId,
                                           const std::string& deviceCredential = {});
  // The simulated push network. Queues `payload` (a field value) in the store for the device that first
  // registered `deviceId`, so registering later under another device's identifier gains none of them.
  std::optional<Error> SendNotification(const std::string& deviceId, const nlohmann::json& payload);
  // Hands out and forgets the notifications queued for the device of `deviceCredential`, oldest first.
  Result<std::vector<nlohmann::json>> TakeNotifications(const std::string& deviceCredential);
  // Whether `key` is the operator's push-sender key (never true when none is configured).
  bool IsPushSender(const std::string& key) const;

  // Writes made through this service to records of `className` (creations, saves, deletions) so far: a
  // reply read while this stayed the same is still what a read would give, as far as this service knows.
  std::uint64_t ClassWrites(const std::string& className) const;
  std::int64_t NowMs() const { return Now(); }
  const BackendServiceConfig& config() const { return config_; }

  static std::optional<Error> CheckUserName(const std::string& userName);
  static std::optional<Error> CheckEmail(const std::string& email);
  static std::optional<Error> CheckClassName(const std::string& className);
  static std::optional<Error> CheckPassword(const std::string& password);
  // Field names and values a record may hold: text, number, boolean or null, within size limits.
  static std::optional<Error> CheckFields(const nlohmann::json& fields);
  // CheckFields and the record's encoded size.
  std::optional<Error> CheckRecord(const nlohmann::json& fields) const;

 private:
  std::int64_t Now() const { return config_.nowMs(); }
  // The error for a store call that failed: "E503001" while the database cannot be reached.
  Error StoreError() const;
  Result<std::string> SessionUser(const std::string& token);
  Result<Session> OpenSession(StoredUser user);
  // Checks `password` against `user` (a decoy hash when null) after counting the attempt, so that
  // parallel guesses cannot pass the throttle; an attempt that succeeds is taken back.
  Status VerifyThrottled(const std::string& userName, const StoredUser* user, const std::string& password,
                         const std::string& address);
  // The owner a device credential stands for: "E401003" when there is none.
  Result<std::string> DeviceOwner(const std::string& deviceCredential);
  // The record, once the device may write it: an unowned (older) record is claimed by its first writer.
  Result<StoredObject> WritableObject(const std::string& className, const std::string& id,
                                      const std::string& owner);

  void CountClassWrite(const std::string& className);
  // Argon2id at the configured cost, in the helper processes when there are any.
  std::optional<std::string> HashPassword(const std::string& password);
  bool VerifyPassword(const std::string& hash, const std::string& password);

  Store& store_;
  BackendServiceConfig config_;
  mutable std::mutex writesMutex_;
  std::unordered_map<std::string, std::uint64_t> classWrites_;
  std::unique_ptr<HashPool> hashPool_;
  // Serialises the read-merge-write of records.
  std::mutex mutex_;
  // Verified against for unknown names, so that they cost as much as a wrong password; made once, when first
  // needed.
  const std::string& DecoyHash();
  std::once_flag decoyOnce_;
  std::string decoyHash_;
};

}  // namespace backend
