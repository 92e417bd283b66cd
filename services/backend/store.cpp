/*
 * Checks a row's stored JSON text and hands it on, parsing it only on request.
 */
#include "services/backend/store.h"

namespace backend {

bool ReadFields(std::string text, bool parse, nlohmann::json* fields, std::string* fieldsText) {
  if (parse) {
    *fields = nlohmann::json::parse(text, nullptr, false);
    // With exceptions off, malformed text parses to a discarded value, which is not an object
    // either.
    if (!fields->is_object()) return false;
  } else if (text.size() < 2 || text.front() != '{' || text.back() != '}') {
    return false;
  }
  *fieldsText = std::move(text);
  return true;
}

}  // namespace backend
