/*
 * Keeps users, sessions, objects, devices, notifications and attempt counts in PostgreSQL over a
 * fixed pool of libpq connections. A store method borrows a Lease, builds its SQL with Params,
 * runs it through Connection and turns the PgResult into a StoreStatus; the connection goes back
 * when the Lease ends. Writes that must stand or fall together run in Lease::InTransaction. An
 * object is held twice, as JSON text in objects and as typed rows in object_fields that key
 * queries read, so both are written in one transaction. A failure may also set a per-thread flag,
 * which LastFailureUnavailable reads.
 */
#include "services/backend/postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "services/backend/credentials.h"
#include "services/backend/sqlite_store.h"
#include "services/backend/store_factory.h"

namespace backend {

namespace {

// The SQLite store's tables. Text keys compare byte by byte ("C"), as SQLite's do, so that ties in an order
// and the case folding of e-mail addresses (ASCII only) come out the same on both stores.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id TEXT COLLATE "C" PRIMARY KEY,
  user_name TEXT COLLATE "C" NOT NULL UNIQUE,
  email TEXT COLLATE "C" NOT NULL,
  password_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  fields TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS users_email_nocase ON users (lower(email));
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT COLLATE "C" PRIMARY KEY,
  user_id TEXT COLLATE "C" NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS objects (
  id TEXT COLLATE "C" PRIMARY KEY,
  class TEXT COLLATE "C" NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  fields TEXT NOT NULL,
  owner TEXT COLLATE "C" NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS objects_by_class ON objects(class, created_at, id);
CREATE INDEX IF NOT EXISTS objects_by_owner ON objects(owner);
CREATE TABLE IF NOT EXISTS object_fields (
  object_id TEXT COLLATE "C" NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
  class TEXT COLLATE "C" NOT NULL,
  key TEXT COLLATE "C" NOT NULL,
  kind INTEGER NOT NULL,
  num DOUBLE PRECISION,
  text TEXT COLLATE "C",
  PRIMARY KEY (object_id, key)
);
CREATE INDEX IF NOT EXISTS object_fields_by_text ON object_fields(class, key, text);
CREATE INDEX IF NOT EXISTS object_fields_by_number ON object_fields(class, key, num DESC);
CREATE TABLE IF NOT EXISTS installations (
  device_id TEXT COLLATE "C" PRIMARY KEY,
  application_id TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
  credential_hash TEXT COLLATE "C" PRIMARY KEY,
  owner_id TEXT COLLATE "C" NOT NULL UNIQUE,
  device_id TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS devices_by_device ON devices(device_id, created_at);
CREATE TABLE IF NOT EXISTS notifications (
  seq BIGSERIAL PRIMARY KEY,
  owner_id TEXT COLLATE "C" NOT NULL,
  payload TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS notifications_by_owner ON notifications(owner_id, seq);
CREATE TABLE IF NOT EXISTS attempts (
  seq BIGSERIAL PRIMARY KEY,
  attempt_id TEXT COLLATE "C" NOT NULL,
  key TEXT COLLATE "C" NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS attempts_by_key ON attempts(key, at);
CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts(at);
CREATE INDEX IF NOT EXISTS attempts_by_id ON attempts(attempt_id);
)sql";

// Processes that start together would race on CREATE ... IF NOT EXISTS; one at a time takes this lock.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7305104612)";

// Set by every call on its own thread: whether its failure was the database being out of reach.
thread_local bool t_unavailable = false;

// These numbers are stored in object_fields.kind, and WhereCondition writes 0 and 3 straight into
// its SQL, so existing rows lose their meaning if the values change.
enum FieldKind { kNull = 0, kBool = 1, kNumber = 2, kText = 3, kOther = 4 };

// Booleans get a kind of their own although they share the num column with numbers, so a query for
// true does not match a stored 1. Arrays and objects are kOther, which is neither indexed nor
// matched.
FieldKind KindOf(const nlohmann::json& v) {
  if (v.is_null()) return kNull;
  if (v.is_boolean()) return kBool;
  if (v.is_number()) return kNumber;
  if (v.is_string()) return kText;
  return kOther;
}

// Call this only for kBool and kNumber; on a string or null the json library's get throws.
double NumberOf(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  return v.get<double>();
}

// A statement's parameters, numbered in the order they are added; Add returns the placeholder.
class Params {
 public:
  // The placeholder names the position its value has just taken: the third value added yields
  // "$3". Statements call Add several times within one expression, where C++ leaves the order of
  // the calls open; that does no harm because each placeholder carries its own number.
  std::string Add(std::string value) {
    values_.emplace_back(std::move(value));
    return "$" + std::to_string(values_.size());
  }
  std::string Add(std::int64_t value) { return Add(std::to_string(value)); }
  // Seventeen significant digits bring a double back to exactly the same value, so equality on num
  // works. For example, 0.1 is sent as 0.10000000000000001, which reads back as the same double.
  std::string AddDouble(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return Add(std::string(text));
  }
  // A null takes a position like any other value, so the numbering stays in step with the values.
  std::string AddNull() {
    values_.emplace_back(std::nullopt);
    return "$" + std::to_string(values_.size());
  }
  // The pointers refer to strings held by this object, so they are good only while it lives and
  // nothing more is added. A null pointer is how libpq is told of an SQL NULL.
  std::vector<const char*> Pointers() const {
    std::vector<const char*> p;
    for (const auto& v : values_) p.push_back(v ? v->c_str() : nullptr);
    return p;
  }
  int size() const { return static_cast<int>(values_.size()); }

 private:
  std::vector<std::optional<std::string>> values_;
};

// A result freed with the object.
class PgResult {
 public:
  explicit PgResult(PGresult* r = nullptr) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(PgResult&& other) noexcept : r_(std::exchange(other.r_, nullptr)) {}
  // Swapping leaves the old result in `other`, whose destructor frees it, so neither result is
  // leaked or freed twice.
  PgResult& operator=(PgResult&& other) noexcept {
    std::swap(r_, other.r_);
    return *this;
  }
  // A missing result, which libpq returns when it is out of memory or could not send the command,
  // counts as a fatal error. Check this and the row count before Text, Int or Length, which use
  // the result without looking.
  bool ok() const {
    const ExecStatusType s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int rows() const { return r_ ? PQntuples(r_) : 0; }
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
  }
  // Results are asked for as text, so integers arrive as decimal digits. An SQL NULL would read as
  // 0, which is why the callers pass only columns declared NOT NULL or a COUNT.
  std::int64_t Int(int row, int col) const { return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }
  std::size_t Length(int row, int col) const { return static_cast<std::size_t>(PQgetlength(r_, row, col)); }
  // Rows a command changed.
  std::int64_t Changed() const { return r_ ? std::strtoll(PQcmdTuples(r_), nullptr, 10) : 0; }
  // The five-character SQLSTATE code, stable across server languages, unlike the message text.
  std::string State() const {
    const char* s = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
  }
  std::string Constraint() const {
    const char* s = r_ ? PQresultErrorField(r_, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    return s ? s : "";
  }

 private:
  PGresult* r_;
};

StoreStatus Failed() {
  return StoreStatus::kFailed;
}

}  // namespace

// One connection of the pool.
class PostgresStore::Connection {
 public:
  explicit Connection(const std::string& url) {
    // The URL's own connect_timeout, if any, wins over this default: the keyword list is read in order.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"5", url.c_str(), nullptr};
    // The last argument, 1, lets "dbname" hold a whole connection URL, which libpq expands into
    // its separate settings.
    conn_ = PQconnectdbParams(keys, values, 1);
    // Server notices (a restart's "terminating connection") would go to stderr; the failure itself is
    // reported.
    if (conn_)
      PQsetNoticeProcessor(
          conn_, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  // Reconnects a connection that broke; false while the database stays out of reach.
  bool EnsureConnected() {
    // Reading what the server sent while the connection sat idle notices one that a restart closed, so the
    // reconnect happens here rather than failing the caller's statement.
    if (Healthy()) PQconsumeInput(conn_);
    if (Healthy()) return true;
    // This blocks while libpq closes the connection and opens a new one with the same settings.
    // Session state from before is gone, so nothing may rely on settings kept between leases.
    PQreset(conn_);
    return Healthy();
  }
  std::string Error() const {
    std::string e = conn_ ? PQerrorMessage(conn_) : "out of memory";
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
    // The message is libpq's latest for this connection, without its trailing line break so that
    // it can end a longer text.
    return e;
  }

  PgResult Exec(const std::string& sql, const Params& params = Params()) {
    // `values` points into `params`, which the caller keeps alive until the call returns.
    const auto values = params.Pointers();
    // No parameter types are passed, so the server infers each from where its placeholder stands;
    // casts such as "::bigint" in the statements name the type outright. The final 0 asks for
    // results as text, which PgResult::Int parses.
    PgResult r(PQexecParams(conn_, sql.c_str(), params.size(), nullptr, values.data(), nullptr, nullptr, 0));
    if (!r.ok()) NoteFailure(r);
    return r;
  }
  // A command without parameters (transaction control, schema).
  bool Run(const char* sql) {
    // PQexec accepts several statements in one string, as kSchema needs; PQexecParams, used by
    // Exec, takes only one.
    PgResult r(PQexec(conn_, sql));
    if (!r.ok()) NoteFailure(r);
    return r.ok();
  }

 private:
  // Separates "the database is out of reach" from "the statement was refused". A unique violation,
  // 23505, on a live connection leaves the flag as it was, while 57P01 sets it even if the
  // connection still looks healthy.
  void NoteFailure(const PgResult& r) {
    const std::string state = r.State();
    // Class 08 is a connection failure; 57P0x the server shutting down or not yet accepting.
    if (!Healthy() || state.rfind("08", 0) == 0 || state.rfind("57P0", 0) == 0) t_unavailable = true;
  }

  PGconn* conn_ = nullptr;
};

// A borrowed connection, given back when the lease ends. Not `ok` when the database cannot be reached.
class PostgresStore::Lease {
 public:
  // The flag is cleared here, at the start of each borrowing, so an outage seen by an earlier call
  // on this thread is not blamed for a later failure. A failed reconnect sets it at once, before
  // any statement runs.
  Lease(PostgresStore* store, Connection* connection) : store_(store), c_(connection) {
    t_unavailable = false;
    if (c_ && !c_->EnsureConnected()) t_unavailable = true;
  }
  ~Lease() {
    if (c_) store_->GiveBack(c_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  // Says whether statements can be run now. Methods that use InTransaction leave this check to it;
  // the others make it themselves before their first Exec.
  bool ok() const { return c_ && c_->Healthy(); }
  Connection* operator->() const { return c_; }

  // Runs `body` inside a transaction: committed when it answers kOk, rolled back otherwise.
  template <typename Body>
  StoreStatus InTransaction(Body&& body) {
    // When BEGIN fails the body never runs, so it may assume that a transaction is open.
    if (!ok() || !c_->Run("BEGIN")) return Failed();
    const StoreStatus status = body();
    if (status == StoreStatus::kOk) {
      // The answer is kOk only once the server has confirmed the commit. A connection lost at this
      // point gives kFailed even though the server may already have stored the changes.
      if (c_->Run("COMMIT")) return StoreStatus::kOk;
      return Failed();
    }
    // Every other answer, kNotFound and kLimitReached included, undoes what the body wrote. The
    // rollback is also what makes the connection usable again after a failed statement, since
    // PostgreSQL refuses further statements in an aborted transaction. Its own result does not
    // replace the body's answer.
    c_->Run("ROLLBACK");
    return status;
  }

 private:
  PostgresStore* store_;
  Connection* c_;
};

// Opens all connections up front, then creates whatever tables and indexes are absent. Any failure
// leaves the reason in openError_ and returns before open_ is set; nothing is thrown for it.
PostgresStore::PostgresStore(const std::string& url, int connections) {
  // Borrow waits until a connection is idle, so with none at all it would wait for ever.
  connections = std::max(connections, 1);
  for (int i = 0; i < connections; ++i) {
    all_.push_back(std::make_unique<Connection>(url));
    Connection* c = all_.back().get();
    idle_.push_back(c);
    if (!c->Healthy()) {
      openError_ = "cannot connect to " + MaskStoreUrl(url) + ": " + c->Error();
      return;
    }
  }
  Lease lease = Borrow();
  // The advisory lock lasts until the transaction ends, so it has to come after BEGIN and before
  // kSchema; a process that waited for it then finds the tables in place. SET LOCAL holds for this
  // transaction only and silences the notices for tables that exist already.
  const bool ok = lease->Run("BEGIN") && lease->Run("SET LOCAL client_min_messages = warning") &&
                  lease->Run(kSchemaLock) && lease->Run(kSchema) && lease->Run("COMMIT");
  if (!ok) {
    // The error is read before ROLLBACK, because libpq keeps only the latest command's message.
    openError_ = "cannot set up the tables in " + MaskStoreUrl(url) + ": " + lease->Error();
    lease->Run("ROLLBACK");
    return;
  }
  open_ = true;
}

PostgresStore::~PostgresStore() = default;

// Waits without a time limit for an idle connection. A thread must therefore not borrow again
// while it holds a lease: with a pool of one it would wait for itself.
PostgresStore::Lease PostgresStore::Borrow() {
  std::unique_lock lock(mutex_);
  returned_.wait(lock, [this] { return !idle_.empty(); });
  Connection* c = idle_.back();
  idle_.pop_back();
  // The Lease constructor may reconnect, which can take seconds, so the pool is unlocked first and
  // other threads can go on borrowing and returning. The connection is already out of idle_, so no
  // other thread can get it.
  lock.unlock();
  return Lease(this, c);
}

void PostgresStore::GiveBack(Connection* connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(connection);
  }
  // One connection came back, so waking one waiter is enough; it is woken after the lock is
  // released and need not wait for the mutex.
  returned_.notify_one();
}

// Speaks of the last store call made on the calling thread, so ask before that thread makes
// another call; the next lease clears the flag.
bool PostgresStore::LastFailureUnavailable() const {
  return t_unavailable;
}

namespace {

// ReadUser reads these columns by position, so a change in their order has to be made in both
// places. The trailing space lets the FROM clause follow directly.
constexpr const char* kUserColumns =
    "SELECT id, user_name, email, password_hash, created_at, updated_at, fields ";
// Columns are read by position in ReadObject, and Collect takes the size of the fields from column
// 4. The statement that follows has to name the objects table `o`.
constexpr const char* kObjectColumns = "SELECT o.id, o.class, o.created_at, o.updated_at, o.fields, o.owner ";

// Reads row 0, so the caller first makes sure that a row came back. False means that the stored
// fields could not be read, which callers report as kFailed.
bool ReadUser(const PgResult& r, StoredUser* out) {
  out->id = r.Text(0, 0);
  out->userName = r.Text(0, 1);
  out->email = r.Text(0, 2);
  out->passwordHash = r.Text(0, 3);
  out->createdAtMs = r.Int(0, 4);
  out->updatedAtMs = r.Int(0, 5);
  return ReadFields(r.Text(0, 6), true, &out->fields, &out->fieldsText);
}

// A list read (`parse` false) keeps the fields as their stored text only.
bool ReadObject(const PgResult& r, int row, StoredObject* out, bool parse = true) {
  out->id = r.Text(row, 0);
  out->className = r.Text(row, 1);
  out->createdAtMs = r.Int(row, 2);
  out->updatedAtMs = r.Int(row, 3);
  out->ownerId = r.Text(row, 5);
  return ReadFields(r.Text(row, 4), parse, &out->fields, &out->fieldsText);
}

}  // namespace

// Answers which of the two unique values is taken. The name is checked by a query and again by its
// unique constraint, the address only by the unique index on lower(email), so addresses that
// differ just in ASCII case clash.
StoreStatus PostgresStore::InsertUser(const StoredUser& user) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  // The name is looked at first, as on SQLite, so that a request clashing on both gets the same answer.
  {
    Params p;
    const std::string sql = "SELECT 1 FROM users WHERE user_name = " + p.Add(user.userName);
    PgResult r = c->Exec(sql, p);
    if (!r.ok()) return Failed();
    if (r.rows() > 0) return StoreStatus::kUserNameTaken;
  }
  Params p;
  std::string sql =
      "INSERT INTO users (id, user_name, email, password_hash, created_at, updated_at, fields) "
      "VALUES (" +
      p.Add(user.id) + ", " + p.Add(user.userName) + ", " + p.Add(user.email) + ", " +
      p.Add(user.passwordHash) + ", " + p.Add(user.createdAtMs) + ", " + p.Add(user.updatedAtMs) + ", " +
      p.Add(user.fields.dump()) + ")";
  PgResult r = c->Exec(sql, p);
  if (r.ok()) return StoreStatus::kOk;
  // Another process may have taken the name or address since the look: the index says which.
  if (r.State() == "23505") {
    // "users_user_name_key" is the name PostgreSQL gives the UNIQUE constraint on users.user_name
    // by itself, and the other is the index in kSchema. Renaming the table, column or index
    // without these strings would turn a clash into kFailed. A duplicate id matches neither and
    // gives kFailed.
    if (r.Constraint() == "users_user_name_key") return StoreStatus::kUserNameTaken;
    if (r.Constraint() == "users_email_nocase") return StoreStatus::kEmailTaken;
  }
  return Failed();
}

StoreStatus PostgresStore::FindUserByName(const std::string& userName, StoredUser* out) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  PgResult r = c->Exec(std::string(kUserColumns) + "FROM users WHERE user_name = " + p.Add(userName), p);
  if (!r.ok()) return Failed();
  if (r.rows() == 0) return StoreStatus::kNotFound;
  return ReadUser(r, out) ? StoreStatus::kOk : Failed();
}

StoreStatus PostgresStore::FindUserById(const std::string& id, StoredUser* out) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  PgResult r = c->Exec(std::string(kUserColumns) + "FROM users WHERE id = " + p.Add(id), p);
  if (!r.ok()) return Failed();
  if (r.rows() == 0) return StoreStatus::kNotFound;
  return ReadUser(r, out) ? StoreStatus::kOk : Failed();
}

StoreStatus PostgresStore::UpdateUserFields(const std::string& id, const nlohmann::json& fields,
                                            std::int64_t updatedAtMs) {
  return UpdateUser(id, nullptr, fields, updatedAtMs);
}

StoreStatus PostgresStore::UpdateUserFieldsIf(const std::string& id, const nlohmann::json& expected,
                                              const nlohmann::json& fields, std::int64_t updatedAtMs) {
  return UpdateUser(id, &expected, fields, updatedAtMs);
}

// Shared by the plain and the conditional update; a null `expected` means no condition. The
// comparison and the write are one statement, so no other writer can slip in between them.
StoreStatus PostgresStore::UpdateUser(const std::string& id, const nlohmann::json* expected,
                                      const nlohmann::json& fields, std::int64_t updatedAtMs) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  std::string sql = "UPDATE users SET fields = " + p.Add(fields.dump()) +
                    ", updated_at = " + p.Add(updatedAtMs) + " WHERE id = " + p.Add(id);
  // The stored text is compared as a whole with the dump of `expected`. This works because every
  // write in this store saves fields with dump() too, so equal values give equal text; changing
  // the format on one side only would make every comparison miss.
  if (expected) sql += " AND fields = " + p.Add(expected->dump());
  PgResult r = c->Exec(sql, p);
  if (!r.ok()) return Failed();
  // PostgreSQL counts matched rows, so saving the same fields again still counts 1. Zero means
  // either that the id does not exist or that the fields differ from `expected`; the two are not
  // told apart.
  return r.Changed() == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

StoreStatus PostgresStore::InsertSession(const std::string& tokenHash, const std::string& userId,
                                         std::int64_t expiresAtMs) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  const std::string sql = "INSERT INTO sessions (token_hash, user_id, expires_at) VALUES (" +
                          p.Add(tokenHash) + ", " + p.Add(userId) + ", " + p.Add(expiresAtMs) + ")";
  // An unknown user breaks the foreign key and a repeated token hash the primary key; both come
  // back as kFailed.
  return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
}

StoreStatus PostgresStore::FindSessionUser(const std::string& tokenHash, std::int64_t nowMs,
                                           std::string* userId) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // An expired session is treated as absent even before it is purged. With expires_at 1000 the
  // session is found at 999 and no longer at 1000, the same moment from which PurgeSessions
  // deletes it.
  const std::string sql = "SELECT user_id FROM sessions WHERE token_hash = " + p.Add(tokenHash) +
                          " AND expires_at > " + p.Add(nowMs);
  PgResult r = c->Exec(sql, p);
  if (!r.ok()) return Failed();
  if (r.rows() == 0) return StoreStatus::kNotFound;
  *userId = r.Text(0, 0);
  return StoreStatus::kOk;
}

StoreStatus PostgresStore::DeleteSession(const std::string& tokenHash) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  PgResult r = c->Exec("DELETE FROM sessions WHERE token_hash = " + p.Add(tokenHash), p);
  if (!r.ok()) return Failed();
  return r.Changed() == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

StoreStatus PostgresStore::PurgeSessions(std::int64_t nowMs) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  return c->Exec("DELETE FROM sessions WHERE expires_at <= " + p.Add(nowMs), p).ok() ? StoreStatus::kOk
                                                                                     : Failed();
}

StoreStatus PostgresStore::UpsertInstallation(const std::string& deviceId, const std::string& applicationId,
                                              std::int64_t nowMs) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // Keeps one row per device: a second call for the same device overwrites the application id and
  // time in a single statement, so two calls at once cannot fail on the primary key.
  const std::string sql = "INSERT INTO installations (device_id, application_id, updated_at) VALUES (" +
                          p.Add(deviceId) + ", " + p.Add(applicationId) + ", " + p.Add(nowMs) +
                          ") ON CONFLICT (device_id) DO UPDATE SET application_id = excluded.application_id, "
                          "updated_at = excluded.updated_at";
  return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
}

namespace {

// Rewrites the index rows of one object in one statement each; the caller holds a transaction.
template <typename Conn>
StoreStatus WriteFieldIndex(Conn& c, const std::string& className, const std::string& id,
                            const nlohmann::json& fields) {
  {
    Params p;
    // Clearing all old rows first drops keys that the new fields no longer have and avoids clashes
    // with the primary key on object and key.
    if (!c->Exec("DELETE FROM object_fields WHERE object_id = " + p.Add(id), p).ok()) return Failed();
  }
  Params p;
  std::string sql = "INSERT INTO object_fields (object_id, class, key, kind, num, text) VALUES ";
  // The id and class are sent once and their placeholders repeated in every row. Two indexed
  // fields thus need 2 + 2 * 4 = 10 parameters.
  const std::string idParam = p.Add(id);
  const std::string classParam = p.Add(className);
  bool any = false;
  for (const auto& [key, value] : fields.items()) {
    const FieldKind kind = KindOf(value);
    // Arrays and nested objects get no index row; they remain in the object's JSON text, but a
    // query cannot match or order by them.
    if (kind == kOther) continue;
    sql += any ? ", (" : "(";
    any = true;
    sql += idParam + ", " + classParam + ", " + p.Add(key) + ", " + p.Add(static_cast<std::int64_t>(kind)) +
           "::integer, ";
    // Either num or text is filled according to the kind, and for a JSON null neither is. With
    // {"a": true, "b": "x"} the row for a holds kind 1 and num 1, the row for b kind 3 and text x.
    sql += (kind == kBool || kind == kNumber) ? p.AddDouble(NumberOf(value)) : p.AddNull();
    sql += "::double precision, ";
    sql += kind == kText ? p.Add(value.template get<std::string>()) : p.AddNull();
    sql += "::text)";
  }
  // With no indexable field the statement would end after VALUES, which is a syntax error. The
  // deletion above was then all there was to do.
  if (!any) return StoreStatus::kOk;
  return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
}

}  // namespace

StoreStatus PostgresStore::InsertObject(const StoredObject& object) {
  Lease c = Borrow();
  return c.InTransaction([&] {
    Params p;
    const std::string sql =
        "INSERT INTO objects (id, class, created_at, updated_at, fields, owner) VALUES (" + p.Add(object.id) +
        ", " + p.Add(object.className) + ", " + p.Add(object.createdAtMs) + ", " + p.Add(object.updatedAtMs) +
        ", " + p.Add(object.fields.dump()) + ", " + p.Add(object.ownerId) + ")";
    // The object has to go in first, because its index rows refer to it through a foreign key. If
    // the index cannot be written, the rollback removes the object as well.
    if (!c->Exec(sql, p).ok()) return Failed();
    return WriteFieldIndex(c, object.className, object.id, object.fields);
  });
}

StoreStatus PostgresStore::UpdateObjectFields(const std::string& className, const std::string& id,
                                              const nlohmann::json& fields, std::int64_t updatedAtMs) {
  return UpdateObject(className, id, nullptr, fields, updatedAtMs);
}

StoreStatus PostgresStore::UpdateObjectFieldsIf(const std::string& className, const std::string& id,
                                                const nlohmann::json& expected, const nlohmann::json& fields,
                                                std::int64_t updatedAtMs) {
  return UpdateObject(className, id, &expected, fields, updatedAtMs);
}

// Changes the JSON text and rebuilds the index rows as one unit. As with users, a null `expected`
// means no condition.
StoreStatus PostgresStore::UpdateObject(const std::string& className, const std::string& id,
                                        const nlohmann::json* expected, const nlohmann::json& fields,
                                        std::int64_t updatedAtMs) {
  Lease c = Borrow();
  return c.InTransaction([&] {
    Params p;
    std::string sql = "UPDATE objects SET fields = " + p.Add(fields.dump()) +
                      ", updated_at = " + p.Add(updatedAtMs) + " WHERE class = " + p.Add(className) +
                      " AND id = " + p.Add(id);
    if (expected) sql += " AND fields = " + p.Add(expected->dump());
    PgResult r = c->Exec(sql, p);
    if (!r.ok()) return Failed();
    // Leaving here keeps the index untouched when the object is absent, of another class, or no
    // longer has the expected fields. When it does match, the UPDATE holds the row's lock until
    // commit, so a second writer cannot mix its index rows with these.
    if (r.Changed() != 1) return StoreStatus::kNotFound;
    return WriteFieldIndex(c, className, id, fields);
  });
}

StoreStatus PostgresStore::FindObject(const std::string& className, const std::string& id,
                                      StoredObject* out) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // Both class and id have to match; an id that exists under another class gives kNotFound.
  const std::string sql = std::string(kObjectColumns) + "FROM objects o WHERE o.class = " + p.Add(className) +
                          " AND o.id = " + p.Add(id);
  PgResult r = c->Exec(sql, p);
  if (!r.ok()) return Failed();
  if (r.rows() == 0) return StoreStatus::kNotFound;
  return ReadObject(r, 0, out) ? StoreStatus::kOk : Failed();
}

