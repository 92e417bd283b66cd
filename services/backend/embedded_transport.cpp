/*
 * Runs the backend in the calling process: it opens the store, builds the service and router over
 * it, and passes each request to the router. Start-up problems are kept as text, and Call checks
 * that text before anything reaches the router.
 */
#include "services/backend/embedded_transport.h"

#include "engine/platform/atomic_file.h"

namespace backend {

namespace {

// A device's own database that is not a database any more would fail every later start: it is kept under
// another name, with its journal files, and a fresh one takes its place.
std::unique_ptr<SqliteStore> OpenOrSetAside(const std::filesystem::path& file, std::string* notice) {
  auto store = std::make_unique<SqliteStore>(file);
  if (store->IsOpen() || !store->OpenFailedCorrupt()) return store;
  const std::string reason = store->OpenError();
  // The database must be closed before its file is renamed; the reason is read first because the
  // store is gone after this.
  store.reset();
  const std::filesystem::path aside = engine::atomic_file::SetAside(file);
  if (aside.empty()) return std::make_unique<SqliteStore>(file);
  // SQLite's journal files move with the old database, so that the fresh one does not start beside
  // files of another.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec;
    const std::filesystem::path companion = file.string() + suffix;
    if (std::filesystem::exists(companion, ec))
      std::filesystem::rename(companion, aside.string() + suffix, ec);
  }
  *notice = "the database " + file.string() + " was unreadable (" + reason + "); it is kept as " +
            aside.string() + " and a new, empty one is used";
  return std::make_unique<SqliteStore>(file);
}

}  // namespace

EmbeddedTransport::EmbeddedTransport(const std::filesystem::path& databaseFile, BackendServiceConfig config)
    : store_([&]() -> std::unique_ptr<Store> {
        // Runs while store_ is being initialised; both text members are declared before it and so
        // already exist.
        auto sqlite = OpenOrSetAside(databaseFile, &startNotice_);
        if (!sqlite->IsOpen())
          startError_ = "cannot open " + databaseFile.string() + ": " + sqlite->OpenError();
        return sqlite;
      }()),
      service_(*store_, config),
      router_(service_) {
  // An open error is kept in preference to a config error.
  if (startError_.empty()) startError_ = config.Validate();
}

EmbeddedTransport::EmbeddedTransport(std::unique_ptr<Store> store, BackendServiceConfig config)
    : store_(std::move(store)), service_(*store_, config), router_(service_) {
  startError_ = config.Validate();
}

ApiReply EmbeddedTransport::Call(const ApiRequest& request) {
  if (!startError_.empty()) {
    return ApiRouter::ErrorReply(Error{codes::kInternal, "The embedded backend is not running."});
  }
  return router_.Handle(request);
}

}  // namespace backend
