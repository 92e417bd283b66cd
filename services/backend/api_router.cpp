/*
 * Turns one request into one reply. Handle bounds the body, Route parses it and picks the service
 * call by path and method, and the helpers write the result as JSON text. Failures travel as Error
 * values until ErrorReply gives them an HTTP status. Finds pass through a cache of finished reply
 * texts, which is the state the router changes between calls and which has its own mutex.
 */
#include "services/backend/api_router.h"

#include <exception>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/backend/utc_time.h"

namespace backend {

namespace {

using nlohmann::json;

// Cuts a path at its slashes and drops empty pieces, so "/v1//login/" gives "v1" and "login", the
// same as "/v1/login". Route can therefore choose by the number of parts.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Nesting depth of JSON text outside its strings; checked before parsing so a deep body costs nothing.
int JsonDepth(const std::string& text) {
  // For {"a":[1]} the brace raises the depth to 1 and the bracket to 2, so the result is 2.
  // Brackets inside a string do not count.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

UtcTime FromMs(std::int64_t ms) {
  return UtcTime(std::chrono::milliseconds(ms));
}

// Replies are written as text, members in the order (by name) and the form the JSON library writes, with a
// record's stored fields spliced in as they were read.
void AppendText(std::string& out, const std::string& text) {
  for (const unsigned char c : text) {
    // Plain text is copied as it stands. At the first character that needs an escape the JSON
    // library writes the whole text instead, quotes included; nothing has been appended by then.
    // Bytes from 0x80 up pass through, as the library would also leave them.
    if (c < 0x20 || c == '"' || c == '\\') {
      out += json(text).dump();
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

void AppendFields(std::string& out, const json& fields, const std::string& fieldsText) {
  // Without stored text the parsed fields are written out; with it, the cost of writing them again
  // is saved.
  if (fieldsText.empty()) {
    out += fields.dump();
  } else {
    out += fieldsText;
  }
}

// The member names are written by hand in sorted order; a new member has to go in at its place by
// name to keep the form the library would give.
void AppendUser(std::string& out, const StoredUser& user) {
  out += "{\"createdAt\":";
  AppendText(out, FormatUtcTime(FromMs(user.createdAtMs)));
  out += ",\"email\":";
  AppendText(out, user.email);
  out += ",\"fields\":";
  AppendFields(out, user.fields, user.fieldsText);
  out += ",\"id\":";
  AppendText(out, user.id);
  out += ",\"updatedAt\":";
  AppendText(out, FormatUtcTime(FromMs(user.updatedAtMs)));
  out += ",\"userName\":";
  AppendText(out, user.userName);
  out += '}';
}

void AppendObject(std::string& out, const StoredObject& object) {
  out += "{\"className\":";
  AppendText(out, object.className);
  out += ",\"createdAt\":";
  AppendText(out, FormatUtcTime(FromMs(object.createdAtMs)));
  out += ",\"fields\":";
  AppendFields(out, object.fields, object.fieldsText);
  out += ",\"id\":";
  AppendText(out, object.id);
  out += ",\"updatedAt\":";
  AppendText(out, FormatUtcTime(FromMs(object.updatedAtMs)));
  out += '}';
}

std::string UserReply(const StoredUser& user) {
  std::string out = "{\"user\":";
  AppendUser(out, user);
  out += '}';
  return out;
}

std::string ObjectReply(const StoredObject& object) {
  std::string out = "{\"object\":";
  AppendObject(out, object);
  out += '}';
  return out;
}

std::string FoundReply(const FoundObjects& found) {
  // An estimate to avoid regrowing the text: 32 for the frame and 128 per record for member names
  // and times. Too low a guess costs only another allocation.
  std::size_t size = 32;
  for (const StoredObject& o : found.objects)
    size += o.fieldsText.size() + o.id.size() + o.className.size() + 128;
  std::string out;
  out.reserve(size);
  out += '{';
  // Present only when there is a further page; its value is the skip for the next find.
  if (found.nextSkip) out += "\"nextSkip\":" + std::to_string(*found.nextSkip) + ",";
  out += "\"objects\":[";
  for (std::size_t i = 0; i < found.objects.size(); ++i) {
    if (i > 0) out += ',';
    AppendObject(out, found.objects[i]);
  }
  out += "]}";
  return out;
}

ApiReply Ok(const json& body, int status = 200) {
  return ApiReply{status, body.dump()};
}

// For replies already written as JSON text. A std::string argument picks this overload; through
// the other one it would be quoted as a JSON string.
ApiReply Ok(std::string body, int status = 200) {
  return ApiReply{status, std::move(body)};
}

Error Malformed(std::string message) {
  return Error{codes::kMalformedRequest, std::move(message)};
}

// Reads a required text member; nullptr when it is missing or not text.
const std::string* Text(const json& body, const char* key) {
  // The pointer refers into the body, so it is valid only as long as the body is.
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

// "fields" is optional and defaults to no fields; when present it must be an object.
const json* Fields(const json& body) {
  // Static, so that the pointer returned for a missing member stays valid after the call.
  static const json kEmpty = json::object();
  auto it = body.find("fields");
  if (it == body.end()) return &kEmpty;
  return it->is_object() ? &*it : nullptr;
}

// Reads a find or count body into a query. Absent members leave the query's defaults, and a member
// of the wrong kind makes the whole request malformed rather than being ignored.
Result<ObjectQuery> ReadQuery(const std::string& className, const json& body) {
  ObjectQuery query;
  query.className = className;
  if (auto it = body.find("where"); it != body.end()) {
    // A "where" that is not an object gives no key and falls into the same error as a missing key.
    const std::string* key = it->is_object() ? Text(*it, "key") : nullptr;
    if (!key || !it->contains("value"))
      return Malformed("\"where\" must be {\"key\": text, \"value\": ...}.");
    const json& value = it->at("value");
    if (value.is_object() || value.is_array()) return Malformed("A condition value must be a field value.");
    query.whereKey = *key;
    query.whereValue = value;
  }
  if (auto it = body.find("orderByDescending"); it != body.end()) {
    if (!it->is_string()) return Malformed("\"orderByDescending\" must be a field name.");
    query.orderKey = it->get<std::string>();
  }
  if (auto it = body.find("skip"); it != body.end()) {
    // The test for a whole number refuses 1.0 as well. An unsigned number too large for 64 signed
    // bits turns negative when read, for example 18446744073709551615 becomes -1, and is refused
    // by the lower bound.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 1000000000) {
      return Malformed("\"skip\" must be a whole number from 0.");
    }
    query.skip = it->get<std::int64_t>();
  }
  if (auto it = body.find("limit"); it != body.end()) {
    // The upper bound also makes sure that the value fits the int it is read into below.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 1000000) {
      return Malformed("\"limit\" must be a whole number from 0.");
    }
    query.limit = it->get<int>();
  }
  return query;
}

// Writes a service result: an error through ErrorReply, a value through `toJson`. The function may
// return a JSON value or finished text, and the matching Ok overload is chosen.
template <class T, class F>
ApiReply Reply(const Result<T>& result, F&& toJson, int status = 200) {
  if (!result.ok()) return ApiRouter::ErrorReply(result.error());
  return Ok(toJson(result.value()), status);
}

// Shared by sign-up and log-in, which differ only in the status: 201 for the new account, 200 for
// the log-in.
ApiReply SessionReply(const Result<Session>& result, int status) {
  return Reply(
      result,
      [](const Session& s) {
        std::string out = "{\"sessionToken\":";
        AppendText(out, s.token);
        out += ",\"user\":";
        AppendUser(out, s.user);
        out += '}';
        return out;
      },
      status);
}

// The cache's key of a find without a condition; empty for a find the cache does not keep.
std::string CacheKey(const ObjectQuery& query) {
  // A condition's value can be anything, so such finds would seldom repeat; the empty key sends
  // them past the cache.
  if (query.whereKey) return {};
  std::string key = query.className;
  key += '\n';
  // The leading "o" keeps an order by a field with an empty name apart from no order at all.
  if (query.orderKey) key += "o" + *query.orderKey;
  // Class "Score" ordered by "points" with limit 10 and skip 0 gives the lines Score, opoints, 10
  // and 0. No limit is written as -1, a value ReadQuery refuses from a request, so the two cannot
  // be confused.
  key += '\n' + std::to_string(query.limit.value_or(-1)) + '\n' + std::to_string(query.skip);
  return key;
}

}  // namespace

// Answers from the cache when the kept reply is young enough and its class has not been written
// since. Otherwise it reads from the service and keeps the new text. The mutex is not held during
// the read, so two threads that miss together both read, and the later one replaces the entry.
ApiReply ApiRouter::Find(const ObjectQuery& query) {
  const std::int64_t bound = service_.config().findCacheMs;
  // A bound of zero or less turns the cache off.
  const std::string key = bound > 0 ? CacheKey(query) : std::string();
  if (key.empty()) return Reply(service_.Find(query), FoundReply);
  // Taken before the read: a write that lands during it makes the reply stale at once.
  const std::uint64_t writes = service_.ClassWrites(query.className);
  const std::int64_t now = service_.NowMs();
  {
    std::lock_guard lock(cacheMutex_);
    const auto it = cache_.find(key);
    // With a bound of 1000 ms, a reply read at 5000 is given until 5999 and read anew at 6000. The
    // test that the time has not gone below the entry's covers a clock that was set back.
    if (it != cache_.end() && it->second.writes == writes && now >= it->second.atMs &&
        now - it->second.atMs < bound) {
      return ApiReply{200, it->second.body};
    }
  }
  const auto found = service_.Find(query);
  // Errors are not kept: the next find asks the service again.
  if (!found.ok()) return ErrorReply(found.error());
  std::string body = FoundReply(found.value());
  if (body.size() <= kMaxCachedReplyBytes) {
    std::lock_guard lock(cacheMutex_);
    // Clearing has to come before the entry is looked up, since it would invalidate the reference.
    if (cache_.size() >= kMaxCachedFinds || cachedBytes_ + body.size() > kMaxCachedBytes) {
      cache_.clear();
      cachedBytes_ = 0;
    }
    CachedFind& entry = cache_[key];
    // Replaces the old text's share of the total: with 10000 bytes kept, an old text of 3000 and a
    // new one of 3500 give 10500. A new entry has an empty text and takes off nothing.
    cachedBytes_ = cachedBytes_ - entry.body.size() + body.size();
    // Stamped with the write count and time from before the read, so the entry never claims to be
    // fresher than its data.
    entry = CachedFind{writes, now, body};
  }
  return ApiReply{200, std::move(body)};
}

ApiReply ApiRouter::ErrorReply(const Error& error) {
  // The status for a code that does not follow the pattern.
  int status = 500;
  if (error.code.size() >= 4 && error.code[0] == 'E') {
    // Takes the three characters after the "E": "E503000" gives 503. Characters that are not
    // digits give 0, which the range test turns into 500.
    status = std::atoi(error.code.substr(1, 3).c_str());
    if (status < 400 || status > 599) status = 500;
  }
  return ApiReply{status, json{{"code", error.code}, {"message", error.message}}.dump()};
}

ApiReply ApiRouter::Handle(const ApiRequest& request) {
  // The size comes first because the two checks after it walk through the whole body.
  if (request.body.size() > kMaxBodyBytes) {
    return ErrorReply(Error{codes::kBodyTooLarge, "The request body is larger than 64 KiB."});
  }
  // A NUL would end the text early for some readers; no JSON text holds one outside an escape.
  if (request.body.find('\0') != std::string::npos) {
    return ErrorReply(Malformed("The request body holds a NUL byte."));
  }
  if (JsonDepth(request.body) > kMaxJsonDepth) return ErrorReply(Malformed("The JSON is nested too deeply."));
  // The service and the parser report failures as values; this guard only keeps a surprise inside.
  try {
    return Route(request);
  } catch (const std::exception&) {
    // One way to get here is a path that is not valid UTF-8: the unknown-route message repeats it,
    // and the JSON writer throws on it.
    return ErrorReply(Malformed("The request could not be read."));
  }
}

ApiReply ApiRouter::Route(const ApiRequest& request) {
  const std::vector<std::string> parts = SplitPath(request.path);
  const std::string& method = request.method;
  const auto noRoute = [&] {
    return ErrorReply(Error{codes::kUnknownRoute, "There is no route " + method + " " + request.path + "."});
  };
  if (parts.size() < 2 || parts[0] != "v1") return noRoute();

  // For GET and DELETE this empty object stays, and a body sent with them is not parsed.
  json body = json::object();
  if (method == "POST" || method == "PUT") {
    body = json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    // An empty text is not valid JSON either, so a POST without members must still send "{}".
    if (body.is_discarded()) return ErrorReply(Malformed("The request body is not valid JSON."));
    if (!body.is_object()) return ErrorReply(Malformed("The request body must be a JSON object."));
    // Every text must be valid UTF-8 before it is stored; writing it out checks exactly that.
    try {
      (void)body.dump();
    } catch (const std::exception&) {
      return ErrorReply(Malformed("The request body is not valid UTF-8."));
    }
  }
  const std::string& token = request.sessionToken;
  const std::string& area = parts[1];

  if (area == "users" && parts.size() == 2 && method == "POST") {
    const std::string* userName = Text(body, "userName");
    const std::string* email = Text(body, "email");
    const std::string* password = Text(body, "password");
    const json* fields = Fields(body);
    if (!userName || !email || !password || !fields) {
      return ErrorReply(
          Malformed("A sign-up needs text \"userName\", \"email\", \"password\" and object \"fields\"."));
    }
    // The pointers into `body` are passed on while it is still alive; the status 201 marks a new
    // account.
    return SessionReply(service_.SignUp(*userName, *email, *password, *fields), 201);
  }
  if (area == "login" && parts.size() == 2 && method == "POST") {
    const std::string* userName = Text(body, "userName");
    const std::string* password = Text(body, "password");
    if (!userName || !password)
      return ErrorReply(Malformed("A log-in needs text \"userName\" and \"password\"."));
    // The caller's address goes along with the attempt; in-process callers have an empty one.
    return SessionReply(service_.LogIn(*userName, *password, request.peerAddress), 200);
  }
  if (area == "logout" && parts.size() == 2 && method == "POST") {
    if (auto e = service_.LogOut(token)) return ErrorReply(*e);
    return Ok(json::object());
  }
  if (area == "installations" && parts.size() == 2 && method == "POST") {
    const std::string* deviceId = Text(body, "deviceId");
    const std::string* applicationId = Text(body, "applicationId");
    if (!deviceId || !applicationId) {
      return ErrorReply(Malformed("A registration needs text \"deviceId\" and \"applicationId\"."));
    }
    // The credential sent along may be empty on a first registration. An empty one in the result
    // is written as an empty object, which tells the client to go on using what it has.
    return Reply(service_.RegisterInstallation(*deviceId, *applicationId, request.deviceCredential),
                 [](const std::string& credential) {
                   return credential.empty() ? json::object() : json{{"deviceCredential", credential}};
                 });
  }
  if (area == "installations" && parts.size() == 3 && parts[2] == "notifications" && method == "POST") {
    // The device shows its credential; what was queued for it is handed out once.
    return Reply(service_.TakeNotifications(request.deviceCredential),
                 [](const std::vector<json>& notifications) {
                   return json{{"notifications", notifications}};
                 });
  }
  if (area == "push" && parts.size() == 2 && method == "POST") {
    // Sending is the operator's: the bearer token must be the configured sender key.
    if (!service_.IsPushSender(token)) {
      return ErrorReply(Error{codes::kNotOwner, "Only the operator may send notifications."});
    }
    const std::string* deviceId = Text(body, "deviceId");
    if (!deviceId) return ErrorReply(Malformed("A notification needs text \"deviceId\"."));
    const auto payload = body.find("payload");
    // A missing payload is passed on as JSON null, and the service decides what to make of it.
    if (auto e = service_.SendNotification(*deviceId, payload == body.end() ? json() : *payload))
      return ErrorReply(*e);
    return Ok(json::object());
  }
  if (area == "users" && parts.size() == 4 && parts[3] == "password" && method == "PUT") {
    const std::string* current = Text(body, "currentPassword");
    const std::string* next = Text(body, "newPassword");
    if (!current || !next) {
      return ErrorReply(Malformed("A password change needs text \"currentPassword\" and \"newPassword\"."));
    }
    // ChangePassword takes no identifier, so this lookup is the step that uses the one in the
    // path. Its error ends the request before the passwords are looked at.
    auto userId = service_.GetUser(token, parts[2]);
    if (!userId.ok()) return ErrorReply(userId.error());
    if (const Status changed = service_.ChangePassword(token, *current, *next, request.peerAddress);
        !changed) {
      return ErrorReply(changed.error());
    }
    return Ok(json::object());
  }
  // Methods other than GET and PUT leave this block and end at the unknown-route reply.
  if (area == "users" && parts.size() == 3) {
    const auto userJson = [](const StoredUser& u) { return UserReply(u); };
    if (method == "GET") return Reply(service_.GetUser(token, parts[2]), userJson);
    if (method == "PUT") {
      const json* fields = Fields(body);
      if (!fields) return ErrorReply(Malformed("\"fields\" must be a JSON object."));
      return Reply(service_.SaveUser(token, parts[2], *fields), userJson);
    }
  }
  if (area == "classes" && (parts.size() == 3 || parts.size() == 4)) {
    const std::string& className = parts[2];
    const auto objectJson = [](const StoredObject& o) { return ObjectReply(o); };
    if (parts.size() == 3 && method == "POST") {
      const json* fields = Fields(body);
      if (!fields) return ErrorReply(Malformed("\"fields\" must be a JSON object."));
      // Creating, saving and deleting a record pass the device credential; fetching, finding and
      // counting do not.
      return Reply(service_.CreateObject(className, *fields, request.deviceCredential), objectJson, 201);
    }
    // "find" and "count" are special only for POST. A GET, PUT or DELETE with the same path takes
    // the word as a record's identifier.
    if (parts.size() == 4 && method == "POST" && (parts[3] == "find" || parts[3] == "count")) {
      auto query = ReadQuery(className, body);
      if (!query.ok()) return ErrorReply(query.error());
      if (parts[3] == "count") {
        return Reply(service_.Count(query.value()), [](std::int64_t n) { return json{{"count", n}}; });
      }
      // Goes through the router's own Find and so through the cache, unlike the count above.
      return Find(query.value());
    }
    if (parts.size() == 4) {
      const std::string& id = parts[3];
      if (method == "GET") return Reply(service_.FetchObject(className, id), objectJson);
      if (method == "PUT") {
        const json* fields = Fields(body);
        if (!fields) return ErrorReply(Malformed("\"fields\" must be a JSON object."));
        return Reply(service_.SaveObject(className, id, *fields, request.deviceCredential), objectJson);
      }
      if (method == "DELETE") {
        if (auto e = service_.DeleteObject(className, id, request.deviceCredential)) return ErrorReply(*e);
        return Ok(json::object());
      }
    }
  }
  return noRoute();
}

}  // namespace backend
