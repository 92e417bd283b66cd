#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace net {

// Little-endian writer over a growing byte buffer.
class WireWriter {
 public:
  explicit WireWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Bytes(b, sizeof b);
  }
  void U32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Bytes(b, sizeof b);
  }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  // Unsigned LEB128: small counts and ids cost one byte.
  void VarU(std::uint32_t v) {
    std::uint8_t b[5];
    std::size_t n = 0;
    while (v >= 0x80) {
      b[n++] = static_cast<std::uint8_t>(v | 0x80);
      v >>= 7;
    }
    b[n++] = static_cast<std::uint8_t>(v);
    Bytes(b, n);
  }
  void VarI(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    VarU((u << 1) ^ static_cast<std::uint32_t>(v >> 31));
  }
  void Text(const std::string& s) {
    VarU(static_cast<std::uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  // Appends n bytes at once: one growth check and one copy instead of one per byte.
  void Bytes(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), bytes, bytes + n);
  }
  void Bytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  std::size_t size() const { return out_.size(); }

 private:
  std::vector<std::uint8_t>& out_;
};

// Bounds-checked reader: a read past the end or a bad varint marks the reader failed and yields zeros, so a
// decoder checks ok() once at the end instead of after every field.
class WireReader {
 public:
  explicit WireReader(std::span<const std::uint8_t> in) : in_(in) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  std::size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
  bool AtEnd() const { return pos_ == in_.size(); }

  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return in_[pos_++];
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    std::uint32_t hi = U16();
    return lo | (hi << 16);
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() {
    std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::uint32_t VarU() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      std::uint8_t b = U8();
      if (!ok_) return 0;
      if (shift == 28 && (b & 0xF0) != 0) break;  // more than 32 bits
      v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return v;
    }
    Fail();
    return 0;
  }
  std::int32_t VarI() {
    std::uint32_t u = VarU();
    return static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1));
  }
  // A count of items each at least minItemBytes long: fails when the rest of the input cannot hold them, so a
  // forged count never makes the decoder reserve memory.
  std::uint32_t Count(std::uint32_t maxCount, std::size_t minItemBytes) {
    std::uint32_t n = VarU();
    if (n > maxCount || n * std::max<std::size_t>(minItemBytes, 1) > remaining()) {
      Fail();
      return 0;
    }
    return n;
  }
  // A length-prefixed run of bytes, as WireWriter::VarU then Bytes wrote it.
  std::vector<std::uint8_t> Bytes(std::uint32_t maxLength) {
    std::uint32_t n = Count(maxLength, 1);
    if (!ok_) return {};
    return Raw(n);
  }
  // The next n bytes; empty (and failed) when fewer are left.
  std::vector<std::uint8_t> Raw(std::size_t n) {
    if (!Need(n)) return {};
    std::vector<std::uint8_t> bytes(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                    in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return bytes;
  }
  std::string Text(std::uint32_t maxLength) {
    std::uint32_t n = Count(maxLength, 1);
    if (!ok_) return {};
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  bool Need(std::size_t n) {
    if (!ok_ || in_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace net
