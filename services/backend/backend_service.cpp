/*
 * Stands between callers and a Store: it validates input, works out who is asking, and turns store
 * statuses into errors a client can read. User calls go from a session token through SessionUser
 * to a user id; record and notification calls that need an identity go from a device credential
 * through DeviceOwner to an owner id. Tokens and device credentials reach the store only as
 * hashes. Saves of users and records run under mutex_ within this service, and use conditional
 * writes with retries against other processes. The store is held by reference and must outlive the
 * service.
 */
#include "services/backend/backend_service.h"

#include <algorithm>
#include <chrono>

#include "engine/platform/settings.h"
#include "services/backend/credentials.h"
#include "services/backend/hash_pool.h"

namespace backend {

namespace {

// The limits are compared with std::string::size(), so they count bytes: a name of 32 two-byte
// UTF-8 characters already fills kMaxUserName.
constexpr std::size_t kMaxUserName = 64;
constexpr std::size_t kMaxPassword = 128;
constexpr std::size_t kMaxEmail = 254;
constexpr std::size_t kMaxKey = 64;
// Read-merge-write rounds a save tries while other processes keep changing the same record.
constexpr int kMergeRounds = 16;
// Limits a single text value. 128 fields of 4096 bytes would come to 524288 bytes, so the size of
// a whole record is bounded separately by maxRecordBytes.
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxFields = 128;
// RegisterInstallation issues two tokens joined together, so this must stay at least twice the
// length of a token; DeviceOwner answers a longer credential as unregistered.
constexpr std::size_t kMaxDeviceCredential = 128;

Error MakeError(const char* code, std::string message) {
  return Error{code, std::move(message)};
}

// The loop variable is unsigned because plain char is signed on many platforms: UTF-8 bytes from
// 0x80 up would then be negative and count as control characters.
bool HasControlChars(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Replaces or adds whole fields and removes none. {"a":1,"b":2} merged with {"b":null,"c":3} gives
// {"a":1,"b":null,"c":3}: a null is stored as a value, it does not delete the field.
void Merge(nlohmann::json& fields, const nlohmann::json& changes) {
  for (const auto& [key, value] : changes.items()) fields[key] = value;
}

// One answer for an unknown name and for a wrong password, so the log-in reply does not tell which
// of the two it was.
Error WrongIdOrPassword() {
  return MakeError(codes::kWrongIdOrPassword, "The id or the password is not correct.");
}

// Callers that give no address are all counted under kLocalAddress and so share one per-address
// limit.
std::string CallerAddress(const std::string& address) {
  return address.empty() ? std::string(kLocalAddress) : address;
}

// Throttle keys are hashes, so every row costs the same whatever the name and address.
std::string PairKey(const std::string& userName, const std::string& address) {
  // The newline cannot occur in a name that passed CheckUserName, so two different pairs never
  // join into the same text, as "ab" + "c" and "a" + "bc" would without it. The prefix keeps these
  // keys apart from those of AddressKey.
  return "p" + credentials::HashToken(userName + '\n' + address);
}

std::string AddressKey(const std::string& address) {
  return "a" + credentials::HashToken(address);
}

}  // namespace

// Hands each member's initial value to GetInt together with its key. Ranges are not checked here;
// that is left to Validate.
BackendServiceConfig BackendServiceConfig::FromSettings(const engine::Settings& settings) {
  BackendServiceConfig c;
  const auto get = [&settings](const char* key, long long value) {
    return settings.GetInt(std::string("backendService.") + key, value);
  };
  c.passwordOpsLimit =
      static_cast<unsigned long long>(get("passwordOpsLimit", static_cast<long long>(c.passwordOpsLimit)));
  // The setting is in MiB while the member is in bytes: 19 becomes 19 << 20 = 19922944. The
  // initial value is shifted down to match, which drops any part of a MiB.
  c.passwordMemLimit =
      static_cast<std::size_t>(get("passwordMemLimitMiB", static_cast<long long>(c.passwordMemLimit >> 20)))
      << 20;
  c.sessionLifetimeMs = get("sessionLifetimeMs", c.sessionLifetimeMs);
  c.maxFailedLogins = static_cast<int>(get("maxFailedLogins", c.maxFailedLogins));
  c.maxFailedLoginsPerAddress =
      static_cast<int>(get("maxFailedLoginsPerAddress", c.maxFailedLoginsPerAddress));
  c.failedLoginWindowMs = get("failedLoginWindowMs", c.failedLoginWindowMs);
  c.maxTrackedLoginAttempts = get("maxTrackedLoginAttempts", c.maxTrackedLoginAttempts);
  c.maxFindLimit = static_cast<int>(get("maxFindLimit", c.maxFindLimit));
  c.maxRecordBytes =
      static_cast<std::size_t>(get("maxRecordBytes", static_cast<long long>(c.maxRecordBytes)));
  c.maxReplyBytes = static_cast<std::size_t>(get("maxReplyBytes", static_cast<long long>(c.maxReplyBytes)));
  c.findCacheMs = get("findCacheMs", c.findCacheMs);
  c.hashProcesses = static_cast<int>(get("hashProcesses", c.hashProcesses));
  return c;
}

// Returns the first problem found, or an empty string when the configuration is usable. The
// constructor does not call it.
std::string BackendServiceConfig::Validate() const {
  if (passwordOpsLimit < kMinOpsLimit) return "password hashing needs at least 2 passes";
  if (passwordMemLimit < kMinMemLimit) return "password hashing needs at least 19 MiB of memory";
  if (sessionLifetimeMs <= 0) return "session lifetime must be positive";
  if (maxFailedLogins <= 0 || maxFailedLoginsPerAddress <= 0 || failedLoginWindowMs <= 0 ||
      maxTrackedLoginAttempts <= 0) {
    return "failed log-in limits must be positive";
  }
  if (maxFindLimit <= 0) return "find limit must be positive";
  if (findCacheMs < 0) return "the find cache time must not be negative";
  // 0 is allowed and means no pool: the constructor then creates none and hashing runs in this
  // process.
  if (hashProcesses < 0 || hashProcesses > 256) return "hash processes must be from 0 to 256";
  if (maxRecordBytes < 1024) return "records must be allowed at least 1 KiB";
  // A reply must hold at least one record of the largest size.
  if (maxReplyBytes < maxRecordBytes + 1024) return "the reply budget must exceed the record size limit";
  return {};
}

// Reads the store's record of its last failure, so call it right after the store call that failed;
// another store call in between could change the answer.
Error BackendService::StoreError() const {
  // A database out of reach is worth retrying; anything else is the backend's own failure.
  if (store_.LastFailureUnavailable()) {
    return MakeError(codes::kStoreUnavailable,
                     "The backend's database cannot be reached; try again shortly.");
  }
  return MakeError(codes::kInternal, "The backend could not complete the request.");
}

BackendService::BackendService(Store& store, BackendServiceConfig config)
    : store_(store), config_(std::move(config)) {
  // hashPool_ stays null when no processes are configured, and HashPassword and VerifyPassword
  // choose their path by that.
  if (config_.hashProcesses > 0) hashPool_ = std::make_unique<HashPool>(config_.hashProcesses);
  // A clock given in the config is kept. The default is wall-clock time in milliseconds, which can
  // be set back; the saves allow for that when they stamp a record.
  if (!config_.nowMs) {
    config_.nowMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
}

// Defined here because deleting the pool through its unique_ptr needs the complete HashPool type,
// which hash_pool.h provides.
BackendService::~BackendService() = default;

// Both paths get the same cost limits, so a hash costs the same passes and memory with or without
// the pool. Callers must handle nullopt, which means that no hash was made.
std::optional<std::string> BackendService::HashPassword(const std::string& password) {
  if (hashPool_) return hashPool_->Hash(password, config_.passwordOpsLimit, config_.passwordMemLimit);
  return credentials::HashPassword(password, config_.passwordOpsLimit, config_.passwordMemLimit);
}

bool BackendService::VerifyPassword(const std::string& hash, const std::string& password) {
  return hashPool_ ? hashPool_->Verify(hash, password) : credentials::VerifyPassword(hash, password);
}

// Gives VerifyThrottled something to check a password against when the name is unknown. It is
// hashed from a fresh token with the configured limits, so checking it takes about the work of a
// real account. Concurrent first callers wait in call_once for a single hash, and the string does
// not change afterwards, so the reference can be read without a lock.
const std::string& BackendService::DecoyHash() {
  // Made at the first log-in of an unknown name rather than at start, which every launch (offline too) paid.
  std::call_once(decoyOnce_,
                 [this] { decoyHash_ = HashPassword(credentials::NewToken()).value_or(std::string()); });
  return decoyHash_;
}

std::optional<Error> BackendService::CheckUserName(const std::string& userName) {
  if (userName.empty() || userName.size() > kMaxUserName || HasControlChars(userName)) {
    return MakeError(codes::kBadUserName,
                     "The user name must be 1 to 64 characters without control characters.");
  }
  return std::nullopt;
}

std::optional<Error> BackendService::CheckEmail(const std::string& email) {
  const auto at = email.find('@');
  const bool shaped = at != std::string::npos && at > 0 && email.find('@', at + 1) == std::string::npos &&
                      email.find('.', at + 2) != std::string::npos && email.back() != '.' &&
                      email.size() <= kMaxEmail && email.find(' ') == std::string::npos &&
                      !HasControlChars(email);
  if (!shaped) return MakeError(codes::kBadEmail, "The e-mail address is not valid.");
  return std::nullopt;
}

// The first character must be a letter: "a1_b" passes, "_a" and "1a" do not. The ranges are
// spelled out so that the result does not depend on the locale, and the size test guards the read
// of className[0].
std::optional<Error> BackendService::CheckClassName(const std::string& className) {
  bool ok = !className.empty() && className.size() <= kMaxKey &&
            ((className[0] >= 'A' && className[0] <= 'Z') || (className[0] >= 'a' && className[0] <= 'z'));
  for (char c : className) {
    ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  }
  if (!ok) return MakeError(codes::kBadField, "The class name must be letters, digits or '_', 1 to 64 long.");
  return std::nullopt;
}

// Only the length matters; control characters are allowed here, unlike in names. The upper bound
// limits how much text one request can send into the hash.
std::optional<Error> BackendService::CheckPassword(const std::string& password) {
  if (password.empty() || password.size() > kMaxPassword) {
    return MakeError(codes::kBadPassword, "The password must be 1 to 128 characters.");
  }
  return std::nullopt;
}

// For a complete record, whereas CheckFields alone also serves for a set of changes. The size is
// that of the compact JSON with names, quotes and escapes, so {"a":"x"} counts as 9 bytes.
std::optional<Error> BackendService::CheckRecord(const nlohmann::json& fields) const {
  if (auto e = CheckFields(fields)) return e;
  if (fields.dump().size() > config_.maxRecordBytes) {
    return MakeError(
        codes::kRecordTooLarge,
        "The record is larger than " + std::to_string(config_.maxRecordBytes / 1024) + " KiB encoded.");
  }
  return std::nullopt;
}

// Records are flat: values are text, numbers, booleans or null. Saves run this on the changes
// before any store access, and again through CheckRecord on the merged record, since 100 stored
// fields plus 50 new ones would pass separately yet make 150.
std::optional<Error> BackendService::CheckFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return MakeError(codes::kBadField, "The fields must be a JSON object.");
  if (fields.size() > kMaxFields) return MakeError(codes::kBadField, "A record holds at most 128 fields.");
  for (const auto& [key, value] : fields.items()) {
    // Names are checked before values because the messages below quote the name; by then it is
    // short and free of control characters.
    if (key.empty() || key.size() > kMaxKey || HasControlChars(key)) {
      return MakeError(codes::kBadField,
                       "A field name must be 1 to 64 characters without control characters.");
    }
    if (value.is_object() || value.is_array() || value.is_binary()) {
      return MakeError(codes::kBadField, "Field \"" + key + "\" must be text, a number, a boolean or null.");
    }
    if (value.is_string() && value.get_ref<const std::string&>().size() > kMaxText) {
      return MakeError(codes::kBadField, "Field \"" + key + "\" is longer than 4096 bytes.");
    }
  }
  return std::nullopt;
}

// Call only once the user's identity is established, as SignUp and LogIn do; nothing is verified
// here. The store gets the token's hash, so the returned Session is the only place where the token
// itself can be read.
Result<Session> BackendService::OpenSession(StoredUser user) {
  // Expired sessions can never be used again; clearing them here keeps the table to the live ones.
  if (store_.PurgeSessions(Now()) != StoreStatus::kOk) return StoreError();
  // The user is moved into the session, so the id must be read from session.user from here on.
  Session session{credentials::NewToken(), std::move(user)};
  if (store_.InsertSession(credentials::HashToken(session.token), session.user.id,
                           Now() + config_.sessionLifetimeMs) != StoreStatus::kOk) {
    return StoreError();
  }
  return session;
}

// The account is stored before its session is opened, so an error from OpenSession leaves an
// account that LogIn can use.
Result<Session> BackendService::SignUp(const std::string& userName, const std::string& email,
                                       const std::string& password, const nlohmann::json& fields) {
  if (auto e = CheckUserName(userName)) return *e;
  if (auto e = CheckEmail(email)) return *e;
  if (auto e = CheckPassword(password)) return *e;
  if (auto e = CheckRecord(fields)) return *e;
  {
    // Answer a taken name before paying for the hash; the insert below still decides races.
    StoredUser existing;
    const StoreStatus found = store_.FindUserByName(userName, &existing);
    if (found == StoreStatus::kOk)
      return MakeError(codes::kUserNameTaken, "This user name is already taken.");
    // Only a definite "not found" lets the sign-up go on; after a failed lookup the name might
    // still be taken.
    if (found != StoreStatus::kNotFound) return StoreError();
  }
  auto hash = HashPassword(password);
  if (!hash) return StoreError();
  StoredUser user;
  user.id = credentials::NewId();
  user.userName = userName;
  user.email = email;
  user.passwordHash = std::move(*hash);
  user.createdAtMs = user.updatedAtMs = Now();
  user.fields = fields;
  // The lookup above covered the name only, so this is where an e-mail address already in use
  // comes to light, as well as a name taken while the hash was being made.
  switch (store_.InsertUser(user)) {
    case StoreStatus::kOk:
      break;
    case StoreStatus::kUserNameTaken:
      return MakeError(codes::kUserNameTaken, "This user name is already taken.");
    case StoreStatus::kEmailTaken:
      return MakeError(codes::kEmailTaken, "This e-mail address is already in use.");
    default:
      return StoreError();
  }
  return OpenSession(std::move(user));
}

// Shared by LogIn and ChangePassword, so wrong passwords given to either count against the same
// limits. A null user means that the name is unknown; it goes through the same steps and ends in
// the same error as a wrong password.
Status BackendService::VerifyThrottled(const std::string& userName, const StoredUser* user,
                                       const std::string& password, const std::string& address) {
  const std::string from = CallerAddress(address);
  const std::string pair = PairKey(userName, from);
  std::string attempt;
  // The attempt is taken before the password is checked, so guesses sent in parallel are counted
  // while they are still being hashed. It is counted for the name with the address, and for the
  // address alone, which also limits one address trying many names.
  switch (store_.TakeAttempt(
      {{pair, config_.maxFailedLogins}, {AddressKey(from), config_.maxFailedLoginsPerAddress}}, Now(),
      config_.failedLoginWindowMs, config_.maxTrackedLoginAttempts, &attempt)) {
    case StoreStatus::kOk:
      break;
    case StoreStatus::kLimitReached:
      return MakeError(codes::kTooManyAttempts,
                       "Too many failed log-ins. Please try again in a few minutes.");
    default:
      return StoreError();
  }
  // VerifyPassword must stay on the left of &&: with the test for user first, an unknown name
  // would skip the hash and answer noticeably faster. The test on the right ensures that a match
  // with the decoy never logs anyone in.
  const bool verified = VerifyPassword(user ? user->passwordHash : DecoyHash(), password) && user;
  if (!verified) return WrongIdOrPassword();
  // Only a correct password gets here and gives its attempt back; a wrong one stays counted.
  if (store_.ReleaseAttempt(attempt, pair) != StoreStatus::kOk) return StoreError();
  return Status::Ok();
}

Result<Session> BackendService::LogIn(const std::string& userName, const std::string& password,
                                      const std::string& address) {
  // Names and passwords no account can have are refused before they cost a hash or a throttle row.
  if (auto e = CheckUserName(userName)) return *e;
  if (auto e = CheckPassword(password)) return *e;
  StoredUser user;
  const StoreStatus found = store_.FindUserByName(userName, &user);
  if (found != StoreStatus::kOk && found != StoreStatus::kNotFound) return StoreError();
  // An unknown name is not answered at once but passed on as nullptr, so that it costs a throttled
  // attempt and a hash like a known one.
  if (const Status verified =
          VerifyThrottled(userName, found == StoreStatus::kOk ? &user : nullptr, password, address);
      !verified) {
    return verified.error();
  }
  return OpenSession(std::move(user));
}

// A valid session is not enough: the current password is asked for again and throttled under the
// stored user name.
Status BackendService::ChangePassword(const std::string& token, const std::string& currentPassword,
                                      const std::string& newPassword, const std::string& address) {
  if (auto e = CheckPassword(newPassword)) return *e;
  auto userId = SessionUser(token);
  if (!userId.ok()) return userId.error();
  // No accepted password is longer than this, so the answer is known without spending a hash or an
  // attempt.
  if (currentPassword.size() > kMaxPassword) return WrongIdOrPassword();
  StoredUser user;
  const StoreStatus found = store_.FindUserById(userId.value(), &user);
  if (found == StoreStatus::kNotFound) return MakeError(codes::kNotFound, "No such user.");
  if (found != StoreStatus::kOk) return StoreError();
  if (Status verified = VerifyThrottled(user.userName, &user, currentPassword, address); !verified)
    return verified;
  auto hash = HashPassword(newPassword);
  if (!hash) return StoreError();
  // Taking the later of the two times keeps updatedAtMs from going back when the clock does: with
  // 2000 stored and a clock at 1500, it stays 2000. The hash of the caller's token tells the store
  // which session made the change.
  switch (store_.ReplacePassword(user.id, *hash, std::max(Now(), user.updatedAtMs),
                                 credentials::HashToken(token))) {
    case StoreStatus::kOk:
      return Status::Ok();
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No such user.");
    default:
      return StoreError();
  }
}

// A token the store does not find is an error rather than a silent success, so logging out twice
// gives kNotSignedIn the second time.
std::optional<Error> BackendService::LogOut(const std::string& token) {
  switch (store_.DeleteSession(credentials::HashToken(token))) {
    case StoreStatus::kOk:
      return std::nullopt;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotSignedIn, "The session is not valid.");
    default:
      return StoreError();
  }
}

// Resolves a token to its user id. The current time goes into the lookup, so expiry does not
// depend on OpenSession having purged the row.
Result<std::string> BackendService::SessionUser(const std::string& token) {
  if (token.empty()) return MakeError(codes::kNotSignedIn, "Sign in first.");
  std::string userId;
  switch (store_.FindSessionUser(credentials::HashToken(token), Now(), &userId)) {
    case StoreStatus::kOk:
      return userId;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotSignedIn, "The session has expired or was closed.");
    default:
      return StoreError();
  }
}