StoreStatus PostgresStore::DeleteObject(const std::string& className, const std::string& id) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // The index rows go with the object through ON DELETE CASCADE, so this single statement needs no
  // explicit transaction.
  PgResult r = c->Exec("DELETE FROM objects WHERE class = " + p.Add(className) + " AND id = " + p.Add(id), p);
  if (!r.ok()) return Failed();
  return r.Changed() == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

namespace {

// The condition on the `w` index rows for a query's equality, with its values added to `p`; empty when the
// query has none.
std::string WhereCondition(const ObjectQuery& q, Params& p) {
  if (!q.whereKey) return "";
  std::string cond = " AND w.key = " + p.Add(*q.whereKey);
  switch (KindOf(q.whereValue)) {
    case kText:
      // The kind is tested as well as the value, and the 3 here is kText.
      return cond + " AND w.kind = 3 AND w.text = " + p.Add(q.whereValue.get<std::string>());
    case kBool:
    case kNumber:
      // The kind keeps booleans and numbers apart: a query for true asks for kind 1 and num 1, a
      // query for the number 1 for kind 2 and num 1.
      return cond + " AND w.kind = " + p.Add(static_cast<std::int64_t>(KindOf(q.whereValue))) +
             "::integer AND w.num = " + p.AddDouble(NumberOf(q.whereValue)) + "::double precision";
    case kNull:
      // Matches a field stored as JSON null. An object without the key has no index row for it, so
      // it does not match.
      return cond + " AND w.kind = 0";
    default:
      // Arrays and objects have no index rows to compare with, so such a query is valid but finds
      // nothing.
      return cond + " AND FALSE";
  }
}

// " LIMIT n OFFSET m"; a negative limit is none.
std::string Page(std::int64_t limit, std::int64_t skip, Params& p) {
  // LIMIT NULL means no limit in PostgreSQL, so the statement keeps one shape either way. The skip
  // has to be zero or more, as a negative OFFSET is an error.
  return " LIMIT " + (limit < 0 ? p.AddNull() : p.Add(limit)) + "::bigint OFFSET " + p.Add(skip) + "::bigint";
}

// One budget is passed through both scans of FindObjects, so `used` carries over from the first to
// the second. A maxBytes of 0 means no bound.
struct Budget {
  std::size_t maxBytes;
  std::size_t used;
  bool truncated;
};

// Appends rows until the next one would exceed the byte budget. On failure the rows already
// appended stay in `out`.
StoreStatus Collect(const PgResult& r, std::vector<StoredObject>* out, Budget& budget) {
  for (int row = 0; row < r.rows(); ++row) {
    // The encoded record is its fields and a fixed frame of identifiers and times, as on SQLite.
    const std::size_t size = r.Length(row, 4) + SqliteStore::kRecordFrameBytes;
    // The first record is taken whatever its size, so a caller that reads page by page always
    // moves forward. With maxBytes 1000 and sizes 600 and 500, the first is kept, 600 + 500 = 1100
    // is too much, and the result is marked truncated.
    if (budget.maxBytes > 0 && !out->empty() && budget.used + size > budget.maxBytes) {
      budget.truncated = true;
      return StoreStatus::kOk;
    }
    budget.used += size;
    StoredObject object;
    if (!ReadObject(r, row, &object, false)) return Failed();
    out->push_back(std::move(object));
  }
  return StoreStatus::kOk;
}

}  // namespace

