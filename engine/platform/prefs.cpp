/*
 * Keeps typed key-value pairs in a sorted map and mirrors them to one text file. The constructor
 * loads that file; afterwards getters and setters work in memory, and a change raises dirty_ until
 * CommitTemporary lowers it. Saving writes the output of Serialize to a temporary file and then
 * renames it, while loading has Parse read the same layout back, so the two must change together.
 * With an empty file_, loading and saving succeed without touching the disk.
 */
#include "engine/platform/prefs.h"

#include <charconv>
#include <system_error>

#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// File layout: a header line, one "<type>\t<key>\t<value>" line per entry (i, f or s; tabs, newlines and
// backslashes escaped), and an "end\t<count>" line, so a cut-off file is recognised as unreadable.
constexpr std::string_view kHeader = "brontel-prefs 1";

// Raw tabs and newlines are the file's separators, so none may survive inside a key or text. The
// backslash is escaped as well, or a text holding a backslash followed by t would come back as a
// tab.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

// Reverses AppendEscaped. An unknown escape or a lone backslash at the end returns false, with
// `out` then holding just the part decoded so far.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

// Succeeds only when the number uses up the whole text: 12 passes, while 12x, an empty text or a
// value too large for N fails.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

Prefs::Prefs(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
  Load();
}

// The suffix goes on the full name, prefs.txt becoming prefs.txt.tmp, so the later rename stays
// within one folder.
std::filesystem::path Prefs::temporaryFile() const {
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  return tmp;
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v != nullptr ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v != nullptr ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v != nullptr ? *v : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
  // Assigning also replaces a value of another type under this key, and dirty_ rises even when the
  // value is unchanged.
  values_[key] = value;
  dirty_ = true;
}

void Prefs::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}

void Prefs::SetString(const std::string& key, std::string value) {
  values_[key] = std::move(value);
  dirty_ = true;
}

bool Prefs::HasKey(const std::string& key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

void Prefs::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool Prefs::Save() {
  // A failed write stops here, so an incomplete temporary file is not renamed over the good one.
  return WriteTemporary() && CommitTemporary();
}

bool Prefs::WriteTemporary() {
  if (file_.empty()) return true;
  if (const Status written = atomic_file::WriteSynced(temporaryFile(), Serialize()); !written) {
    log_.Warning("Preferences not saved: " + written.message());
    return false;
  }
  return true;
}

// Expects WriteTemporary to have just succeeded with the current values. dirty_ falls only once
// the rename is done, so a failure leaves the changes marked as unsaved.
bool Prefs::CommitTemporary() {
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  if (const Status replaced = atomic_file::Replace(temporaryFile(), file_); !replaced) {
    log_.Warning("Preferences not saved: " + replaced.message());
    return false;
  }
  dirty_ = false;
  return true;
}

Prefs& Prefs::Current() {
  return World::Current().prefs();
}

void Prefs::Load() {
  values_.clear();
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::optional<std::string> text = atomic_file::Read(file_);
  if (text && Parse(*text)) return;
  // Parse stores entries as it goes, so a failure halfway would otherwise leave some of them
  // behind.
  values_.clear();
  std::filesystem::path aside = atomic_file::SetAside(file_);
  log_.Warning(
      "Preferences file " + file_.string() + " could not be read; starting from defaults" +
      (aside.empty() ? std::string(" (it could not be moved aside)") : " (kept as " + aside.string() + ")"));
}

bool Prefs::Parse(const std::string& text) {
  std::string_view rest = text;
  auto nextLine = [&rest](std::string_view& line) {
    std::size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) return false;  // every line, the last included, ends with a newline
    line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader) return false;
  std::size_t count = 0;
  std::string key;
  std::string value;
  while (nextLine(line)) {
    std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return false;
    std::string_view type = line.substr(0, tab1);
    // Tested before looking for a second tab, because the end line has just one. The count covers
    // entry lines, and text after this line makes the file unreadable.
    if (type == "end") {
      std::size_t expected = 0;
      return ParseNumber(line.substr(tab1 + 1), expected) && expected == count && rest.empty();
    }
    std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    if (!Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), key)) return false;
    std::string_view raw = line.substr(tab2 + 1);
    if (type == "i") {
      int v = 0;
      if (!ParseNumber(raw, v)) return false;
      values_[key] = v;
    } else if (type == "f") {
      float v = 0;
      if (!ParseNumber(raw, v)) return false;
      values_[key] = v;
    } else if (type == "s") {
      if (!Unescape(raw, value)) return false;
      values_[key] = value;
    } else {
      return false;
    }
    ++count;
  }
  return false;  // no end line: cut off
}

std::string Prefs::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  char number[64];
  // An int 5 under the key coins becomes i\tcoins\t5, and with no other entry the closing line is
  // end\t1.
  for (const auto& [key, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) {
      out += "i\t";
      AppendEscaped(out, key);
      auto r = std::to_chars(number, number + sizeof number, *i);
      out += '\t';
      out.append(number, r.ptr);
    } else if (const float* f = std::get_if<float>(&v)) {
      out += "f\t";
      AppendEscaped(out, key);
      // to_chars without a precision writes the shortest digits that read back as the same float,
      // so 0.1f is stored as 0.1.
      auto r = std::to_chars(number, number + sizeof number, *f);
      out += '\t';
      out.append(number, r.ptr);
    } else {
      out += "s\t";
      AppendEscaped(out, key);
      out += '\t';
      AppendEscaped(out, std::get<std::string>(v));
    }
    out += '\n';
  }
  out += "end\t" + std::to_string(values_.size()) + "\n";
  return out;
}

}  // namespace engine