Result<StoredUser> BackendService::GetUser(const std::string& token, const std::string& userId) {
  auto owner = SessionUser(token);
  if (!owner.ok()) return owner.error();
  // Compared before the lookup, so asking for someone else's id gives the same answer whether or
  // not that user exists.
  if (owner.value() != userId) return MakeError(codes::kNotOwner, "Only the user may read this record.");
  StoredUser user;
  switch (store_.FindUserById(userId, &user)) {
    case StoreStatus::kOk:
      return user;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No such user.");
    default:
      return StoreError();
  }
}

Result<StoredUser> BackendService::SaveUser(const std::string& token, const std::string& userId,
                                            const nlohmann::json& changes) {
  if (auto e = CheckFields(changes)) return *e;
  auto owner = SessionUser(token);
  if (!owner.ok()) return owner.error();
  if (owner.value() != userId) return MakeError(codes::kNotOwner, "Only the user may change this record.");
  // Keeps saves within this service from competing with each other; the rounds below are then
  // needed only for other processes.
  std::lock_guard lock(mutex_);
  // Another process on the same database may save this user between the read and the write: the write only
  // lands on the fields that were read, and a miss merges again onto what is there now.
  for (int round = 0; round < kMergeRounds; ++round) {
    StoredUser user;
    const StoreStatus found = store_.FindUserById(userId, &user);
    if (found == StoreStatus::kNotFound) return MakeError(codes::kNotFound, "No such user.");
    if (found != StoreStatus::kOk) return StoreError();
    // Must be copied before the merge, as it is what the conditional write compares with. If
    // {"a":1} was read and another process adds "c" meanwhile, the write misses, and the next
    // round merges onto {"a":1,"c":3}.
    const nlohmann::json before = user.fields;
    Merge(user.fields, changes);
    // Any text that came with the read belongs to the fields before the merge.
    user.fieldsText.clear();
    if (auto e = CheckRecord(user.fields)) return *e;
    user.updatedAtMs = std::max(Now(), user.updatedAtMs);
    const StoreStatus written = store_.UpdateUserFieldsIf(userId, before, user.fields, user.updatedAtMs);
    if (written == StoreStatus::kOk) return user;
    // kNotFound means the fields no longer match, or the user is gone. Both go to another round,
    // where FindUserById tells them apart.
    if (written != StoreStatus::kNotFound) return StoreError();
  }
  return StoreError();
}