// Picks one of four statements, by whether the query has a condition and an order, so that each
// can start from a fitting index. Only the order without a condition may need a second statement
// for the records that have no number under the order key.
StoreStatus PostgresStore::FindObjects(const ObjectQuery& query, std::vector<StoredObject>* out,
                                       bool* truncated) {
  out->clear();
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Budget budget{query.maxBytes, 0, false};
  // From here on a negative limit means none, whether the query left it out or gave a negative
  // one.
  const std::int64_t limit = query.limit ? *query.limit : -1;
  const std::int64_t skip = std::max<std::int64_t>(query.skip, 0);
  {
    Params p;
    std::string sql = kObjectColumns;
    if (!query.whereKey && !query.orderKey) {
      sql += "FROM objects o WHERE o.class = " + p.Add(query.className) + " ORDER BY o.created_at, o.id";
    } else if (!query.whereKey) {
      // Starts from the index rows, so it yields only objects that have a number or boolean under
      // the order key, highest first and ties by id. Booleans take part as 1 and 0.
      sql += "FROM object_fields s JOIN objects o ON o.id = s.object_id WHERE s.class = " +
             p.Add(query.className) + " AND s.key = " + p.Add(*query.orderKey) +
             " AND s.num IS NOT NULL ORDER BY s.num DESC, s.object_id";
    } else if (!query.orderKey) {
      sql += "FROM object_fields w JOIN objects o ON o.id = w.object_id WHERE w.class = " +
             p.Add(query.className) + WhereCondition(query, p) + " ORDER BY o.created_at, o.id";
    } else {
      // The LEFT JOIN keeps matching objects that have no row for the order key. False sorts
      // before true, so "s.num IS NULL" puts those with a number first and the rest after them, by
      // id.
      sql +=
          "FROM object_fields w JOIN objects o ON o.id = w.object_id "
          "LEFT JOIN object_fields s ON s.object_id = o.id AND s.key = " +
          p.Add(*query.orderKey) + " WHERE w.class = " + p.Add(query.className) + WhereCondition(query, p) +
          " ORDER BY s.num IS NULL, s.num DESC, o.id";
    }
    sql += Page(limit, skip, p);
    PgResult r = c->Exec(sql, p);
    if (!r.ok() || Collect(r, out, budget) != StoreStatus::kOk) return Failed();
  }
  // The ordered scan without a condition walks the number index only; records lacking a number follow.
  const auto got = static_cast<std::int64_t>(out->size());
  // The second scan is needed only if the page still has room: not after the byte budget ran out,
  // and not when the limit is already reached.
  if (query.orderKey && !query.whereKey && !budget.truncated && (limit < 0 || got < limit)) {
    std::int64_t numbered = 0;
    // Part of the skip may have been spent on numbered records, so their total is needed to know
    // how much is left. Without a skip the offset below is 0 anyway and the count is saved.
    if (skip > 0) {
      Params p;
      PgResult r = c->Exec("SELECT COUNT(*) FROM object_fields s WHERE s.class = " + p.Add(query.className) +
                               " AND s.key = " + p.Add(*query.orderKey) + " AND s.num IS NOT NULL",
                           p);
      if (!r.ok() || r.rows() != 1) return Failed();
      numbered = r.Int(0, 0);
    }
    Params p;
    // NOT EXISTS picks the objects that the first scan left out: those without the key and those
    // whose value there is text or null.
    std::string sql = std::string(kObjectColumns) +
                      "FROM objects o WHERE o.class = " + p.Add(query.className) +
                      " AND NOT EXISTS (SELECT 1 FROM object_fields s WHERE s.object_id = o.id AND s.key = " +
                      p.Add(*query.orderKey) + " AND s.num IS NOT NULL) ORDER BY o.created_at, o.id";
    // With 8 numbered records, skip 5 and limit 10, the first scan gives 3, so this one takes up
    // to 7 from offset 0. With skip 12 the first gives none, and this one starts at 12 - 8 = 4.
    sql += Page(limit < 0 ? -1 : limit - got, std::max<std::int64_t>(skip - numbered, 0), p);
    PgResult r = c->Exec(sql, p);
    if (!r.ok() || Collect(r, out, budget) != StoreStatus::kOk) return Failed();
  }
  if (truncated) *truncated = budget.truncated;
  return StoreStatus::kOk;
}

