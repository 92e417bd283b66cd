#include "services/backend/backend_service.h"

#include <algorithm>
#include <chrono>

#include "services/backend/credentials.h"

namespace backend {

namespace {

constexpr std::size_t kMaxUserName = 64;
constexpr std::size_t kMaxPassword = 128;
constexpr std::size_t kMaxEmail = 254;
constexpr std::size_t kMaxKey = 64;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxFields = 128;
constexpr std::size_t kMaxTrackedNames = 100000;

Error MakeError(const char* code, std::string message) {
  return Error{code, std::move(message)};
}

Error StoreError() {
  return MakeError(codes::kInternal, "The backend could not complete the request.");
}

bool HasControlChars(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

void Merge(nlohmann::json& fields, const nlohmann::json& changes) {
  for (const auto& [key, value] : changes.items()) fields[key] = value;
}

}  // namespace

std::string BackendServiceConfig::Validate() const {
  if (passwordOpsLimit < kMinOpsLimit) return "password hashing needs at least 2 passes";
  if (passwordMemLimit < kMinMemLimit) return "password hashing needs at least 19 MiB of memory";
  if (sessionLifetimeMs <= 0) return "session lifetime must be positive";
  if (maxFailedLogins <= 0 || failedLoginWindowMs <= 0) return "failed log-in limits must be positive";
  if (maxFindLimit <= 0) return "find limit must be positive";
  return {};
}

BackendService::BackendService(Store& store, BackendServiceConfig config)
    : store_(store), config_(std::move(config)) {
  if (!config_.nowMs) {
    config_.nowMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  decoyHash_ =
      credentials::HashPassword(credentials::NewToken(), config_.passwordOpsLimit, config_.passwordMemLimit)
          .value_or(std::string());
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

std::optional<Error> BackendService::CheckClassName(const std::string& className) {
  bool ok = !className.empty() && className.size() <= kMaxKey &&
            ((className[0] >= 'A' && className[0] <= 'Z') || (className[0] >= 'a' && className[0] <= 'z'));
  for (char c : className) {
    ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  }
  if (!ok) return MakeError(codes::kBadField, "The class name must be letters, digits or '_', 1 to 64 long.");
  return std::nullopt;
}

std::optional<Error> BackendService::CheckFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return MakeError(codes::kBadField, "The fields must be a JSON object.");
  if (fields.size() > kMaxFields) return MakeError(codes::kBadField, "A record holds at most 128 fields.");
  for (const auto& [key, value] : fields.items()) {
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

Result<Session> BackendService::OpenSession(StoredUser user) {
  // Expired sessions can never be used again; clearing them here keeps the table to the live ones.
  if (store_.PurgeSessions(Now()) != StoreStatus::kOk) return StoreError();
  Session session{credentials::NewToken(), std::move(user)};
  if (store_.InsertSession(credentials::HashToken(session.token), session.user.id,
                           Now() + config_.sessionLifetimeMs) != StoreStatus::kOk) {
    return StoreError();
  }
  return session;
}

Result<Session> BackendService::SignUp(const std::string& userName, const std::string& email,
                                       const std::string& password, const nlohmann::json& fields) {
  if (auto e = CheckUserName(userName)) return *e;
  if (auto e = CheckEmail(email)) return *e;
  if (password.empty() || password.size() > kMaxPassword) {
    return MakeError(codes::kBadPassword, "The password must be 1 to 128 characters.");
  }
  if (auto e = CheckFields(fields)) return *e;
  {
    // Answer a taken name before paying for the hash; the insert below still decides races.
    StoredUser existing;
    const StoreStatus found = store_.FindUserByName(userName, &existing);
    if (found == StoreStatus::kOk)
      return MakeError(codes::kUserNameTaken, "This user name is already taken.");
    if (found != StoreStatus::kNotFound) return StoreError();
  }
  auto hash = credentials::HashPassword(password, config_.passwordOpsLimit, config_.passwordMemLimit);
  if (!hash) return StoreError();
  StoredUser user;
  user.id = credentials::NewId();
  user.userName = userName;
  user.email = email;
  user.passwordHash = std::move(*hash);
  user.createdAtMs = user.updatedAtMs = Now();
  user.fields = fields;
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

bool BackendService::LockedOut(const std::string& userName, std::int64_t now) {
  auto it = failedLogins_.find(userName);
  if (it == failedLogins_.end()) return false;
  auto& times = it->second;
  while (!times.empty() && times.front() <= now - config_.failedLoginWindowMs) times.pop_front();
  if (times.empty()) {
    failedLogins_.erase(it);
    return false;
  }
  return static_cast<int>(times.size()) >= config_.maxFailedLogins;
}

void BackendService::NoteFailure(const std::string& userName, std::int64_t now) {
  // Names tried once and never again would pile up; drop those whose failures are all out of the window.
  if (failedLogins_.size() >= kMaxTrackedNames) {
    std::erase_if(failedLogins_, [&](const auto& entry) {
      return entry.second.empty() || entry.second.back() <= now - config_.failedLoginWindowMs;
    });
  }
  auto& times = failedLogins_[userName];
  times.push_back(now);
  while (static_cast<int>(times.size()) > config_.maxFailedLogins) times.pop_front();
}

Result<Session> BackendService::LogIn(const std::string& userName, const std::string& password) {
  const std::int64_t now = Now();
  {
    std::lock_guard lock(mutex_);
    if (LockedOut(userName, now)) {
      return MakeError(codes::kTooManyAttempts,
                       "Too many failed log-ins. Please try again in a few minutes.");
    }
  }
  StoredUser user;
  const StoreStatus found = store_.FindUserByName(userName, &user);
  if (found != StoreStatus::kOk && found != StoreStatus::kNotFound) return StoreError();
  const bool known = found == StoreStatus::kOk;
  const bool verified =
      credentials::VerifyPassword(known ? user.passwordHash : decoyHash_, password) && known;
  if (!verified) {
    std::lock_guard lock(mutex_);
    NoteFailure(userName, now);
    return MakeError(codes::kWrongIdOrPassword, "The id or the password is not correct.");
  }
  {
    std::lock_guard lock(mutex_);
    failedLogins_.erase(userName);
  }
  return OpenSession(std::move(user));
}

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
  std::lock_guard lock(mutex_);
  StoredUser user;
  const StoreStatus found = store_.FindUserById(userId, &user);
  if (found == StoreStatus::kNotFound) return MakeError(codes::kNotFound, "No such user.");
  if (found != StoreStatus::kOk) return StoreError();
  Merge(user.fields, changes);
  if (auto e = CheckFields(user.fields)) return *e;
  user.updatedAtMs = std::max(Now(), user.updatedAtMs);
  if (store_.UpdateUserFields(userId, user.fields, user.updatedAtMs) != StoreStatus::kOk) return StoreError();
  return user;
}

Result<StoredObject> BackendService::CreateObject(const std::string& className,
                                                  const nlohmann::json& fields) {
  if (auto e = CheckClassName(className)) return *e;
  if (auto e = CheckFields(fields)) return *e;
  StoredObject object;
  object.id = credentials::NewId();
  object.className = className;
  object.createdAtMs = object.updatedAtMs = Now();
  object.fields = fields;
  if (store_.InsertObject(object) != StoreStatus::kOk) return StoreError();
  return object;
}

Result<StoredObject> BackendService::SaveObject(const std::string& className, const std::string& id,
                                                const nlohmann::json& changes) {
  if (auto e = CheckClassName(className)) return *e;
  if (auto e = CheckFields(changes)) return *e;
  std::lock_guard lock(mutex_);
  StoredObject object;
  const StoreStatus found = store_.FindObject(className, id, &object);
  if (found == StoreStatus::kNotFound) return MakeError(codes::kNotFound, "No such record.");
  if (found != StoreStatus::kOk) return StoreError();
  Merge(object.fields, changes);
  if (auto e = CheckFields(object.fields)) return *e;
  object.updatedAtMs = std::max(Now(), object.updatedAtMs);
  switch (store_.UpdateObjectFields(className, id, object.fields, object.updatedAtMs)) {
    case StoreStatus::kOk:
      return object;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No such record.");
    default:
      return StoreError();
  }
}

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

std::optional<Error> BackendService::DeleteObject(const std::string& className, const std::string& id) {
  if (auto e = CheckClassName(className)) return *e;
  switch (store_.DeleteObject(className, id)) {
    case StoreStatus::kOk:
      return std::nullopt;
    case StoreStatus::kNotFound:
      return MakeError(codes::kNotFound, "No such record.");
    default:
      return StoreError();
  }
}

Result<std::vector<StoredObject>> BackendService::Find(ObjectQuery query) {
  if (auto e = CheckClassName(query.className)) return *e;
  if (query.limit && (*query.limit < 0))
    return MakeError(codes::kMalformedRequest, "The limit must not be negative.");
  // An unbounded find is capped so one reply stays a sensible size.
  if (!query.limit || *query.limit > config_.maxFindLimit) query.limit = config_.maxFindLimit;
  std::vector<StoredObject> objects;
  if (store_.FindObjects(query, &objects) != StoreStatus::kOk) return StoreError();
  return objects;
}

Result<std::int64_t> BackendService::Count(const ObjectQuery& query) {
  if (auto e = CheckClassName(query.className)) return *e;
  std::int64_t count = 0;
  if (store_.CountObjects(query, &count) != StoreStatus::kOk) return StoreError();
  return count;
}

Result<std::string> BackendService::RegisterInstallation(const std::string& deviceId,
                                                         const std::string& applicationId) {
  const auto bad = [](const std::string& text) {
    return text.empty() || text.size() > kMaxKey * 2 || HasControlChars(text);
  };
  if (bad(deviceId) || bad(applicationId)) {
    return MakeError(codes::kBadField, "The device and application identifiers must be 1 to 128 characters.");
  }
  if (store_.UpsertInstallation(deviceId, applicationId, Now()) != StoreStatus::kOk) return StoreError();
  std::string token = credentials::NewToken();
  std::lock_guard lock(mutex_);
  // A device registers at every start: what was queued for it meanwhile stays queued.
  pushInstallations_[deviceId].tokenHash = credentials::HashToken(token);
  return token;
}

std::optional<Error> BackendService::SendNotification(const std::string& deviceId,
                                                      const nlohmann::json& payload) {
  if (auto e = CheckFields(nlohmann::json{{"payload", payload}})) return e;
  std::lock_guard lock(mutex_);
  auto it = pushInstallations_.find(deviceId);
  if (it == pushInstallations_.end()) {
    return MakeError(codes::kNotFound, "No device of that identifier is registered for notifications.");
  }
  auto& pending = it->second.pending;
  pending.push_back(payload);
  while (pending.size() > config_.maxPendingNotifications) pending.pop_front();
  return std::nullopt;
}

Result<std::vector<nlohmann::json>> BackendService::TakeNotifications(const std::string& deviceId,
                                                                      const std::string& installationToken) {
  std::lock_guard lock(mutex_);
  auto it = pushInstallations_.find(deviceId);
  if (it == pushInstallations_.end() || installationToken.empty() ||
      !credentials::SameHash(it->second.tokenHash, credentials::HashToken(installationToken))) {
    return MakeError(codes::kNotSignedIn, "The installation token is not valid; register the device again.");
  }
  std::vector<nlohmann::json> taken(it->second.pending.begin(), it->second.pending.end());
  it->second.pending.clear();
  return taken;
}

bool BackendService::IsPushSender(const std::string& key) const {
  if (config_.pushSenderKey.empty() || key.empty()) return false;
  return credentials::SameHash(credentials::HashToken(config_.pushSenderKey), credentials::HashToken(key));
}

}  // namespace backend
