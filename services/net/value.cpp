/*
 * Implements copying, comparing, converting and printing of Value, and the lookups and merging of
 * Table. The two types nest: a Value owns its Table through a pointer, so the copy, comparison and
 * print code each treat that case apart and recurse through the table's entries.
 */
#include "services/net/value.h"

#include <cstring>
#include <sstream>

namespace net {

// The switch has no default; a number outside the enum, cast to ValueType, ends at the "?" below.
const char* ValueTypeName(ValueType type) {
  switch (type) {
    case ValueType::Null:
      return "null";
    case ValueType::Bool:
      return "bool";
    case ValueType::Byte:
      return "byte";
    case ValueType::Int16:
      return "int16";
    case ValueType::Int32:
      return "int32";
    case ValueType::Float:
      return "float";
    case ValueType::Text:
      return "text";
    case ValueType::Vector3:
      return "vector3";
    case ValueType::Quaternion:
      return "quaternion";
    case ValueType::Int16Array:
      return "int16[]";
    case ValueType::Int32Array:
      return "int32[]";
    case ValueType::Vector3Array:
      return "vector3[]";
    case ValueType::Table:
      return "table";
  }
  return "?";
}

// Defined here because Table is still incomplete where the header declares Value.
Value::Value(const Table& v) : data_(std::make_unique<Table>(v)) {}
Value::Value(Table&& v) : data_(std::make_unique<Table>(std::move(v))) {}
Value::~Value() = default;

Value::Value(const Value& other) {
  *this = other;
}

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  if (const auto* box = std::get_if<TableBox>(&other.data_)) {
    // The boxed pointer cannot be copied, so the table is cloned, nested tables included. The
    // clone is finished before the old content goes.
    data_ = std::make_unique<Table>(**box);
  } else {
    std::visit(
        [this](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The visitor is compiled for every alternative, and assigning a const unique_ptr would
          // not compile, so that branch is discarded.
          if constexpr (!std::is_same_v<T, TableBox>) data_ = v;
        },
        other.data_);
  }
  return *this;
}

bool Value::isNumber() const {
  switch (type()) {
    case ValueType::Byte:
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Float:
      return true;
    default:
      return false;
  }
}

// A bool is not a number here and gives nullopt, as isNumber also has it.
std::optional<std::int32_t> Value::AsInt() const {
  if (auto* v = GetIf<std::uint8_t>()) return *v;
  if (auto* v = GetIf<std::int16_t>()) return *v;
  if (auto* v = GetIf<std::int32_t>()) return *v;
  if (auto* v = GetIf<float>()) {
    // Out-of-range floats would be undefined to convert; clamp them.
    if (!(*v > -2147483648.0f)) return INT32_MIN;
    // 2147483648 is the first float above INT32_MAX, which has no exact float of its own. NaN has
    // already left as INT32_MIN.
    if (!(*v < 2147483648.0f)) return INT32_MAX;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<std::int32_t>(*v);
  }
  return std::nullopt;
}

std::optional<std::string> Value::AsText() const {
  if (auto* v = GetIf<std::string>()) return *v;
  return std::nullopt;
}

bool Value::operator==(const Value& other) const {
  // Types must match, so an int16 5 and an int32 5 are unequal.
  if (type() != other.type()) return false;
  // Compares the contents; comparing data_ would compare the two pointers.
  if (auto* t = GetIf<Table>()) return *t == *other.GetIf<Table>();
  if (auto* f = GetIf<float>()) {
    // Bitwise so a NaN read back equals the NaN that was sent.
    float g = *other.GetIf<float>();
    // The bitwise test also makes 0.0 and -0.0 unequal.
    return std::memcmp(f, &g, sizeof g) == 0;
  }
  return data_ == other.data_;
}

namespace {
template <class T>
void JoinArray(std::ostringstream& out, const std::vector<T>& items) {
  out << '[';
  for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << items[i];
  out << ']';
}
}  // namespace

std::string Value::ToString() const {
  std::ostringstream out;
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Byte and int16 get a prefix that tells them from an int32 in the output. The byte is
        // cast to int because a stream would print it as a character.
        if constexpr (std::is_same_v<T, std::monostate>)
          out << "null";
        else if constexpr (std::is_same_v<T, bool>)
          out << (v ? "true" : "false");
        else if constexpr (std::is_same_v<T, std::uint8_t>)
          out << "(byte)" << int(v);
        else if constexpr (std::is_same_v<T, std::int16_t>)
          out << "(short)" << v;
        else if constexpr (std::is_same_v<T, std::string>)
          out << '"' << v << '"';
        else if constexpr (std::is_same_v<T, TableBox>)
          out << v->ToString();
        else if constexpr (std::is_same_v<T, std::vector<std::int16_t>> ||
                           std::is_same_v<T, std::vector<std::int32_t>> ||
                           std::is_same_v<T, std::vector<engine::Vector3>>)
          JoinArray(out, v);
        else
          out << v;
      },
      data_);
  return out.str();
}

// The map's transparent comparator lets a string_view be looked up without building a std::string.
// The pointer stays valid until that key is removed.
Value* Table::Find(std::string_view key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const Value* Table::Find(std::string_view key) const {
  return const_cast<Table*>(this)->Find(key);
}

bool Table::Remove(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

// Merging {b: null, c: 3} into {a: 1, b: 2} leaves {a: 1, c: 3}. A nested table replaces the old
// one whole. changes must be a different table, since erasing from the map being walked would
// break the loop.
void Table::Merge(const Table& changes) {
  for (const auto& [key, value] : changes) {
    if (value.isNull())
      entries_.erase(key);
    else
      entries_[key] = value;
  }
}

std::string Table::ToString() const {
  std::ostringstream out;
  out << '{';
  bool first = true;
  for (const auto& [key, value] : entries_) {
    out << (first ? "" : ", ") << key << ": " << value.ToString();
    first = false;
  }
  out << '}';
  return out.str();
}

}  // namespace net