// Turns a device credential into the owner id that records and notifications are kept under. An
// empty, overlong or unknown credential gives kDeviceNotRegistered; RegisterInstallation relies on
// that code to tell a device without a registration from a failing store.
Result<std::string> BackendService::DeviceOwner(const std::string& deviceCredential) {
  const auto unregistered = [] {
    return MakeError(
        codes::kDeviceNotRegistered,
        "This device is not registered with the backend; its installation must be registered first.");
  };
  if (deviceCredential.empty() || deviceCredential.size() > kMaxDeviceCredential) return unregistered();
  std::string owner;
  switch (store_.FindDeviceOwner(credentials::HashToken(deviceCredential), &owner)) {
    case StoreStatus::kOk:
      return owner;
    case StoreStatus::kNotFound:
      return unregistered();
    default:
      return StoreError();
  }
}

// Reads a record and makes sure that owner may change it. It can write too, by claiming a record
// without an owner, and SaveObject and DeleteObject call it with mutex_ held.
Result<StoredObject> BackendService::WritableObject(const std::string& className, const std::string& id,
                                                    const std::string& owner) {
  StoredObject object;
  const StoreStatus found = store_.FindObject(className, id, &object);
  if (found == StoreStatus::kNotFound) return MakeError(codes::kNotFound, "No such record.");
  if (found != StoreStatus::kOk) return StoreError();
  if (object.ownerId.empty()) {
    // Records from before devices owned them go to the first device that writes them.
    const StoreStatus claimed = store_.ClaimObject(className, id, owner);
    // Losing the claim to another device is not a failure here: the record is read again, and the
    // comparison below decides by the owner it has now.
    if (claimed == StoreStatus::kFailed) return StoreError();
    if (store_.FindObject(className, id, &object) != StoreStatus::kOk)
      return MakeError(codes::kNotFound, "No such record.");
  }
  if (object.ownerId != owner) {
    return MakeError(codes::kNotOwner, "Only the device that created this record may change or delete it.");
  }
  return object;
}