StoreStatus PostgresStore::CountObjects(const ObjectQuery& query, std::int64_t* count) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // The primary key on object and key allows one index row per object for the key asked about, so
  // counting index rows counts objects. Order, limit and skip play no part.
  const std::string sql =
      query.whereKey ? "SELECT COUNT(*) FROM object_fields w WHERE w.class = " + p.Add(query.className) +
                           WhereCondition(query, p)
                     : "SELECT COUNT(*) FROM objects o WHERE o.class = " + p.Add(query.className);
  PgResult r = c->Exec(sql, p);
  if (!r.ok() || r.rows() != 1) return Failed();
  *count = r.Int(0, 0);
  return StoreStatus::kOk;
}

// Sets the new password hash and ends the user's other sessions in one transaction, so the
// password is never changed while the old sessions live on.
StoreStatus PostgresStore::ReplacePassword(const std::string& userId, const std::string& passwordHash,
                                           std::int64_t updatedAtMs, const std::string& keptTokenHash) {
  Lease c = Borrow();
  return c.InTransaction([&] {
    {
      Params p;
      PgResult r = c->Exec("UPDATE users SET password_hash = " + p.Add(passwordHash) +
                               ", updated_at = " + p.Add(updatedAtMs) + " WHERE id = " + p.Add(userId),
                           p);
      if (!r.ok()) return Failed();
      // An unknown user stops here, before any session is touched.
      if (r.Changed() != 1) return StoreStatus::kNotFound;
    }
    Params p;
    // Only the session whose hash is `keptTokenHash` survives. A hash that belongs to none of the
    // user's sessions removes them all.
    const std::string sql = "DELETE FROM sessions WHERE user_id = " + p.Add(userId) + " AND token_hash <> " +
                            p.Add(keptTokenHash);
    return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
  });
}

