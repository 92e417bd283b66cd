#pragma once

#include <memory>
#include <string>

#include "services/backend/callbacks.h"
#include "services/backend/record.h"

namespace backend {

// A user record: an account of the backend service with the fields the game keeps on it. The static calls
// and Save reach the backend client of the current world.
class User : public Record {
 public:
  // A record for an account the service does not hold yet; SignUp or Save creates it.
  static std::shared_ptr<User> New(std::string userName, std::string email, std::string password);
  // The signed-in user, kept across launches, or null.
  static std::shared_ptr<User> Current();

  static void LogIn(const std::string& userName, const std::string& password, Done done);
  static void LogOut(Done done = {});

  // Creates the account with the fields added so far; on success this record becomes the current user.
  void SignUp(Done done);
  // A record the service does not hold is created as by SignUp. A held record sends its pending changes;
  // with none pending, `done` runs at once, inside this call.
  void Save(Done done = {});

  const std::string& UserName() const { return userName_; }
  const std::string& Email() const { return email_; }

 private:
  friend class BackendClient;

  std::string userName_;
  std::string email_;
  // Needed only to create the account; dropped once the service holds it, and never cached.
  std::string password_;
};

}  // namespace backend