Result<StoredObject> BackendService::CreateObject(const std::string& className, const nlohmann::json& fields,
                                                  const std::string& deviceCredential) {
  if (auto e = CheckClassName(className)) return *e;
  if (auto e = CheckRecord(fields)) return *e;
  auto owner = DeviceOwner(deviceCredential);
  if (!owner.ok()) return owner.error();
  StoredObject object;
  object.id = credentials::NewId();
  object.className = className;
  object.ownerId = owner.value();
  object.createdAtMs = object.updatedAtMs = Now();
  object.fields = fields;
  const StoreStatus inserted = store_.InsertObject(object);
  // Counted after the store call, so whoever sees the new number knows that the call has returned,
  // and before the status is examined, so a failed insert counts too. ClassWrites therefore
  // signals a possible change, not a number of records.
  CountClassWrite(className);
  if (inserted != StoreStatus::kOk) return StoreError();
  return object;
}

Result<StoredObject> BackendService::SaveObject(const std::string& className, const std::string& id,
                                                const nlohmann::json& changes,
                                                const std::string& deviceCredential) {
  if (auto e = CheckClassName(className)) return *e;
  if (auto e = CheckFields(changes)) return *e;
  auto owner = DeviceOwner(deviceCredential);
  if (!owner.ok()) return owner.error();
  std::lock_guard lock(mutex_);
  // As for users: the write is conditional on the fields read, so that no process's save is lost.
  for (int round = 0; round < kMergeRounds; ++round) {
    // Run again in each round, so a record that was deleted or claimed by another device in the
    // meantime is noticed before the next write.
    auto found = WritableObject(className, id, owner.value());
    if (!found.ok()) return found.error();
    StoredObject& object = found.value();
    const nlohmann::json before = object.fields;
    Merge(object.fields, changes);
    object.fieldsText.clear();
    if (auto e = CheckRecord(object.fields)) return *e;
    object.updatedAtMs = std::max(Now(), object.updatedAtMs);
    const StoreStatus written =
        store_.UpdateObjectFieldsIf(className, id, before, object.fields, object.updatedAtMs);
    // Counts each try: a save that lands in the third round adds 3.
    CountClassWrite(className);
    if (written == StoreStatus::kOk) return object;
    if (written != StoreStatus::kNotFound) return StoreError();
  }
  return StoreError();
}

