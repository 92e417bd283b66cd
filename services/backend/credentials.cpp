/*
 * Wraps libsodium for password hashes, random tokens and identifiers, with binary values turned
 * into hex text. The public functions go through Init first, so callers need no start-up call of
 * their own, and the password functions report failure when the library cannot start.
 */
#include "services/backend/credentials.h"

#include <sodium.h>

#include <array>

namespace backend::credentials {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex also writes a closing NUL, so the buffer has one extra char that is dropped
  // afterwards: 16 bytes need 33 chars and give 32 digits.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

}  // namespace

bool Init() {
  // Runs once even when threads race here. sodium_init returns 1 when the library was already
  // started, so only a negative result is a failure.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::optional<std::string> HashPassword(const std::string& password, unsigned long long opsLimit,
                                        std::size_t memLimit) {
  if (!Init()) return std::nullopt;
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), opsLimit, memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return std::string(out.data());
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  // The length check leaves room for the NUL that the zero-filled array supplies after the copied
  // hash.
  if (!Init() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  std::array<char, crypto_pwhash_STRBYTES> stored{};
  hash.copy(stored.data(), hash.size());
  return crypto_pwhash_str_verify(stored.data(), password.data(), password.size()) == 0;
}

std::string NewToken() {
  Init();
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

std::string HashToken(const std::string& token) {
  Init();
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return Hex(digest.data(), digest.size());
}

bool SameHash(const std::string& a, const std::string& b) {
  Init();
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string NewId() {
  Init();
  std::array<unsigned char, 8> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

}  // namespace backend::credentials
