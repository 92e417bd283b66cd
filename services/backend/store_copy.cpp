/*
 * Copies one store into another in four passes, each walking a source table through a visitor that
 * looks the row's key up in the target and inserts the row only when it is missing. A visitor
 * reports a failed write through the shared `problem` text and ends its walk by answering false.
 * The first failure ends the whole copy, so later passes run only after the earlier ones
 * succeeded.
 */
#include "services/backend/store_copy.h"

#include <limits>

#include "services/backend/sqlite_store.h"

namespace backend {

std::string CopyStore(SqliteStore& from, Store& to, CopyCounts* counts) {
  *counts = CopyCounts{};
  std::string problem;
  // Users first: sessions name them.
  const StoreStatus users = from.ForEachUser([&](const StoredUser& user) {
    StoredUser existing;
    const StoreStatus found = to.FindUserById(user.id, &existing);
    if (found == StoreStatus::kOk) return true;
    // Only kNotFound proves the row missing; after another status, such as kFailed, nothing is
    // inserted.
    if (found != StoreStatus::kNotFound || to.InsertUser(user) != StoreStatus::kOk) {
      problem = "user " + user.id + " could not be written";
      return false;
    }
    ++counts->users;
    return true;
  });
  // Checked before the walk's status, so that a failed write is reported by its row and not as a
  // failed read.
  if (!problem.empty()) return problem;
  if (users != StoreStatus::kOk) return "the users could not be read";

  const StoreStatus sessions = from.ForEachSession([&](const std::string& tokenHash,
                                                       const std::string& userId, std::int64_t expiresAtMs) {
    std::string owner;
    // The lowest possible time stands in for now, so that sessions already expired are found too.
    // With the real time they would come back as kNotFound, and a repeated copy would try to
    // insert them a second time.
    const StoreStatus found = to.FindSessionUser(tokenHash, std::numeric_limits<std::int64_t>::min(), &owner);
    if (found == StoreStatus::kOk) return true;
    if (found != StoreStatus::kNotFound ||
        to.InsertSession(tokenHash, userId, expiresAtMs) != StoreStatus::kOk) {
      problem = "a session of user " + userId + " could not be written";
      return false;
    }
    ++counts->sessions;
    return true;
  });
  if (!problem.empty()) return problem;
  if (sessions != StoreStatus::kOk) return "the sessions could not be read";

  const StoreStatus records = from.ForEachObject([&](const StoredObject& object) {
    StoredObject existing;
    const StoreStatus found = to.FindObject(object.className, object.id, &existing);
    if (found == StoreStatus::kOk) return true;
    if (found != StoreStatus::kNotFound || to.InsertObject(object) != StoreStatus::kOk) {
      problem = "record " + object.className + "/" + object.id + " could not be written";
      return false;
    }
    ++counts->records;
    return true;
  });
  if (!problem.empty()) return problem;
  if (records != StoreStatus::kOk) return "the records could not be read";

  const StoreStatus devices =
      from.ForEachDevice([&](const std::string& credentialHash, const std::string& ownerId,
                             const std::string& deviceId, std::int64_t createdAtMs) {
        std::string owner;
        const StoreStatus found = to.FindDeviceOwner(credentialHash, &owner);
        if (found == StoreStatus::kOk) return true;
        if (found != StoreStatus::kNotFound ||
            to.InsertDevice(credentialHash, ownerId, deviceId, createdAtMs) != StoreStatus::kOk) {
          // Names the device and not the credential hash, which is the row's key.
          problem = "device " + deviceId + " could not be written";
          return false;
        }
        ++counts->devices;
        return true;
      });
  if (!problem.empty()) return problem;
  if (devices != StoreStatus::kOk) return "the devices could not be read";
  return "";
}

}  // namespace backend