StoreStatus PostgresStore::InsertDevice(const std::string& credentialHash, const std::string& ownerId,
                                        const std::string& deviceId, std::int64_t nowMs) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  const std::string sql = "INSERT INTO devices (credential_hash, owner_id, device_id, created_at) VALUES (" +
                          p.Add(credentialHash) + ", " + p.Add(ownerId) + ", " + p.Add(deviceId) + ", " +
                          p.Add(nowMs) + ")";
  // The credential hash and the owner id are each unique, so a repeat of either gives kFailed. One
  // device id may appear in several rows.
  return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
}

StoreStatus PostgresStore::FindDeviceOwner(const std::string& credentialHash, std::string* ownerId) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  PgResult r = c->Exec("SELECT owner_id FROM devices WHERE credential_hash = " + p.Add(credentialHash), p);
  if (!r.ok()) return Failed();
  if (r.rows() == 0) return StoreStatus::kNotFound;
  *ownerId = r.Text(0, 0);
  return StoreStatus::kOk;
}

StoreStatus PostgresStore::FindFirstDeviceOwner(const std::string& deviceId, std::string* ownerId) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // The earliest registration wins; the owner id settles equal times, so the answer does not vary
  // between calls.
  PgResult r = c->Exec("SELECT owner_id FROM devices WHERE device_id = " + p.Add(deviceId) +
                           " ORDER BY created_at, owner_id LIMIT 1",
                       p);
  if (!r.ok()) return Failed();
  if (r.rows() == 0) return StoreStatus::kNotFound;
  *ownerId = r.Text(0, 0);
  return StoreStatus::kOk;
}