// Reading takes no device credential; ownership matters only for changing and deleting.
Result<StoredObject> BackendService::FetchObject(const std::string& className, const std::string& id) {
  if (auto e = CheckClassName(className)) return *e;
  StoredObject object;
  switch (store_.FindObject(className, id, &object)) {
    case StoreStatus::kOk:
      return object;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No such record.");
    default:
      return StoreError();
  }
}

std::optional<Error> BackendService::DeleteObject(const std::string& className, const std::string& id,
                                                  const std::string& deviceCredential) {
  if (auto e = CheckClassName(className)) return *e;
  auto owner = DeviceOwner(deviceCredential);
  if (!owner.ok()) return owner.error();
  // Held over the ownership check and the delete, so no save through this service comes between
  // them.
  std::lock_guard lock(mutex_);
  if (auto found = WritableObject(className, id, owner.value()); !found.ok()) return found.error();
  const StoreStatus deleted = store_.DeleteObject(className, id);
  CountClassWrite(className);
  switch (deleted) {
    case StoreStatus::kOk:
      return std::nullopt;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No such record.");
    default:
      return StoreError();
  }
}

// Takes the query by value because the limit is adjusted: with maxFindLimit at 100, a missing
// limit or 500 becomes 100, while 20 stays.
Result<FoundObjects> BackendService::Find(ObjectQuery query) {
  if (auto e = CheckClassName(query.className)) return *e;
  if (query.limit && (*query.limit < 0))
    return MakeError(codes::kMalformedRequest, "The limit must not be negative.");
  if (query.skip < 0) return MakeError(codes::kMalformedRequest, "The skip must not be negative.");
  // A reply is capped in records and in bytes; what the bytes leave out comes with the next page.
  if (!query.limit || *query.limit > config_.maxFindLimit) query.limit = config_.maxFindLimit;
  query.maxBytes = config_.maxReplyBytes;
  FoundObjects found;
  bool truncated = false;
  if (store_.FindObjects(query, &found.objects, &truncated) != StoreStatus::kOk) return StoreError();
  // Set only when the store reports that it cut the reply short. With skip 40 and 25 records
  // returned, the next page starts at 65; counting the records actually returned means that none
  // is passed over.
  if (truncated) found.nextSkip = query.skip + static_cast<std::int64_t>(found.objects.size());
  return found;
}

