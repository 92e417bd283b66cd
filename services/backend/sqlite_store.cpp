/*
 * Stores users, sessions, records, devices, notifications and rate-limit attempts in one SQLite
 * database and reports results as StoreStatus. Writes take a WriteLock on `mutex_` and run on the
 * writer's connection, and those made of several statements that must succeed together sit between
 * BEGIN IMMEDIATE and COMMIT or ROLLBACK. Reads go through Read(), which lends either the writer's
 * connection with its lock or a read-only connection belonging to the calling thread. Both sides
 * borrow prepared statements from a cache per connection, and a Statement gives its one back,
 * reset, when its scope ends. A record's JSON is kept whole in `objects`, while its simple fields
 * are copied to `object_fields`, which the filtered and ordered queries search. If opening fails
 * the connection stays null, statements come out empty and operations answer kFailed.
 */
#include "services/backend/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "services/backend/credentials.h"

namespace backend {

namespace {

// Run at each open, so it must stay repeatable. IF NOT EXISTS leaves an existing table as it is: a
// column added to this text would not reach older databases and needs an ALTER, as `owner` has.
// The cascades on `sessions` and `object_fields` work only while the connection has foreign_keys
// on.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  user_name TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  fields TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS objects (
  id TEXT PRIMARY KEY,
  class TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  fields TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS objects_by_class ON objects(class, created_at, id);
CREATE TABLE IF NOT EXISTS object_fields (
  object_id TEXT NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
  class TEXT NOT NULL,
  key TEXT NOT NULL,
  kind INTEGER NOT NULL,
  num REAL,
  text TEXT,
  PRIMARY KEY (object_id, key)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS object_fields_by_text ON object_fields(class, key, text);
CREATE INDEX IF NOT EXISTS object_fields_by_number ON object_fields(class, key, num DESC);
CREATE TABLE IF NOT EXISTS installations (
  device_id TEXT PRIMARY KEY,
  application_id TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
  credential_hash TEXT PRIMARY KEY,
  owner_id TEXT NOT NULL UNIQUE,
  device_id TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS devices_by_device ON devices(device_id, created_at);
CREATE TABLE IF NOT EXISTS notifications (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS notifications_by_owner ON notifications(owner_id, seq);
CREATE TABLE IF NOT EXISTS attempts (
  attempt_id TEXT NOT NULL,
  key TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS attempts_by_key ON attempts(key, at);
CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts(at);
CREATE INDEX IF NOT EXISTS attempts_by_id ON attempts(attempt_id);
)sql";

// Databases made before records had owners gain the column; their records start without one.
constexpr const char* kOwnerColumn = "ALTER TABLE objects ADD COLUMN owner TEXT NOT NULL DEFAULT ''";

// Field kinds in the index table; a query's equality matches kind and value.
enum FieldKind { kNull = 0, kBool = 1, kNumber = 2, kText = 3, kOther = 4 };

// Arrays and objects fall to kOther, which is neither indexed nor matched. The numbers are stored
// in `object_fields.kind` and two of them are written out in WhereCondition, so renumbering would
// break existing rows and those texts.
FieldKind KindOf(const nlohmann::json& v) {
  if (v.is_null()) return kNull;
  if (v.is_boolean()) return kBool;
  if (v.is_number()) return kNumber;
  if (v.is_string()) return kText;
  return kOther;
}

// Query texts by shape. Every shape is fixed text; the caller's class, keys, values and limit are bound.
enum WhereShape { kNoWhere = 0, kWhereText, kWhereNumber, kWhereNull, kWhereNever };

// The literals 3 and 0 are kText and kNull. The number shape binds the kind as well, because
// booleans share the `num` column: true is kind 1 with num 1.0 and the number 1 is kind 2 with num
// 1.0, and they must not match each other. The default makes a condition that no row meets, used
// for array and object values.
const char* WhereCondition(WhereShape shape) {
  switch (shape) {
    case kWhereText:
      return " AND w.kind = 3 AND w.text = :wval";
    case kWhereNumber:
      return " AND w.kind = :wkind AND w.num = :wval";
    case kWhereNull:
      return " AND w.kind = 0";
    default:
      return " AND 0";
  }
}

// The arrays are indexed by WhereShape, so their size must follow the number of shapes.
struct QueryTexts {
  std::array<std::string, 5> find;         // no order
  std::array<std::string, 5> findOrdered;  // ordered by a number, descending
  std::array<std::string, 5> count;
  std::string orderedRest;   // records without a number in the order field
  std::string countOrdered;  // records with a number in the order field
};

// Built once, on first use; the static's initialisation is thread-safe by the language, and the
// texts never change afterwards, so callers can hold references and c_str() pointers without a
// lock.
const QueryTexts& Texts() {
  static const QueryTexts texts = [] {
    // The column order is a contract with ReadObject, and CollectObjects measures column 4, the
    // fields, by its position.
    const std::string cols = "SELECT o.id, o.class, o.created_at, o.updated_at, o.fields, o.owner ";
    QueryTexts t;
    // The id breaks ties between records made in the same millisecond; without it pages cut by
    // LIMIT and OFFSET could repeat or miss records.
    t.find[kNoWhere] =
        cols + "FROM objects o WHERE o.class = :class ORDER BY o.created_at, o.id LIMIT :limit OFFSET :skip";
    // Starts from the index rows rather than from `objects`, so rows come in the order of the
    // (class, key, num DESC) index. The price is that records without a number under the key do
    // not appear; `orderedRest` supplies them.
    t.findOrdered[kNoWhere] = cols +
                              "FROM object_fields s JOIN objects o ON o.id = s.object_id "
                              "WHERE s.class = :class AND s.key = :okey AND s.num IS NOT NULL "
                              "ORDER BY s.num DESC, s.object_id LIMIT :limit OFFSET :skip";
    // Must count exactly the rows that the unconditioned ordered query can return, since
    // FindObjectsOn subtracts this count from `skip`.
    t.countOrdered =
        "SELECT COUNT(*) FROM object_fields s WHERE s.class = :class AND s.key = :okey AND s.num IS NOT NULL";
    t.count[kNoWhere] = "SELECT COUNT(*) FROM objects o WHERE o.class = :class";
    for (int shape = kWhereText; shape <= kWhereNever; ++shape) {
      const std::string cond = WhereCondition(static_cast<WhereShape>(shape));
      t.find[shape] = cols +
                      "FROM object_fields w JOIN objects o ON o.id = w.object_id "
                      "WHERE w.class = :class AND w.key = :wkey" +
                      cond + " ORDER BY o.created_at, o.id LIMIT :limit OFFSET :skip";
      // One statement is enough here. The LEFT JOIN keeps matching records that have no row for
      // the order key, and `s.num IS NULL` is 0 for numbered records and 1 for the rest, so values
      // 3, none and 7 come out as 7, 3, none.
      t.findOrdered[shape] = cols +
                             "FROM object_fields w JOIN objects o ON o.id = w.object_id "
                             "LEFT JOIN object_fields s ON s.object_id = o.id AND s.key = :okey "
                             "WHERE w.class = :class AND w.key = :wkey" +
                             cond + " ORDER BY s.num IS NULL, s.num DESC, o.id LIMIT :limit OFFSET :skip";
      // No join is needed: (object_id, key) is the primary key, so a record has at most one row
      // for the key and counting rows counts records.
      t.count[shape] = "SELECT COUNT(*) FROM object_fields w WHERE w.class = :class AND w.key = :wkey" + cond;
    }
    // The complement of the unconditioned ordered query: records whose order field is missing,
    // null, text, an array or an object. Both texts must test `num IS NOT NULL` alike, or a record
    // would show up twice or not at all.
    t.orderedRest = cols +
                    "FROM objects o WHERE o.class = :class AND NOT EXISTS (SELECT 1 FROM object_fields s "
                    "WHERE s.object_id = o.id AND s.key = :okey AND s.num IS NOT NULL) "
                    "ORDER BY o.created_at, o.id LIMIT :limit OFFSET :skip";
    return t;
  }();
  return texts;
}

// `whereValue` counts only when `whereKey` is set. Booleans and numbers share a shape since both
// compare `num`.
WhereShape ShapeOf(const ObjectQuery& q) {
  if (!q.whereKey) return kNoWhere;
  switch (KindOf(q.whereValue)) {
    case kText:
      return kWhereText;
    case kBool:
    case kNumber:
      return kWhereNumber;
    case kNull:
      return kWhereNull;
    default:
      return kWhereNever;
  }
}

// Takes only booleans and numbers, as both callers check by kind first; get<double>() throws for
// other JSON types. Booleans become numbers, so they also take part in ordering, true as 1 and
// false as 0.
double NumberOf(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  return v.get<double>();
}

}  // namespace

// A prepared statement borrowed from the cache: reset and cleared when it goes out of scope.
class SqliteStore::Statement {
 public:
  // A null statement stands for a failed prepare. Index then gives 0, the binds do nothing and
  // Step returns SQLITE_MISUSE, so a caller may skip ok() and still end in its failure branch.
  // Text and Int make no such check and belong after a Step that returned SQLITE_ROW.
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  // The reset ends a read that was left half way, which would otherwise keep its snapshot open.
  // Reset alone keeps bound values, so they are cleared too and the next borrower starts with NULL
  // parameters.
  ~Statement() {
    if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  // The source gives up the pointer, so just one of the two destructors resets the statement.
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* raw() const { return stmt_; }
  // SQLite answers 0 for a name the text does not contain, and the binds skip 0. BindQuery relies
  // on this: it can bind :limit for a COUNT query that has no such parameter.
  int Index(const char* name) const { return stmt_ ? sqlite3_bind_parameter_index(stmt_, name) : 0; }
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of dump() may
  // be passed. The explicit length keeps text containing zero bytes whole.
  void Bind(int i, const std::string& text) {
    if (i > 0) sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, std::int64_t v) {
    if (i > 0) sqlite3_bind_int64(stmt_, i, v);
  }
  void BindDouble(int i, double v) {
    if (i > 0) sqlite3_bind_double(stmt_, i, v);
  }
  void BindNull(int i) {
    if (i > 0) sqlite3_bind_null(stmt_, i);
  }
  void Bind(const char* name, const std::string& text) { Bind(Index(name), text); }
  void Bind(const char* name, std::int64_t v) { Bind(Index(name), v); }
  // SQLITE_ROW, SQLITE_DONE, or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
  // sqlite3_column_text comes first because it may convert the value, and the byte count is then
  // that of the converted text. A NULL column reads as an empty string.
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_;
};

// Does not report failure to its caller directly: on any failed step `writer_.db` is null and
// `openError_` holds SQLite's message. The path is kept for the read connections opened later.
SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file) {
  // SQLite gives its journal files the database file's mode, so creating that one owner-only covers all.
  if (file != ":memory:") {
    // Without O_TRUNC an existing file keeps its content, and the mode applies only to a file
    // created here. A failure is not handled at this point because the SQLite open below meets the
    // same path and reports it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  // A reference, so setting `db` to null below is what marks the store as unopened.
  sqlite3*& db = writer_.db;
  // Every use of the connection holds `mutex_`, so SQLite's own locking of each call would be spent twice.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must still be closed; it
    // is null only when no memory was available. The message belongs to the handle, so it is
    // copied before the close.
    openError_ = db ? sqlite3_errmsg(db) : "cannot open database";
    sqlite3_close(db);
    db = nullptr;
    return;
  }
  // A statement that finds the database locked by another connection retries for up to 5 seconds
  // before it returns SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  // WAL with FULL: every commit is on disk before it is acknowledged, and readers never block the writer.
  bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL") &&
            Exec("PRAGMA foreign_keys=ON") && Exec(kSchema);
  // The schema leaves `owner` out, so new databases gain it here as well. The order matters: the
  // table must exist before the column is added, and the column before the index on it.
  if (ok && !HasOwnerColumn()) ok = Exec(kOwnerColumn);
  if (ok) ok = Exec("CREATE INDEX IF NOT EXISTS objects_by_owner ON objects(owner)");
  if (!ok) {
    // The low byte of an extended code is the primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT. Both code and message are read before the close, which ends the
    // handle they come from.
    const int code = sqlite3_extended_errcode(db) & 0xff;
    corrupt_ = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    openError_ = sqlite3_errmsg(db);
    sqlite3_close(db);
    db = nullptr;
    return;
  }
  // An in-memory database, or the temporary one SQLite makes for an empty path, belongs to the
  // connection that opened it. A second connection would see a different, empty database, so all
  // reads then share the writer's.
  readers_ = file != ":memory:" && !file.empty();
}

// Also answers false when the prepare fails; the constructor then tries the ALTER, and its error
// is the one reported. The statement runs once per open, so it is finalized here and not cached.
bool SqliteStore::HasOwnerColumn() {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(writer_.db, "SELECT 1 FROM pragma_table_info('objects') WHERE name = 'owner'", -1,
                         &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  const bool found = sqlite3_step(stmt) == SQLITE_ROW;
  sqlite3_finalize(stmt);
  return found;
}

// No Reading or Statement may still be alive, since their connections and statements end here. The
// writer closes last, so the final close, which checkpoints the write-ahead log, happens on a
// connection that can write.
SqliteStore::~SqliteStore() {
  for (auto& [thread, reader] : readerConnections_) reader->Close();
  writer_.Close();
}

// Statements go first because sqlite3_close refuses to close a connection that still has some.
// With `db` null afterwards, a second Close does nothing and Prepare returns empty statements.
void SqliteStore::Connection::Close() {
  for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  statements.clear();
  if (db) sqlite3_close(db);
  db = nullptr;
}

// sqlite3_exec runs all statements in the text, which lets the whole schema go through one call.
// It stops at the first error.
bool SqliteStore::Connection::Exec(const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One statement exists per text and connection, so two live borrowings of the same text would
// share a cursor and the first to end would reset the other; keep a Statement's scope short. A
// failed prepare is not cached and is tried again next time. The cache has no lock of its own: the
// caller holds `mutex_` for the writer, and a read connection is used by its own thread alone.
SqliteStore::Statement SqliteStore::Connection::Prepare(const char* sql) {
  if (!db) return Statement(nullptr);
  auto it = statements.find(sql);
  if (it != statements.end()) return Statement(it->second);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    return Statement(nullptr);
  }
  statements.emplace(sql, stmt);
  return Statement(stmt);
}

SqliteStore::Statement SqliteStore::Reading::Prepare(const char* sql) {
  return connection->Prepare(sql);
}

bool SqliteStore::Exec(const char* sql) {
  return writer_.Exec(sql);
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql) {
  return writer_.Prepare(sql);
}

// The count goes up before the wait and down once the lock is held, so Read can see a waiting
// write and leave the writer's connection to it; a steady stream of reads could otherwise keep a
// write waiting. Relaxed order is enough, as the count is only a hint and the mutex guards the
// data.
SqliteStore::WriteLock::WriteLock(SqliteStore& store) {
  store.writersWaiting_.fetch_add(1, std::memory_order_relaxed);
  lock_ = std::unique_lock(store.mutex_);
  store.writersWaiting_.fetch_sub(1, std::memory_order_relaxed);
}

// The returned Reading owns the lock, if there is one, so it must outlive the statements prepared
// on it. Callers declare it before the Statement, and destruction in reverse order then resets the
// statement before the lock is released.
SqliteStore::Reading SqliteStore::Read() {
  // The writer's connection when no write holds it: its page cache stays warm across the writes it made
  // itself, while any other connection's cache is emptied by every commit.
  // A write that waits for the connection has it first.
  std::unique_lock free(mutex_, std::defer_lock);
  if (writersWaiting_.load(std::memory_order_relaxed) == 0) (void)free.try_lock();
  // With no separate readers, or with a database that did not open, the only choice is to wait for
  // the writer's connection. In the second case the connection is null and the caller's statement
  // comes out empty.
  if (free.owns_lock() || !readers_ || !writer_.db) {
    if (!free.owns_lock()) free.lock();
    return Reading{std::move(free), &writer_};
  }
  {
    // Guards the map only. The connection found is then used without a lock, hence the empty lock
    // in the Reading: it is looked up by thread id, so no two running threads share one.
    std::lock_guard lock(readersMutex_);
    auto it = readerConnections_.find(std::this_thread::get_id());
    if (it != readerConnections_.end()) return Reading{{}, it->second.get()};
    // Entries stay until the store is destroyed, so after kMaxReaders different thread ids further
    // threads use the writer's connection.
    if (readerConnections_.size() < kMaxReaders) {
      auto reader = std::make_unique<Connection>();
      if (sqlite3_open_v2(file_.c_str(), &reader->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
          SQLITE_OK) {
        sqlite3_busy_timeout(reader->db, 5000);
        // The pointer is taken before the move. The Connection lives on the heap, so its address
        // holds while the map grows.
        Connection* raw = reader.get();
        readerConnections_.emplace(std::this_thread::get_id(), std::move(reader));
        return Reading{{}, raw};
      }
      // A failed open can still leave a handle to close. Control then falls through to the
      // writer's connection, so the read is slower but not refused.
      reader->Close();
    }
  }
  // Reached after the block above has released `readersMutex_`; waiting here with it held would
  // stop other threads from finding their own connections.
  return Reading{std::unique_lock(mutex_), &writer_};
}

// If both name and email are taken, the answer is kUserNameTaken, as the name is looked up first.
// Any other clash, such as a repeated id, comes back from the insert as kFailed.
StoreStatus SqliteStore::InsertUser(const StoredUser& user) {
  WriteLock lock(*this);
  // Which unique column clashed decides the answer, so look before inserting (under the store's lock).
  {
    auto s = Prepare("SELECT 1 FROM users WHERE user_name = :v");
    s.Bind(":v", user.userName);
    if (s.Step() == SQLITE_ROW) return StoreStatus::kUserNameTaken;
  }
  {
    auto s = Prepare("SELECT 1 FROM users WHERE email = :v");
    s.Bind(":v", user.email);
    if (s.Step() == SQLITE_ROW) return StoreStatus::kEmailTaken;
  }
  auto s = Prepare(
      "INSERT INTO users (id, user_name, email, password_hash, created_at, updated_at, fields) "
      "VALUES (:id, :name, :email, :hash, :created, :updated, :fields)");
  s.Bind(":id", user.id);
  s.Bind(":name", user.userName);
  s.Bind(":email", user.email);
  s.Bind(":hash", user.passwordHash);
  s.Bind(":created", user.createdAtMs);
  s.Bind(":updated", user.updatedAtMs);
  s.Bind(":fields", user.fields.dump());
  return s.Step() == SQLITE_DONE ? StoreStatus::kOk : StoreStatus::kFailed;
}

// The text must select the seven columns in the order read below and name its one parameter :v.
// When ReadFields rejects the stored JSON the answer is kFailed and `out` already holds the other
// columns.
StoreStatus SqliteStore::FindUser(const char* sql, const std::string& key, StoredUser* out) {
  Reading r = Read();
  auto s = r.Prepare(sql);
  if (!s.ok()) return StoreStatus::kFailed;
  s.Bind(":v", key);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreStatus::kNotFound;
  if (rc != SQLITE_ROW) return StoreStatus::kFailed;
  out->id = s.Text(0);
  out->userName = s.Text(1);
  out->email = s.Text(2);
  out->passwordHash = s.Text(3);
  out->createdAtMs = s.Int(4);
  out->updatedAtMs = s.Int(5);
  return ReadFields(s.Text(6), true, &out->fields, &out->fieldsText) ? StoreStatus::kOk
                                                                     : StoreStatus::kFailed;
}

StoreStatus SqliteStore::FindUserByName(const std::string& userName, StoredUser* out) {
  return FindUser(
      "SELECT id, user_name, email, password_hash, created_at, updated_at, fields FROM users WHERE user_name "
      "= :v",
      userName, out);
}

StoreStatus SqliteStore::FindUserById(const std::string& id, StoredUser* out) {
  return FindUser(
      "SELECT id, user_name, email, password_hash, created_at, updated_at, fields FROM users WHERE id = :v",
      id, out);
}

StoreStatus SqliteStore::UpdateUserFields(const std::string& id, const nlohmann::json& fields,
                                          std::int64_t updatedAtMs) {
  return UpdateUser(id, nullptr, fields, updatedAtMs);
}

// Compare and swap: the write happens only if the stored fields are still `expected`. kNotFound
// means either that the user is gone or that the fields have changed; a caller that must tell them
// apart has to read again.
StoreStatus SqliteStore::UpdateUserFieldsIf(const std::string& id, const nlohmann::json& expected,
                                            const nlohmann::json& fields, std::int64_t updatedAtMs) {
  return UpdateUser(id, &expected, fields, updatedAtMs);
}

// The comparison is between texts: `expected` is dumped again and must equal the stored text byte
// for byte. That works because fields are written by the same dump(), which orders keys. A stored
// 1 does not match an expected 1.0, since the latter dumps as 1.0.
StoreStatus SqliteStore::UpdateUser(const std::string& id, const nlohmann::json* expected,
                                    const nlohmann::json& fields, std::int64_t updatedAtMs) {
  WriteLock lock(*this);
  auto s = Prepare(
      expected ? "UPDATE users SET fields = :fields, updated_at = :updated WHERE id = :id AND fields = :old"
               : "UPDATE users SET fields = :fields, updated_at = :updated WHERE id = :id");
  s.Bind(":fields", fields.dump());
  s.Bind(":updated", updatedAtMs);
  s.Bind(":id", id);
  if (expected) s.Bind(":old", expected->dump());
  if (s.Step() != SQLITE_DONE) return StoreStatus::kFailed;
  // sqlite3_changes tells of the latest write on the connection, so it is read while the lock is
  // still held. It counts matched rows even when the new values equal the old, so a repeated
  // update still gives kOk.
  return sqlite3_changes(writer_.db) == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

// The foreign key demands an existing user; an unknown user and a repeated token hash both end in
// kFailed.
StoreStatus SqliteStore::InsertSession(const std::string& tokenHash, const std::string& userId,
                                       std::int64_t expiresAtMs) {
  WriteLock lock(*this);
  auto s = Prepare("INSERT INTO sessions (token_hash, user_id, expires_at) VALUES (:hash, :user, :expires)");
  s.Bind(":hash", tokenHash);
  s.Bind(":user", userId);
  s.Bind(":expires", expiresAtMs);
  return s.Step() == SQLITE_DONE ? StoreStatus::kOk : StoreStatus::kFailed;
}

// A session is valid strictly before its expiry: one expiring at 1000 is found at 999 and not at
// 1000. PurgeSessions deletes on the same boundary, so correctness does not depend on when it
// runs.
StoreStatus SqliteStore::FindSessionUser(const std::string& tokenHash, std::int64_t nowMs,
                                         std::string* userId) {
  Reading r = Read();
  auto s = r.Prepare("SELECT user_id FROM sessions WHERE token_hash = :hash AND expires_at > :now");
  s.Bind(":hash", tokenHash);
  s.Bind(":now", nowMs);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreStatus::kNotFound;
  if (rc != SQLITE_ROW) return StoreStatus::kFailed;
  *userId = s.Text(0);
  return StoreStatus::kOk;
}

// Expiry is not looked at, so deleting an expired session that has not been purged still gives
// kOk.
StoreStatus SqliteStore::DeleteSession(const std::string& tokenHash) {
  WriteLock lock(*this);
  auto s = Prepare("DELETE FROM sessions WHERE token_hash = :hash");
  s.Bind(":hash", tokenHash);
  if (s.Step() != SQLITE_DONE) return StoreStatus::kFailed;
  return sqlite3_changes(writer_.db) == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

// Keeps one row per device: a repeated device id replaces the application and time. `excluded` is
// SQLite's name for the row that the insert could not add.
StoreStatus SqliteStore::UpsertInstallation(const std::string& deviceId, const std::string& applicationId,
                                            std::int64_t nowMs) {
  WriteLock lock(*this);
  auto s = Prepare(
      "INSERT INTO installations (device_id, application_id, updated_at) VALUES (:device, :app, :now) "
      "ON CONFLICT(device_id) DO UPDATE SET application_id = excluded.application_id, "
      "updated_at = excluded.updated_at");
  s.Bind(":device", deviceId);
  s.Bind(":app", applicationId);
  s.Bind(":now", nowMs);
  return s.Step() == SQLITE_DONE ? StoreStatus::kOk : StoreStatus::kFailed;
}

// Gives kOk also when there was nothing to delete.
StoreStatus SqliteStore::PurgeSessions(std::int64_t nowMs) {
  WriteLock lock(*this);
  auto s = Prepare("DELETE FROM sessions WHERE expires_at <= :now");
  s.Bind(":now", nowMs);
  return s.Step() == SQLITE_DONE ? StoreStatus::kOk : StoreStatus::kFailed;
}

// Rewrites the index rows of one object; the caller holds the lock and a transaction.
StoreStatus SqliteStore::WriteFieldIndex(const std::string& className, const std::string& id,
                                         const nlohmann::json& fields) {
  {
    // Clearing first drops the rows of keys that the new fields no longer have, and keeps the
    // inserts below from clashing with the primary key (object_id, key).
    auto s = Prepare("DELETE FROM object_fields WHERE object_id = :id");
    s.Bind(":id", id);
    if (s.Step() != SQLITE_DONE) return StoreStatus::kFailed;
  }
  for (const auto& [key, value] : fields.items()) {
    const FieldKind kind = KindOf(value);
    // Leaving these fields out agrees with kWhereNever: a query for an array or object value
    // matches nothing. A field holding null does get a row, so a query for null finds fields
    // stored as null but not absent ones.
    if (kind == kOther) continue;
    // Declared inside the loop so that each pass gives the cached statement back, reset and with
    // bindings cleared, before the next pass borrows it.
    auto s = Prepare(
        "INSERT INTO object_fields (object_id, class, key, kind, num, text) "
        "VALUES (:id, :class, :key, :kind, :num, :text)");
    s.Bind(":id", id);
    s.Bind(":class", className);
    s.Bind(":key", key);
    s.Bind(":kind", static_cast<std::int64_t>(kind));
    if (kind == kBool || kind == kNumber) {
      s.BindDouble(s.Index(":num"), NumberOf(value));
    } else {
      s.BindNull(s.Index(":num"));
    }
    if (kind == kText) {
      s.Bind(":text", value.get<std::string>());
    } else {
      s.BindNull(s.Index(":text"));
    }
    if (s.Step() != SQLITE_DONE) return StoreStatus::kFailed;
  }
  return StoreStatus::kOk;
}

// The record and its index rows commit together; a record stored without them would be missed by
// filtered queries. A repeated id fails the insert and rolls back.
StoreStatus SqliteStore::InsertObject(const StoredObject& object) {
  WriteLock lock(*this);
  // IMMEDIATE takes SQLite's write lock now, so a conflict with another connection shows here,
  // before anything has been changed.
  if (!writer_.db || !Exec("BEGIN IMMEDIATE")) return StoreStatus::kFailed;
  StoreStatus status = StoreStatus::kFailed;
  {
    auto s = Prepare(
        "INSERT INTO objects (id, class, created_at, updated_at, fields, owner) "
        "VALUES (:id, :class, :created, :updated, :fields, :owner)");
    s.Bind(":id", object.id);
    s.Bind(":owner", object.ownerId);
    s.Bind(":class", object.className);
    s.Bind(":created", object.createdAtMs);
    s.Bind(":updated", object.updatedAtMs);
    s.Bind(":fields", object.fields.dump());
    if (s.Step() == SQLITE_DONE) status = WriteFieldIndex(object.className, object.id, object.fields);
  }
  // A COMMIT that fails falls through to the ROLLBACK, so the connection is not left inside a
  // transaction for the next writer.
  if (status == StoreStatus::kOk && Exec("COMMIT")) return StoreStatus::kOk;
  Exec("ROLLBACK");
  return StoreStatus::kFailed;
}

StoreStatus SqliteStore::UpdateObjectFields(const std::string& className, const std::string& id,
                                            const nlohmann::json& fields, std::int64_t updatedAtMs) {
  return UpdateObject(className, id, nullptr, fields, updatedAtMs);
}

StoreStatus SqliteStore::UpdateObjectFieldsIf(const std::string& className, const std::string& id,
                                              const nlohmann::json& expected, const nlohmann::json& fields,
                                              std::int64_t updatedAtMs) {
  return UpdateObject(className, id, &expected, fields, updatedAtMs);
}

// Follows the rules of UpdateUser for `expected`, and the class must match along with the id. The
// index is rewritten only when a row was updated, within the same transaction, so the stored
// fields and the index cannot drift apart.
StoreStatus SqliteStore::UpdateObject(const std::string& className, const std::string& id,
                                      const nlohmann::json* expected, const nlohmann::json& fields,
                                      std::int64_t updatedAtMs) {
  WriteLock lock(*this);
  if (!writer_.db || !Exec("BEGIN IMMEDIATE")) return StoreStatus::kFailed;
  StoreStatus status = StoreStatus::kFailed;
  {
    auto s =
        Prepare(expected ? "UPDATE objects SET fields = :fields, updated_at = :updated WHERE class = :class "
                           "AND id = :id AND fields = :old"
                         : "UPDATE objects SET fields = :fields, updated_at = :updated WHERE class = :class "
                           "AND id = :id");
    s.Bind(":fields", fields.dump());
    s.Bind(":updated", updatedAtMs);
    s.Bind(":class", className);
    s.Bind(":id", id);
    if (expected) s.Bind(":old", expected->dump());
    if (s.Step() == SQLITE_DONE) {
      status =
          sqlite3_changes(writer_.db) == 1 ? WriteFieldIndex(className, id, fields) : StoreStatus::kNotFound;
    }
  }
  if (status == StoreStatus::kOk && Exec("COMMIT")) return StoreStatus::kOk;
  Exec("ROLLBACK");
  // kOk at this point means the work succeeded but COMMIT did not, so it becomes kFailed;
  // kNotFound passes through unchanged.
  return status == StoreStatus::kOk ? StoreStatus::kFailed : status;
}

namespace {

// A list read (`parse` false) keeps the fields as their stored text only.
bool ReadObject(sqlite3_stmt* raw, StoredObject* out, bool parse = true) {
  auto text = [raw](int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(raw, col))) : std::string();
  };
  // The positions are those of the column list in Texts(), FindObject and ForEachObject; a change
  // to one of these selects must be made in all of them and here.
  out->id = text(0);
  out->className = text(1);
  out->createdAtMs = sqlite3_column_int64(raw, 2);
  out->updatedAtMs = sqlite3_column_int64(raw, 3);
  out->ownerId = text(5);
  return ReadFields(text(4), parse, &out->fields, &out->fieldsText);
}

}  // namespace

StoreStatus SqliteStore::FindObject(const std::string& className, const std::string& id, StoredObject* out) {
  Reading r = Read();
  auto s = r.Prepare(
      "SELECT id, class, created_at, updated_at, fields, owner FROM objects WHERE class = :class AND id = "
      ":id");
  if (!s.ok()) return StoreStatus::kFailed;
  s.Bind(":class", className);
  s.Bind(":id", id);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreStatus::kNotFound;
  if (rc != SQLITE_ROW) return StoreStatus::kFailed;
  return ReadObject(s.raw(), out) ? StoreStatus::kOk : StoreStatus::kFailed;
}

StoreStatus SqliteStore::DeleteObject(const std::string& className, const std::string& id) {
  WriteLock lock(*this);
  auto s = Prepare("DELETE FROM objects WHERE class = :class AND id = :id");
  s.Bind(":class", className);
  s.Bind(":id", id);
  if (s.Step() != SQLITE_DONE) return StoreStatus::kFailed;
  return sqlite3_changes(writer_.db) == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

// Serves all the query texts: a name the text lacks is ignored. The kind must be worked out as in
// ShapeOf, or a condition's :wval would stay NULL and match nothing.
void SqliteStore::BindQuery(Statement& s, const ObjectQuery& q, std::int64_t limit, std::int64_t skip) {
  s.Bind(":class", q.className);
  if (q.whereKey) {
    s.Bind(":wkey", *q.whereKey);
    const FieldKind kind = KindOf(q.whereValue);
    if (kind == kText) {
      s.Bind(":wval", q.whereValue.get<std::string>());
    } else if (kind == kBool || kind == kNumber) {
      s.BindDouble(s.Index(":wval"), NumberOf(q.whereValue));
      s.Bind(":wkind", static_cast<std::int64_t>(kind));
    }
  }
  if (q.orderKey) s.Bind(":okey", *q.orderKey);
  s.Bind(":limit", limit);
  s.Bind(":skip", skip);
}

// Reads rows until the statement ends or the byte budget would be passed; the caller holds the lock.
StoreStatus SqliteStore::CollectObjects(Statement& s, std::vector<StoredObject>* out, Budget& budget) {
  for (;;) {
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return StoreStatus::kOk;
    if (rc != SQLITE_ROW) return StoreStatus::kFailed;
    // The encoded record is its fields and a fixed frame of identifiers and times.
    const std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(s.raw(), 4)) + kRecordFrameBytes;
    // The first record is taken whatever its size, so a caller that pages through results always
    // moves forward. With maxBytes 1000 and records of 600, the first brings `used` to 600; the
    // second would make 1200, so reading stops with one record and `truncated` set. A maxBytes of
    // 0 means no budget.
    if (budget.maxBytes > 0 && !out->empty() && budget.used + size > budget.maxBytes) {
      budget.truncated = true;
      return StoreStatus::kOk;
    }
    budget.used += size;
    StoredObject object;
    // The fields stay unparsed text here, so listing many records does not pay for their JSON.
    if (!ReadObject(s.raw(), &object, false)) return StoreStatus::kFailed;
    out->push_back(std::move(object));
  }
}

// `out` is emptied first and again on failure, so a partial list is never returned. `truncated`
// may be null and is written only on success.
StoreStatus SqliteStore::FindObjects(const ObjectQuery& query, std::vector<StoredObject>* out,
                                     bool* truncated) {
  out->clear();
  Budget budget{query.maxBytes, 0, false};
  Reading r = Read();
  // The ordered scan without a condition may take two statements: on a read connection, where this process's
  // writes may land between them, one snapshot serves both (the writer's lock keeps them out already).
  const bool twoSteps = query.orderKey && ShapeOf(query) == kNoWhere && r.connection != &writer_;
  // A plain BEGIN on a read connection takes its snapshot at the first read and keeps it until
  // COMMIT, so a record whose number changes in between cannot appear in both halves or in
  // neither.
  if (twoSteps && r.Prepare("BEGIN").Step() != SQLITE_DONE) return StoreStatus::kFailed;
  const StoreStatus status = FindObjectsOn(r, query, out, budget);
  // Runs after a failed query too; otherwise this thread's connection would stay in the
  // transaction and keep reading the old snapshot.
  if (twoSteps) (void)r.Prepare("COMMIT").Step();
  if (status != StoreStatus::kOk) {
    out->clear();
    return status;
  }
  if (truncated) *truncated = budget.truncated;
  return StoreStatus::kOk;
}

StoreStatus SqliteStore::FindObjectsOn(Reading& r, const ObjectQuery& query, std::vector<StoredObject>* out,
                                       Budget& budget) {
  const WhereShape shape = ShapeOf(query);
  // SQLite treats a negative LIMIT as no limit.
  const std::int64_t limit = query.limit ? *query.limit : -1;
  const std::int64_t skip = std::max<std::int64_t>(query.skip, 0);
  const QueryTexts& texts = Texts();
  const std::string& sql = query.orderKey ? texts.findOrdered[shape] : texts.find[shape];
  {
    auto s = r.Prepare(sql.c_str());
    if (!s.ok()) return StoreStatus::kFailed;
    BindQuery(s, query, limit, skip);
    if (CollectObjects(s, out, budget) != StoreStatus::kOk) return StoreStatus::kFailed;
  }
  // The ordered scan without a condition walks the number index only; records lacking a number follow.
  const auto got = static_cast<std::int64_t>(out->size());
  // The second part is needed only when the first neither filled the limit nor stopped on the byte
  // budget. The budget and `out` carry over, so both parts together respect one total.
  if (query.orderKey && shape == kNoWhere && !budget.truncated && (limit < 0 || got < limit)) {
    // Paging past the numbered records skips into the rest by what is left of `skip`.
    std::int64_t numbered = 0;
    if (skip > 0) {
      // The count is needed only with a skip, because the first query does not say how many rows
      // its OFFSET passed over.
      auto c = r.Prepare(texts.countOrdered.c_str());
      if (!c.ok()) return StoreStatus::kFailed;
      BindQuery(c, query, -1, 0);
      if (c.Step() != SQLITE_ROW) return StoreStatus::kFailed;
      numbered = c.Int(0);
    }
    auto s = r.Prepare(texts.orderedRest.c_str());
    if (!s.ok()) return StoreStatus::kFailed;
    // With 5 numbered records, skip 3 and limit 10, the first query gives 2, and this one gets
    // limit 8 and skip max(3 - 5, 0) = 0. With skip 7 the first gives none, and this one gets
    // limit 10 and skip 2.
    BindQuery(s, query, limit < 0 ? -1 : limit - got, std::max<std::int64_t>(skip - numbered, 0));
    if (CollectObjects(s, out, budget) != StoreStatus::kOk) return StoreStatus::kFailed;
  }
  return StoreStatus::kOk;
}

// Counts all matching records: the query's limit, skip, order and byte budget play no part, so the
// result can serve as the total behind a page.
StoreStatus SqliteStore::CountObjects(const ObjectQuery& query, std::int64_t* count) {
  Reading r = Read();
  auto s = r.Prepare(Texts().count[ShapeOf(query)].c_str());
  if (!s.ok()) return StoreStatus::kFailed;
  BindQuery(s, query, -1, 0);
  if (s.Step() != SQLITE_ROW) return StoreStatus::kFailed;
  *count = s.Int(0);
  return StoreStatus::kOk;
}

// The new hash and the removal of the user's other sessions commit together, so no session other
// than the kept one outlives the change. An unknown user gives kNotFound and no session is
// touched.
StoreStatus SqliteStore::ReplacePassword(const std::string& userId, const std::string& passwordHash,
                                         std::int64_t updatedAtMs, const std::string& keptTokenHash) {
  WriteLock lock(*this);
  if (!writer_.db || !Exec("BEGIN IMMEDIATE")) return StoreStatus::kFailed;
  StoreStatus status = StoreStatus::kFailed;
  {
    auto s = Prepare("UPDATE users SET password_hash = :hash, updated_at = :updated WHERE id = :id");
    s.Bind(":hash", passwordHash);
    s.Bind(":updated", updatedAtMs);
    s.Bind(":id", userId);
    if (s.Step() == SQLITE_DONE)
      status = sqlite3_changes(writer_.db) == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
  }
  if (status == StoreStatus::kOk) {
    auto s = Prepare("DELETE FROM sessions WHERE user_id = :user AND token_hash <> :kept");
    s.Bind(":user", userId);
    s.Bind(":kept", keptTokenHash);
    if (s.Step() != SQLITE_DONE) status = StoreStatus::kFailed;
  }
  if (status == StoreStatus::kOk && Exec("COMMIT")) return StoreStatus::kOk;
  Exec("ROLLBACK");
  return status == StoreStatus::kOk ? StoreStatus::kFailed : status;
}

// Credential hash and owner id are each unique, and a repeat of either gives kFailed. A device id
// may repeat, so one device can have several owners.
StoreStatus SqliteStore::InsertDevice(const std::string& credentialHash, const std::string& ownerId,
                                      const std::string& deviceId, std::int64_t nowMs) {
  WriteLock lock(*this);
  auto s = Prepare(
      "INSERT INTO devices (credential_hash, owner_id, device_id, created_at) "
      "VALUES (:hash, :owner, :device, :now)");
  s.Bind(":hash", credentialHash);
  s.Bind(":owner", ownerId);
  s.Bind(":device", deviceId);
  s.Bind(":now", nowMs);
  return s.Step() == SQLITE_DONE ? StoreStatus::kOk : StoreStatus::kFailed;
}

StoreStatus SqliteStore::FindDeviceOwner(const std::string& credentialHash, std::string* ownerId) {
  Reading r = Read();
  auto s = r.Prepare("SELECT owner_id FROM devices WHERE credential_hash = :hash");
  s.Bind(":hash", credentialHash);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreStatus::kNotFound;
  if (rc != SQLITE_ROW) return StoreStatus::kFailed;
  *ownerId = s.Text(0);
  return StoreStatus::kOk;
}

// The earliest registration wins; the owner id settles equal times, so repeated calls give the
// same answer.
StoreStatus SqliteStore::FindFirstDeviceOwner(const std::string& deviceId, std::string* ownerId) {
  Reading r = Read();
  auto s = r.Prepare(
      "SELECT owner_id FROM devices WHERE device_id = :device ORDER BY created_at, owner_id LIMIT 1");
  s.Bind(":device", deviceId);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreStatus::kNotFound;
  if (rc != SQLITE_ROW) return StoreStatus::kFailed;
  *ownerId = s.Text(0);
  return StoreStatus::kOk;
}

// Adds one notification and trims the owner's queue to the newest `keep` in the same transaction,
// so the queue is never seen over its length. With keep 3 and rows 4, 5 and 6 queued, adding 7
// deletes 4. Rows are ranked by `seq`, which AUTOINCREMENT only raises, and not by time, which may
// repeat.
StoreStatus SqliteStore::QueueNotification(const std::string& ownerId, const std::string& payload,
                                           std::int64_t nowMs, std::int64_t keep) {
  WriteLock lock(*this);
  if (!writer_.db || !Exec("BEGIN IMMEDIATE")) return StoreStatus::kFailed;
  bool ok = false;
  {
    auto insert =
        Prepare("INSERT INTO notifications (owner_id, payload, created_at) VALUES (:owner, :payload, :now)");
    insert.Bind(":owner", ownerId);
    insert.Bind(":payload", payload);
    insert.Bind(":now", nowMs);
    ok = insert.Step() == SQLITE_DONE;
  }
  if (ok) {
    auto trim = Prepare(
        "DELETE FROM notifications WHERE owner_id = :owner AND seq NOT IN "
        "(SELECT seq FROM notifications WHERE owner_id = :owner ORDER BY seq DESC LIMIT :keep)");
    trim.Bind(":owner", ownerId);
    trim.Bind(":keep", keep);
    ok = trim.Step() == SQLITE_DONE;
  }
  if (ok && Exec("COMMIT")) return StoreStatus::kOk;
  Exec("ROLLBACK");
  return StoreStatus::kFailed;
}

// Reading and deleting share one transaction, so a payload is handed out once and a failure leaves
// the queue as it was. Payloads are appended to the vector in queue order, but a failure after
// BEGIN clears the whole vector, including anything the caller had put there.
StoreStatus SqliteStore::TakeNotifications(const std::string& ownerId, std::vector<std::string>* payloads) {
  WriteLock lock(*this);
  if (!writer_.db || !Exec("BEGIN IMMEDIATE")) return StoreStatus::kFailed;
  // Sequence numbers start at 1, so -1 still means that nothing was read, and the delete is
  // skipped.
  std::int64_t last = -1;
  bool ok = true;
  {
    auto select = Prepare("SELECT seq, payload FROM notifications WHERE owner_id = :owner ORDER BY seq");
    select.Bind(":owner", ownerId);
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
      last = select.Int(0);
      payloads->push_back(select.Text(1));
    }
    ok = rc == SQLITE_DONE;
  }
  if (ok && last >= 0) {
    auto remove = Prepare("DELETE FROM notifications WHERE owner_id = :owner AND seq <= :last");
    remove.Bind(":owner", ownerId);
    remove.Bind(":last", last);
    ok = remove.Step() == SQLITE_DONE;
  }
  if (ok && Exec("COMMIT")) return StoreStatus::kOk;
  Exec("ROLLBACK");
  payloads->clear();
  return StoreStatus::kFailed;
}

// The test for a missing owner is part of the UPDATE, so of two competing claims only one changes
// the row. kNotFound covers a missing record, another class and a record already owned, even by
// the same owner.
StoreStatus SqliteStore::ClaimObject(const std::string& className, const std::string& id,
                                     const std::string& ownerId) {
  WriteLock lock(*this);
  auto s = Prepare("UPDATE objects SET owner = :owner WHERE class = :class AND id = :id AND owner = ''");
  s.Bind(":owner", ownerId);
  s.Bind(":class", className);
  s.Bind(":id", id);
  if (s.Step() != SQLITE_DONE) return StoreStatus::kFailed;
  return sqlite3_changes(writer_.db) == 1 ? StoreStatus::kOk : StoreStatus::kNotFound;
}

// Admits or refuses one attempt against several limits at once. The order is fixed: drop expired
// rows, check all keys, make room, then insert. One transaction covers it all, so two attempts
// cannot both take the last place, and a refusal leaves no rows behind.
StoreStatus SqliteStore::TakeAttempt(const std::vector<AttemptLimit>& keys, std::int64_t nowMs,
                                     std::int64_t windowMs, std::int64_t maxRows, std::string* attemptId) {
  WriteLock lock(*this);
  if (!writer_.db || !Exec("BEGIN IMMEDIATE")) return StoreStatus::kFailed;
  const auto fail = [this] {
    Exec("ROLLBACK");
    return StoreStatus::kFailed;
  };
  {
    // With nowMs 10000 and windowMs 1000, rows at 9000 or earlier go. What is left lies inside the
    // window, which is why the counts below need no time condition.
    auto s = Prepare("DELETE FROM attempts WHERE at <= :oldest");
    s.Bind(":oldest", nowMs - windowMs);
    if (s.Step() != SQLITE_DONE) return fail();
  }
  for (const AttemptLimit& key : keys) {
    auto s = Prepare("SELECT COUNT(*) FROM attempts WHERE key = :key");
    s.Bind(":key", key.key);
    if (s.Step() != SQLITE_ROW) return fail();
    // The limit is the number of attempts allowed per window: with limit 5, the fifth finds 4 rows
    // and passes, the sixth finds 5 and is refused. The ROLLBACK also brings back the expired
    // rows, which a later call deletes again.
    if (s.Int(0) >= key.limit) {
      Exec("ROLLBACK");
      return StoreStatus::kLimitReached;
    }
  }
  std::int64_t rows = 0;
  {
    auto s = Prepare("SELECT COUNT(*) FROM attempts");
    if (s.Step() != SQLITE_ROW) return fail();
    rows = s.Int(0);
  }
  const auto adding = static_cast<std::int64_t>(keys.size());
  // Keeps the table within maxRows by deleting the oldest rows, whichever key they belong to. With
  // 99 rows, 3 keys and maxRows 100, that is 99 + 3 - 100 = 2 rows.
  if (rows + adding > maxRows) {
    auto s = Prepare("DELETE FROM attempts WHERE rowid IN (SELECT rowid FROM attempts ORDER BY at LIMIT :n)");
    s.Bind(":n", rows + adding - maxRows);
    if (s.Step() != SQLITE_DONE) return fail();
  }
  // One id is shared by the rows of all keys, so ReleaseAttempt can take back the whole attempt
  // with it.
  const std::string id = credentials::NewId();
  for (const AttemptLimit& key : keys) {
    auto s = Prepare("INSERT INTO attempts (attempt_id, key, at) VALUES (:id, :key, :at)");
    s.Bind(":id", id);
    s.Bind(":key", key.key);
    s.Bind(":at", nowMs);
    if (s.Step() != SQLITE_DONE) return fail();
  }
  // `attemptId` is set only after the commit, so a caller never holds the id of an attempt that
  // was not stored.
  if (!Exec("COMMIT")) return fail();
  *attemptId = id;
  return StoreStatus::kOk;
}

// Takes back the rows of one attempt under all its keys. When a key to clear is given, that key's
// rows from other attempts go as well, which resets its count. An id that matches nothing still
// gives kOk.
StoreStatus SqliteStore::ReleaseAttempt(const std::string& attemptId, const std::string& clearedKey) {
  WriteLock lock(*this);
  auto s = Prepare("DELETE FROM attempts WHERE attempt_id = :id OR (key = :key AND :key <> '')");
  s.Bind(":id", attemptId);
  s.Bind(":key", clearedKey);
  return s.Step() == SQLITE_DONE ? StoreStatus::kOk : StoreStatus::kFailed;
}

// Rows older than the window are counted until a TakeAttempt deletes them.
StoreStatus SqliteStore::CountAttempts(std::int64_t* count) {
  Reading r = Read();
  auto s = r.Prepare("SELECT COUNT(*) FROM attempts");
  if (s.Step() != SQLITE_ROW) return StoreStatus::kFailed;
  *count = s.Int(0);
  return StoreStatus::kOk;
}

// The walks read one row at a time; the visitor must not call back into this store.
StoreStatus SqliteStore::ForEachUser(const std::function<bool(const StoredUser&)>& visit) {
  // Held for the whole walk. On the writer's connection, writes wait until the walk ends; on a
  // read connection they go on, and the walk keeps seeing the state at its start.
  Reading r = Read();
  auto s = r.Prepare(
      "SELECT id, user_name, email, password_hash, created_at, updated_at, fields FROM users ORDER BY id");
  if (!s.ok()) return StoreStatus::kFailed;
  for (;;) {
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return StoreStatus::kOk;
    if (rc != SQLITE_ROW) return StoreStatus::kFailed;
    // The values follow the order of StoredUser's members; the parsed fields are filled in
    // separately below.
    StoredUser user{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4), s.Int(5)};
    if (!ReadFields(s.Text(6), true, &user.fields, &user.fieldsText)) return StoreStatus::kFailed;
    // A visitor that returns false ends the walk early, and that counts as success, so kOk does
    // not prove that all rows were visited.
    if (!visit(user)) return StoreStatus::kOk;
  }
}

// Expired sessions that have not been purged are visited too; the visitor gets the expiry and can
// decide.
StoreStatus SqliteStore::ForEachSession(
    const std::function<bool(const std::string&, const std::string&, std::int64_t)>& visit) {
  Reading r = Read();
  auto s = r.Prepare("SELECT token_hash, user_id, expires_at FROM sessions ORDER BY token_hash");
  if (!s.ok()) return StoreStatus::kFailed;
  for (;;) {
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return StoreStatus::kOk;
    if (rc != SQLITE_ROW) return StoreStatus::kFailed;
    if (!visit(s.Text(0), s.Text(1), s.Int(2))) return StoreStatus::kOk;
  }
}

// Unlike FindObjects, this parses the fields of each record, so one row whose JSON cannot be read
// ends the walk with kFailed after earlier records were already visited.
StoreStatus SqliteStore::ForEachObject(const std::function<bool(const StoredObject&)>& visit) {
  Reading r = Read();
  auto s = r.Prepare("SELECT id, class, created_at, updated_at, fields, owner FROM objects ORDER BY id");
  if (!s.ok()) return StoreStatus::kFailed;
  for (;;) {
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return StoreStatus::kOk;
    if (rc != SQLITE_ROW) return StoreStatus::kFailed;
    StoredObject object;
    if (!ReadObject(s.raw(), &object)) return StoreStatus::kFailed;
    if (!visit(object)) return StoreStatus::kOk;
  }
}

// Walks in order of credential hash, so the rows of one device or owner do not come together.
StoreStatus SqliteStore::ForEachDevice(const std::function<bool(const std::string&, const std::string&,
                                                                const std::string&, std::int64_t)>& visit) {
  Reading r = Read();
  auto s = r.Prepare(
      "SELECT credential_hash, owner_id, device_id, created_at FROM devices ORDER BY credential_hash");
  if (!s.ok()) return StoreStatus::kFailed;
  for (;;) {
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return StoreStatus::kOk;
    if (rc != SQLITE_ROW) return StoreStatus::kFailed;
    if (!visit(s.Text(0), s.Text(1), s.Text(2), s.Int(3))) return StoreStatus::kOk;
  }
}

}  // namespace backend
