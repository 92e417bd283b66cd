#pragma once

#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why an operation failed. `code` is a stable text a caller or a peer may test ("E409001", "io"); `message`
// is for people and the log.
struct Error {
  std::string code;
  std::string message;
};

// Success, or the error that stopped an operation. Every layer returns this instead of a bool with an error
// out-parameter, so a failure cannot be dropped without the compiler saying so.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(Error error) : error_(std::move(error)), failed_(true) {}
  static Status Ok() { return {}; }
  static Status Fail(std::string code, std::string message) {
    return Status(Error{std::move(code), std::move(message)});
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Meaningful only when !ok().
  const Error& error() const { return error_; }
  const std::string& code() const { return error_.code; }
  const std::string& message() const { return error_.message; }

 private:
  Error error_;
  bool failed_ = false;
};

// A value, or the error that prevented it; the caller must look before using the value.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const Error& error() const { return std::get<1>(v_); }
  // The outcome without the value, for a caller that passes a failure on.
  Status status() const { return ok() ? Status::Ok() : Status(error()); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace engine