// Only the class name is checked, and neither the page limit nor the byte budget is applied to the
// query.
Result<std::int64_t> BackendService::Count(const ObjectQuery& query) {
  if (auto e = CheckClassName(query.className)) return *e;
  std::int64_t count = 0;
  if (store_.CountObjects(query, &count) != StoreStatus::kOk) return StoreError();
  return count;
}

// Returns a new credential, or an empty string when the one shown is still known and the device
// should go on using it. The installation row is updated in both cases.
Result<std::string> BackendService::RegisterInstallation(const std::string& deviceId,
                                                         const std::string& applicationId,
                                                         const std::string& deviceCredential) {
  const auto bad = [](const std::string& text) {
    return text.empty() || text.size() > kMaxKey * 2 || HasControlChars(text);
  };
  if (bad(deviceId) || bad(applicationId)) {
    return MakeError(codes::kBadField, "The device and application identifiers must be 1 to 128 characters.");
  }
  if (store_.UpsertInstallation(deviceId, applicationId, Now()) != StoreStatus::kOk) return StoreError();
  std::string credential;
  std::string owner;
  // Only kDeviceNotRegistered leads to a new identity. A store failure is returned instead, as a
  // new owner id would cut the device off from the records it already owns.
  if (!deviceCredential.empty()) {
    auto shown = DeviceOwner(deviceCredential);
    if (shown.ok())
      owner = shown.value();
    else if (shown.error().code != codes::kDeviceNotRegistered)
      return shown.error();
  }
  if (owner.empty()) {
    // Ownership follows the credential, never the identifier named: registering as another device gains
    // nothing.
    credential = credentials::NewToken() + credentials::NewToken();
    owner = credentials::NewId() + credentials::NewId();
    // The store receives just the hash, so this call's result is the device's one chance to learn
    // its credential.
    if (store_.InsertDevice(credentials::HashToken(credential), owner, deviceId, Now()) != StoreStatus::kOk) {
      return StoreError();
    }
  }
  return credential;
}

