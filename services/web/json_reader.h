#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"

namespace web {

// One field of a record read from JSON: the key and the member it fills.
template <class Record, class Member>
struct JsonField {
  const char* key;
  Member Record::*member;
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(const char* key, Member Record::*member) {
  return {key, member};
}

// Reads a JSON object into a record whose fields are bound to keys, usually through BRONTEL_JSON_FIELDS
// (field names equal the keys). Supported members: text, bool, integers, floating point.
// Keys the record does not bind are ignored; a missing key or a null keeps the member's default.
// Anything else that does not fit (not JSON, not an object, a value of another type, an integer out of
// range) is a failure, never a crash or an exception.
class JsonReader {
 public:
  // Nesting deeper than this is refused before it is built.
  static constexpr int kMaxDepth = 64;

  // The record, or why the text could not become one (code "json").
  template <class T>
  static engine::Result<T> Read(std::string_view text) {
    std::string error;
    nlohmann::json doc;
    if (!Parse(text, doc, error)) return engine::Error{kErrorCode, std::move(error)};
    T record{};
    bool ok = true;
    std::apply([&](const auto&... field) { ((ok = ok && ReadField(doc, field, record, error)), ...); },
               T::JsonFields());
    if (!ok) return engine::Error{kErrorCode, std::move(error)};
    return record;
  }
  static constexpr const char* kErrorCode = "json";

 private:
  // Fills `doc` with a parsed object; otherwise sets `error`.
  static bool Parse(std::string_view text, nlohmann::json& doc, std::string& error);
  // Converts one present, non-null value; false with `error` set when it does not fit.
  static bool Convert(const nlohmann::json& value, std::string& out, std::string& error);
  static bool Convert(const nlohmann::json& value, bool& out, std::string& error);
  static bool Convert(const nlohmann::json& value, std::int64_t& out, std::string& error);
  static bool Convert(const nlohmann::json& value, double& out, std::string& error);

  template <class Record, class Member>
  static bool ReadField(const nlohmann::json& doc, const JsonField<Record, Member>& field, Record& record,
                        std::string& error) {
    auto it = doc.find(field.key);
    if (it == doc.end() || it->is_null()) return true;
    Member& out = record.*(field.member);
    if constexpr (std::is_same_v<Member, bool> || std::is_same_v<Member, std::string>) {
      if (Convert(*it, out, error)) return true;
    } else if constexpr (std::is_integral_v<Member>) {
      std::int64_t wide = 0;
      if (Convert(*it, wide, error)) {
        if (std::in_range<Member>(wide)) {
          out = static_cast<Member>(wide);
          return true;
        }
        error = "out of range";
      }
    } else if constexpr (std::is_floating_point_v<Member>) {
      double wide = 0;
      if (Convert(*it, wide, error)) {
        out = static_cast<Member>(wide);
        return true;
      }
    } else {
      static_assert(std::is_same_v<Member, void>, "JsonReader: unsupported member type");
    }
    error = std::string("field \"") + field.key + "\": " + error;
    return false;
  }
};

}  // namespace web

// BRONTEL_JSON_FIELDS(Type, a, b, c) inside `struct Type` binds the members a, b and c to the keys "a",
// "b" and "c".
#define BRONTEL_JSON_FIELDS(Type, ...)                                                    \
  static auto JsonFields() {                                                              \
    return std::make_tuple(BRONTEL_JSON_FOR_EACH(BRONTEL_JSON_FIELD, Type, __VA_ARGS__)); \
  }
#define BRONTEL_JSON_FIELD(Type, name) ::web::Field(#name, &Type::name)

// Applies macro(Type, x) to every further argument, comma-separated (up to 256 arguments).
#define BRONTEL_JSON_PARENS ()
#define BRONTEL_JSON_EXPAND(...) BRONTEL_JSON_EXPAND4(BRONTEL_JSON_EXPAND4(BRONTEL_JSON_EXPAND4(__VA_ARGS__)))
#define BRONTEL_JSON_EXPAND4(...) \
  BRONTEL_JSON_EXPAND3(BRONTEL_JSON_EXPAND3(BRONTEL_JSON_EXPAND3(__VA_ARGS__)))
#define BRONTEL_JSON_EXPAND3(...) \
  BRONTEL_JSON_EXPAND2(BRONTEL_JSON_EXPAND2(BRONTEL_JSON_EXPAND2(__VA_ARGS__)))
#define BRONTEL_JSON_EXPAND2(...) \
  BRONTEL_JSON_EXPAND1(BRONTEL_JSON_EXPAND1(BRONTEL_JSON_EXPAND1(__VA_ARGS__)))
#define BRONTEL_JSON_EXPAND1(...) __VA_ARGS__
#define BRONTEL_JSON_FOR_EACH(macro, Type, ...) \
  __VA_OPT__(BRONTEL_JSON_EXPAND(BRONTEL_JSON_FOR_EACH_STEP(macro, Type, __VA_ARGS__)))
#define BRONTEL_JSON_FOR_EACH_STEP(macro, Type, first, ...) \
  macro(Type, first) __VA_OPT__(, BRONTEL_JSON_FOR_EACH_AGAIN BRONTEL_JSON_PARENS(macro, Type, __VA_ARGS__))
#define BRONTEL_JSON_FOR_EACH_AGAIN() BRONTEL_JSON_FOR_EACH_STEP
