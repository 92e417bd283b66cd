#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace net {

class Table;

enum class ValueType : std::uint8_t {
  Null = 0,
  Bool = 1,
  Byte = 2,
  Int16 = 3,
  Int32 = 4,
  Float = 5,
  Text = 6,
  Vector3 = 7,
  Quaternion = 8,
  Int16Array = 9,
  Int32Array = 10,
  Vector3Array = 11,
  Table = 12,
};
inline constexpr std::uint8_t kValueTypeCount = 13;

const char* ValueTypeName(ValueType type);

// One typed value as every device reads it back: a byte written on one device is a byte on all of them.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data_(v) {}
  Value(std::uint8_t v) : data_(v) {}
  Value(std::int16_t v) : data_(v) {}
  Value(std::int32_t v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(const engine::Vector3& v) : data_(v) {}
  Value(const engine::Quaternion& v) : data_(v) {}
  Value(std::vector<std::int16_t> v) : data_(std::move(v)) {}
  Value(std::vector<std::int32_t> v) : data_(std::move(v)) {}
  Value(std::vector<engine::Vector3> v) : data_(std::move(v)) {}
  Value(const Table& v);
  Value(Table&& v);

  Value(const Value& other);
  Value(Value&&) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&&) noexcept = default;
  ~Value();

  ValueType type() const { return static_cast<ValueType>(data_.index()); }
  bool isNull() const { return type() == ValueType::Null; }
  bool isNumber() const;

  // Typed access: nullptr when the value holds another type.
  template <class T>
  T* GetIf() {
    if constexpr (std::is_same_v<T, Table>) {
      auto* box = std::get_if<TableBox>(&data_);
      return box ? box->get() : nullptr;
    } else {
      return std::get_if<T>(&data_);
    }
  }
  template <class T>
  const T* GetIf() const {
    return const_cast<Value*>(this)->GetIf<T>();
  }
  template <class T>
  bool Is() const {
    return GetIf<T>() != nullptr;
  }

  // Any number converted to a 32-bit integer (floats truncated); std::nullopt for every other type.
  std::optional<std::int32_t> AsInt() const;
  // The text, or std::nullopt.
  std::optional<std::string> AsText() const;

  bool operator==(const Value& other) const;
  std::string ToString() const;

 private:
  using TableBox = std::unique_ptr<Table>;
  std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, float, std::string,
               engine::Vector3, engine::Quaternion, std::vector<std::int16_t>, std::vector<std::int32_t>,
               std::vector<engine::Vector3>, TableBox>
      data_;
};

// A property table: text keys, typed values, iterated in key order so every device walks it alike.
class Table {
 public:
  using Map = std::map<std::string, Value, std::less<>>;

  Table() = default;
  Table(std::initializer_list<std::pair<const std::string, Value>> entries) : entries_(entries) {}

  Value& operator[](const std::string& key) { return entries_[key]; }
  // The value under key, or nullptr.
  Value* Find(std::string_view key);
  const Value* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void Set(const std::string& key, Value value) { entries_[key] = std::move(value); }
  bool Remove(std::string_view key);
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Applies a change set: each entry replaces the key's value, a null value removes the key.
  void Merge(const Table& changes);

  Map::iterator begin() { return entries_.begin(); }
  Map::iterator end() { return entries_.end(); }
  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }

  bool operator==(const Table& other) const { return entries_ == other.entries_; }
  std::string ToString() const;

 private:
  Map entries_;
};

}  // namespace net
