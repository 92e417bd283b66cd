/*
 * Passes each sign-in, sign-up and save request to the backend client of the current world, which
 * also supplies the signed-in user.
 */
#include "services/backend/user.h"

#include "services/backend/backend_client.h"

namespace backend {

std::shared_ptr<User> User::New(std::string userName, std::string email, std::string password) {
  auto user = std::make_shared<User>();
  user->userName_ = std::move(userName);
  user->email_ = std::move(email);
  user->password_ = std::move(password);
  return user;
}

std::shared_ptr<User> User::Current() {
  return BackendClient::Current().CurrentUser();
}

void User::LogIn(const std::string& userName, const std::string& password, Done done) {
  BackendClient::Current().LogIn(userName, password, std::move(done));
}

void User::LogOut(Done done) {
  BackendClient::Current().LogOut(std::move(done));
}

void User::SignUp(Done done) {
  // shared_from_this needs a record already owned by a shared_ptr, as New returns; on any other it
  // throws bad_weak_ptr.
  BackendClient::Current().SignUp(std::static_pointer_cast<User>(shared_from_this()), std::move(done));
}

void User::Save(Done done) {
  BackendClient::Current().Save(std::static_pointer_cast<User>(shared_from_this()), std::move(done));
}

}  // namespace backend
