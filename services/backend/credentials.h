#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace backend {

// Password and session-token handling. Passwords are kept only as Argon2id hashes; tokens are 128 random
// bits handed to the client once and kept by the service only as their SHA-256.
namespace credentials {

// False when libsodium cannot start; nothing else here works then.
bool Init();

std::optional<std::string> HashPassword(const std::string& password, unsigned long long opsLimit,
                                        std::size_t memLimit);
bool VerifyPassword(const std::string& hash, const std::string& password);

std::string NewToken();
std::string HashToken(const std::string& token);
// Compares two hashes in time that does not depend on where they differ.
bool SameHash(const std::string& a, const std::string& b);
// A record identifier: 16 lower-case hex digits from 64 random bits.
std::string NewId();

}  // namespace credentials
}  // namespace backend