// Adds one notification and trims the owner's queue to the newest `keep`, so a queue that nobody
// collects stays bounded. Both steps share a transaction, and the DELETE already sees the new row.
StoreStatus PostgresStore::QueueNotification(const std::string& ownerId, const std::string& payload,
                                             std::int64_t nowMs, std::int64_t keep) {
  Lease c = Borrow();
  return c.InTransaction([&] {
    {
      Params p;
      if (!c->Exec("INSERT INTO notifications (owner_id, payload, created_at) VALUES (" + p.Add(ownerId) +
                       ", " + p.Add(payload) + ", " + p.Add(nowMs) + ")",
                   p)
               .ok())
        return Failed();
    }
    Params p;
    const std::string owner = p.Add(ownerId);
    // With keep 3 and rows 4, 5, 6 and 7 the subquery yields 7, 6 and 5, so 4 is deleted. Rows are
    // ranked by seq rather than by time, as several can share a millisecond.
    const std::string sql = "DELETE FROM notifications WHERE owner_id = " + owner +
                            " AND seq NOT IN (SELECT seq FROM notifications WHERE owner_id = " + owner +
                            " ORDER BY seq DESC LIMIT " + p.Add(keep) + ")";
    return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
  });
}

StoreStatus PostgresStore::TakeNotifications(const std::string& ownerId, std::vector<std::string>* payloads) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // One statement takes and forgets them, so two processes never hand out one notification twice.
  PgResult r =
      c->Exec("DELETE FROM notifications WHERE owner_id = " + p.Add(ownerId) + " RETURNING seq, payload", p);
  if (!r.ok()) return Failed();
  std::vector<std::pair<std::int64_t, std::string>> taken;
  for (int row = 0; row < r.rows(); ++row) taken.emplace_back(r.Int(row, 0), r.Text(row, 1));
  // DELETE ... RETURNING promises no order, so the rows are sorted by seq, the first member of
  // each pair, to hand them out oldest first. The payloads are then appended to whatever the
  // caller's vector already holds.
  std::sort(taken.begin(), taken.end());
  for (auto& [seq, payload] : taken) payloads->push_back(std::move(payload));
  return StoreStatus::kOk;
}

