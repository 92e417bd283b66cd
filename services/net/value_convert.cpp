/*
 * Joins the type names of a list of values with commas; an empty list gives an empty string.
 */
#include "services/net/value_convert.h"

namespace net {

std::string DescribeTypes(const std::vector<Value>& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ", ";
    out += ValueTypeName(v.type());
  }
  return out;
}

}  // namespace net