std::optional<Error> BackendService::SendNotification(const std::string& deviceId,
                                                      const nlohmann::json& payload) {
  // Wrapping the payload as a field applies the rules for field values to it: text up to 4096
  // bytes, a number, a boolean or null, but no object or array.
  if (auto e = CheckFields(nlohmann::json{{"payload", payload}})) return e;
  // Kept in the store, so a notification sent through one backend process is fetched through any other.
  std::string owner;
  // Several registrations can name the same deviceId, since one without a known credential adds a
  // new device. The notification is queued for a single owner.
  switch (store_.FindFirstDeviceOwner(deviceId, &owner)) {
    case StoreStatus::kOk:
      break;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No device of that identifier is registered for notifications.");
    default:
      return StoreError();
  }
  if (store_.QueueNotification(owner, payload.dump(), Now(),
                               static_cast<std::int64_t>(config_.maxPendingNotifications)) !=
      StoreStatus::kOk)
    return StoreError();
  return std::nullopt;
}

// The queue is chosen by the credential's owner, so naming a device id is not enough to read its
// notifications.
Result<std::vector<nlohmann::json>> BackendService::TakeNotifications(const std::string& deviceCredential) {
  auto owner = DeviceOwner(deviceCredential);
  if (!owner.ok()) return owner.error();
  std::vector<std::string> payloads;
  if (store_.TakeNotifications(owner.value(), &payloads) != StoreStatus::kOk) return StoreError();
  std::vector<nlohmann::json> taken;
  taken.reserve(payloads.size());
  // With exceptions turned off, a text that does not parse becomes a discarded value instead of
  // throwing and losing the other payloads already fetched.
  for (const std::string& text : payloads) taken.push_back(nlohmann::json::parse(text, nullptr, false));
  return taken;
}

// Counts writes made through this service object only, not those of other processes. A class
// without writes gives 0, and find() is used so that asking does not add an entry.
std::uint64_t BackendService::ClassWrites(const std::string& className) const {
  std::lock_guard lock(writesMutex_);
  const auto it = classWrites_.find(className);
  return it == classWrites_.end() ? 0 : it->second;
}

// Has its own mutex because SaveObject and DeleteObject call it while holding mutex_. Take the two
// in that order only; the reverse could deadlock.
void BackendService::CountClassWrite(const std::string& className) {
  std::lock_guard lock(writesMutex_);
  ++classWrites_[className];
}

bool BackendService::IsPushSender(const std::string& key) const {
  // Without a configured key nobody is a sender; otherwise an empty key would match an empty
  // setting.
  if (config_.pushSenderKey.empty() || key.empty()) return false;
  // Both keys are hashed first, so SameHash compares values of equal length whatever the length of
  // the key presented.
  return credentials::SameHash(credentials::HashToken(config_.pushSenderKey), credentials::HashToken(key));
}

}  // namespace backend