StoreStatus PostgresStore::ClaimObject(const std::string& className, const std::string& id,
                                       const std::string& ownerId) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  // The owner test is part of the UPDATE, so when two callers claim one object at once the second
  // waits for the first, tests again and changes nothing. It gets kNotFound, the same answer as
  // for an object that does not exist.
  const std::string sql = "UPDATE objects SET owner = " + p.Add(ownerId) +
                          " WHERE class = " + p.Add(className) + " AND id = " + p.Add(id) + " AND owner = ''";
  PgResult r = c->Exec(sql, p);
  if (!r.ok()) return Failed();
  return r.Changed() == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

// Records one attempt under several keys, or refuses it if any key has reached its limit. Expired
// rows go first, then the limits are checked, then room is made under maxRows, and last the rows
// are inserted. A refusal rolls all of it back, the removal of expired rows included.
StoreStatus PostgresStore::TakeAttempt(const std::vector<AttemptLimit>& keys, std::int64_t nowMs,
                                       std::int64_t windowMs, std::int64_t maxRows, std::string* attemptId) {
  Lease c = Borrow();
  const std::string id = credentials::NewId();
  const StoreStatus status = c.InTransaction([&] {
    // Every process counts against the same rows: one attempt at a time, as SQLite's write lock gives.
    if (!c->Run("LOCK TABLE attempts IN SHARE ROW EXCLUSIVE MODE")) return Failed();
    {
      Params p;
      // After this only attempts inside the window remain, so the counts below need no time
      // condition. With nowMs 10000 and windowMs 4000, rows at 6000 or earlier are removed.
      if (!c->Exec("DELETE FROM attempts WHERE at <= " + p.Add(nowMs - windowMs), p).ok()) return Failed();
    }
    for (const AttemptLimit& key : keys) {
      Params p;
      PgResult r = c->Exec("SELECT COUNT(*) FROM attempts WHERE key = " + p.Add(key.key), p);
      if (!r.ok() || r.rows() != 1) return Failed();
      // The count does not include the attempt being made: with limit 5 the fifth attempt sees 4
      // and passes, and the sixth sees 5 and is refused.
      if (r.Int(0, 0) >= key.limit) return StoreStatus::kLimitReached;
    }
    PgResult all = c->Exec("SELECT COUNT(*) FROM attempts");
    if (!all.ok() || all.rows() != 1) return Failed();
    const std::int64_t rows = all.Int(0, 0);
    const auto adding = static_cast<std::int64_t>(keys.size());
    // The oldest rows make way for the new ones, whichever key they belong to. With maxRows 1000,
    // 999 rows present and 2 keys to add, 999 + 2 - 1000 = 1 row is deleted.
    if (rows + adding > maxRows) {
      Params p;
      const std::string sql =
          "DELETE FROM attempts WHERE seq IN (SELECT seq FROM attempts ORDER BY at, seq LIMIT " +
          p.Add(rows + adding - maxRows) + "::bigint)";
      if (!c->Exec(sql, p).ok()) return Failed();
    }
    // Without keys there is nothing to insert, and an empty VALUES list would be a syntax error.
    if (keys.empty()) return StoreStatus::kOk;
    Params p;
    const std::string idParam = p.Add(id);
    const std::string atParam = p.Add(nowMs);
    std::string sql = "INSERT INTO attempts (attempt_id, key, at) VALUES ";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // All rows of one attempt share its id, which lets ReleaseAttempt remove them together.
      sql += (i ? ", (" : "(") + idParam + ", " + p.Add(keys[i].key) + ", " + atParam + "::bigint)";
    }
    return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
  });
  // The caller's id is written only after the commit succeeded, so it always names rows that were
  // stored.
  if (status == StoreStatus::kOk) *attemptId = id;
  return status;
}

// Takes back one attempt under all of its keys and, if `clearedKey` is given, every other attempt
// counted under that key too. Rows that are already gone are no error: the answer is still kOk.
StoreStatus PostgresStore::ReleaseAttempt(const std::string& attemptId, const std::string& clearedKey) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  Params p;
  std::string sql = "DELETE FROM attempts WHERE attempt_id = " + p.Add(attemptId);
  if (!clearedKey.empty()) sql += " OR key = " + p.Add(clearedKey);
  return c->Exec(sql, p).ok() ? StoreStatus::kOk : Failed();
}

// Counts all rows, so an attempt made under three keys counts as three, and expired rows count
// until the next successful TakeAttempt removes them.
StoreStatus PostgresStore::CountAttempts(std::int64_t* count) {
  Lease c = Borrow();
  if (!c.ok()) return Failed();
  PgResult r = c->Exec("SELECT COUNT(*) FROM attempts");
  if (!r.ok() || r.rows() != 1) return Failed();
  *count = r.Int(0, 0);
  return StoreStatus::kOk;
}

}  // namespace backend
