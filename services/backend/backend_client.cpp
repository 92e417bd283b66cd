/*
 * Carries the game's account, data-store and push calls to the backend and brings the answers
 * back. A call builds a request and queues it for one worker thread, which sends requests in order
 * and hands each reply to the world's main thread or to the configured delivery hook. The reply
 * handlers there update records, sign-in and flags, then call `done`. The worker shares only its
 * queue, stop flag and credential, under its own mutex. A weak reference to the client lets
 * replies that arrive after its end be dropped.
 */
#include "services/backend/backend_client.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/settings.h"
#include "services/backend/api_router.h"
#include "services/backend/embedded_transport.h"
#include "services/backend/http_transport.h"

namespace backend {

namespace {

using nlohmann::json;

// Answers every call with the reason the client could not reach any service.
class BrokenTransport : public Transport {
 public:
  explicit BrokenTransport(Error error) : error_(std::move(error)) {}
  // Uses the router's error form, so ReplyError reads back the same code and message as from a
  // real service.
  ApiReply Call(const ApiRequest&) override { return ApiRouter::ErrorReply(error_); }

 private:
  Error error_;
};

// Decides whether a reply is a success: a 2xx status with a JSON object. Otherwise the body's own
// code is preferred. Without one, a 2xx reply counts as unreadable, and any other status is made
// into a code, so a 502 with an HTML page becomes "E502000".
std::optional<Error> ReplyError(const ApiReply& reply, const json& body) {
  if (reply.status >= 200 && reply.status < 300 && body.is_object()) return std::nullopt;
  // The member must be known to exist before it is read, because indexing a const JSON object with
  // a missing key is undefined.
  if (body.is_object() && body.contains("code") && body["code"].is_string()) {
    const auto message = body.find("message");
    return Error{body["code"].get<std::string>(),
                 message != body.end() && message->is_string() ? message->get<std::string>() : std::string()};
  }
  if (reply.status >= 200 && reply.status < 300) {
    return Error{codes::kInternal, "The backend sent a reply that could not be read."};
  }
  return Error{"E" + std::to_string(reply.status) + "000",
               "The backend answered HTTP status " + std::to_string(reply.status) + "."};
}

// The text of a request body; nothing when one of its texts is not valid UTF-8, which the service would
// refuse and which the JSON writer cannot write.
std::optional<std::string> BodyText(const json& body) {
  try {
    return body.dump();
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

json ParseBody(const ApiReply& reply) {
  // Text that is not JSON gives a discarded value, which is not an object, so ReplyError turns it
  // into an error.
  return json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
}

// Names that go into a request path: the service's identifiers and class names never hold anything else,
// so a name that does is refused here instead of changing the route.
bool IsPathSafe(const std::string& name) {
  // A name such as "a/b" in "/v1/classes/a/b" would be routed as record b of class a.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Error BadName(const std::string& what) {
  return Error{codes::kBadField, "The " + what + " must be letters, digits, '_' or '-', 1 to 64 long."};
}

// Writes `text` so that a crash leaves either the old file or the new one; readable by the owner only.
std::shared_ptr<User> UserFromJson(const json& userJson) {
  // Expects a JSON object and takes only the two names from it, with an empty password. The
  // callers fill in the rest right afterwards with ApplyReply or LoadJson.
  auto user =
      User::New(userJson.value("userName", std::string()), userJson.value("email", std::string()), "");
  return user;
}

}  // namespace

// Each setting is read with the config's own default as the fallback. The data folder, transport,
// delivery hook and service clock are not read from settings; they can be set only in code.
BackendClientConfig BackendClientConfig::FromSettings(const engine::Settings& settings) {
  BackendClientConfig config;
  config.location = settings.GetString("backend.location", config.location);
  // The memory limit below is given in MiB in the settings and held in bytes: 64 becomes 67108864.
  config.passwordOpsLimit =
      static_cast<unsigned long long>(settings.GetInt("backend.passwordOpsLimit", config.passwordOpsLimit));
  config.passwordMemLimit =
      static_cast<std::size_t>(settings.GetInt(
          "backend.passwordMemLimitMiB", static_cast<long long>(config.passwordMemLimit / (1024 * 1024)))) *
      1024u * 1024u;
  config.timeoutSeconds = static_cast<int>(settings.GetInt("backend.timeoutSeconds", config.timeoutSeconds));
  config.registerForPush = settings.GetBool("backend.registerForPush", config.registerForPush);
  config.embeddedService = BackendServiceConfig::FromSettings(settings);
  config.pushPollSeconds =
      static_cast<float>(settings.GetDouble("backend.pushPollSeconds", config.pushPollSeconds));
  return config;
}

// The worker thread and its queue. Replies are handed to the world's main thread.
struct BackendClient::Worker {
  // One request with the handler for its reply. `takesCredential` marks a registration, whose
  // reply carries the credential that later requests need.
  struct Job {
    ApiRequest request;
    ReplyHandler onMainThread;
    bool takesCredential = false;
  };

  Worker(engine::World& home, std::shared_ptr<Transport> via, std::weak_ptr<BackendClient*> client,
         std::function<void(const ApiRequest&, std::function<void()>)> deliverHook)
      : world(home), transport(std::move(via)), owner(std::move(client)), deliver(std::move(deliverHook)) {
    // Started in the body, when the other members are already built, because Run uses them at
    // once.
    thread = std::thread([this] { Run(); });
  }
  // Waits for a transport call that is under way. Jobs still queued are not sent, and their
  // handlers are not called.
  ~Worker() {
    {
      // Set under the mutex so that the worker cannot miss it between testing its condition and
      // going to sleep.
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    thread.join();
  }

  void Push(Job job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Tested before the queue, so stopping does not first work through the remaining jobs.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      {
        // Stamped here, not when the call was made, so that a credential from an earlier reply is used.
        std::lock_guard lock(mutex);
        job.request.deviceCredential = credential;
      }
      // Called without the mutex: the main thread can go on queueing while a slow call blocks
      // here.
      ApiReply reply = transport->Call(job.request);
      // Done on this thread before the next job is taken, so a write queued right behind a
      // registration already carries the new credential.
      if (job.takesCredential) TakeCredential(reply);
      // A client gone by the time the reply is handled has taken its state with it: drop the reply.
      std::function<void()> completion = [weak = owner, handler = std::move(job.onMainThread),
                                          reply = std::move(reply)] {
        if (weak.lock()) handler(reply);
      };
      if (deliver) {
        // The hook decides when the completion runs. The handlers change the client's sign-in
        // without a lock, so the hook has to bring the completion to the thread that uses the
        // client.
        deliver(job.request, std::move(completion));
      } else {
        world.Post(std::move(completion));
      }
    }
  }

  // Keeps the credential from a successful registration. A reply without one means the credential
  // sent along still holds, so the old text stays.
  void TakeCredential(const ApiReply& reply) {
    if (reply.status < 200 || reply.status >= 300) return;
    const json answer = ParseBody(reply);
    const auto it = answer.is_object() ? answer.find("deviceCredential") : answer.end();
    if (it == answer.end() || !it->is_string()) return;
    std::lock_guard lock(mutex);
    credential = it->get<std::string>();
  }
  // The worker is already running when the client hands over the kept credential, hence the lock.
  void SetCredential(std::string text) {
    std::lock_guard lock(mutex);
    credential = std::move(text);
  }

  engine::World& world;
  std::shared_ptr<Transport> transport;
  // Expires when the client ends; completions test it before they touch the client.
  std::weak_ptr<BackendClient*> owner;
  std::function<void(const ApiRequest&, std::function<void()>)> deliver;
  // Guards `credential`, `jobs` and `stopping`.
  std::mutex mutex;
  std::string credential;  // never logged
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool stopping = false;
  std::thread thread;
};

// Sets up in a fixed order: data folder, transport, worker, kept sign-in, kept credential, push.
// The worker has to exist before the credential is loaded into it and before the registration is
// queued.
BackendClient::BackendClient(engine::World& world, BackendClientConfig config)
    : world_(world), config_(std::move(config)), self_(std::make_shared<BackendClient*>(this)) {
  if (config_.dataDir.empty()) config_.dataDir = world_.config().dataDir;
  if (!config_.dataDir.empty()) {
    // A failure is not reported here; KeepSession warns when its own write fails.
    std::error_code ec;
    std::filesystem::create_directories(config_.dataDir, ec);
    sessionFile_ = config_.dataDir / kSessionFileName;
    credentialFile_ = config_.dataDir / kDeviceCredentialFileName;
  }

  // A transport given in the config wins over the location.
  std::shared_ptr<Transport> transport = config_.transport;
  if (!transport && config_.location == "embedded") {
    BackendServiceConfig serviceConfig = config_.embeddedService;
    // The client's own password limits and clock replace those in the embedded service's config.
    serviceConfig.passwordOpsLimit = config_.passwordOpsLimit;
    serviceConfig.passwordMemLimit = config_.passwordMemLimit;
    serviceConfig.nowMs = config_.serviceClockMs;
    // Without a data folder the session and credential paths stay empty too, so neither the
    // sign-in nor the credential is kept on disk.
    const std::filesystem::path db =
        config_.dataDir.empty() ? std::filesystem::path(":memory:") : config_.dataDir / kDatabaseFileName;
    auto embedded = std::make_shared<EmbeddedTransport>(db, serviceConfig);
    // A start error is logged and the transport is used all the same, so calls still get their
    // replies through it.
    if (!embedded->StartError().empty()) world_.log().Error("backend: " + embedded->StartError());
    if (!embedded->StartNotice().empty()) world_.log().Warning("backend: " + embedded->StartNotice());
    transport = std::move(embedded);
  } else if (!transport) {
    std::string url = config_.location;
    if (url.rfind("http://", 0) != 0 && url.find("://") == std::string::npos) url = "http://" + url;
    if (url.rfind("http://", 0) == 0 && url.size() > 7) {
      transport = std::make_shared<HttpTransport>(url, config_.timeoutSeconds);
    } else {
      world_.log().Error("backend: cannot use the location \"" + config_.location + "\"");
      // Calls made later still reach their `done`, each with this error.
      transport = std::make_shared<BrokenTransport>(
          Error{codes::kUnreachable, "The backend location \"" + config_.location + "\" is not usable."});
    }
  }
  worker_ = std::make_unique<Worker>(world_, std::move(transport), self_, config_.deliver);

  LoadKeptSession();
  LoadDeviceCredential();
  // Comes after the kept credential is loaded, so the registration shows it to the service.
  if (config_.registerForPush) RegisterForPush();
  if (config_.registerForPush && config_.pushPollSeconds > 0.0f) {
    // Adds up frame times and polls once the interval is reached: at 5 seconds and frames of 0.5,
    // on every tenth frame. The first poll comes one full interval after the start.
    pushPollSystem_ = world_.AddFrameSystem(engine::FramePhase::BeforeUpdate, [this](float dt) {
      sincePushPoll_ += dt;
      if (sincePushPoll_ < config_.pushPollSeconds) return;
      sincePushPoll_ = 0.0f;
      FetchNotifications();
    });
  }
}

// The frame system goes first because it calls into this object. Joining the worker then ensures
// that no new completion is made, and dropping `self_` disarms those already posted. Last, the
// sign-in is written with the user's record as it now stands.
BackendClient::~BackendClient() {
  if (pushPollSystem_ != 0) world_.RemoveSystem(pushPollSystem_);
  worker_.reset();
  self_.reset();
  if (currentUser_) KeepSession();
}

BackendClient& BackendClient::Install(engine::World& world, BackendClientConfig config) {
  // The world owns the client from here on.
  return world.Set(std::make_unique<BackendClient>(world, std::move(config)));
}

// Gives the world's client and installs one on first use, from the world's settings if it has them
// and from the defaults otherwise.
BackendClient& BackendClient::Current() {
  engine::World& world = engine::World::Current();
  if (BackendClient* client = world.Get<BackendClient>()) return *client;
  const engine::Settings* settings = world.Get<engine::Settings>();
  return Install(world, settings ? BackendClientConfig::FromSettings(*settings) : BackendClientConfig{});
}

// Counts the call as in flight until its reply is handled. The plain `this` in the handler is
// covered by the worker, which runs it only while the client lives.
void BackendClient::Send(ApiRequest request, ReplyHandler onMainThread, bool takesCredential) {
  ++inFlight_;
  worker_->Push(Worker::Job{std::move(request),
                            [this, handler = std::move(onMainThread)](const ApiReply& reply) {
                              // Lowered before the handler runs, so the handler does not see its
                              // own call in the count.
                              --inFlight_;
                              handler(reply);
                            },
                            takesCredential});
}

void BackendClient::Send(std::string method, std::string path, const nlohmann::json& body, std::string token,
                         ReplyHandler onMainThread) {
  std::optional<std::string> text = BodyText(body);
  if (!text) {
    // Refused here as the service would refuse it; the request's texts are not repeated in the message.
    Fail(Error{codes::kMalformedRequest, "A text of the request is not valid UTF-8."},
         std::move(onMainThread));
    return;
  }
  Send(ApiRequest{std::move(method), std::move(path), std::move(*text), std::move(token)},
       std::move(onMainThread));
}

// Reports a failure found before sending, in the same way as one from the service. It is posted,
// so `done` does not run inside the caller's own call, and it is counted in flight until then.
void BackendClient::Fail(Error error, ReplyHandler onMainThread) {
  ++inFlight_;
  world_.Post([weak = std::weak_ptr<BackendClient*>(self_), reply = ApiRouter::ErrorReply(error),
               handler = std::move(onMainThread)] {
    if (auto self = weak.lock()) {
      --(*self)->inFlight_;
      handler(reply);
    }
  });
}

// ---- accounts ----

void BackendClient::SignUp(const std::shared_ptr<User>& user, Done done) {
  // Without a record there is only a log line; `done` is not called.
  if (!user) {
    world_.log().Error("backend: SignUp without a user record");
    return;
  }
  if (user->creating_) {
    // A creation of this record is under way: its answer decides this one (the name is then taken).
    user->afterCreate_.push_back(
        [this, user, done = std::move(done)]() mutable { SignUp(user, std::move(done)); });
    return;
  }
  CreateUser(user, std::move(done));
}

// Sends the complete record and signs the new user in. The pending changes are taken out first,
// which separates them from changes made while the request is under way. A success acknowledges
// them, and a failure puts them back for the next try.
void BackendClient::CreateUser(const std::shared_ptr<User>& user, Done done) {
  json fields = user->FieldsJson();
  const json sent = user->TakePending();
  // Until the reply, further SignUp and Save calls for this record wait in `afterCreate_`.
  user->creating_ = true;
  json body = {{"userName", user->userName_},
               {"email", user->email_},
               {"password", user->password_},
               {"fields", std::move(fields)}};
  Send("POST", "/v1/users", body, "", [this, user, sent, done](const ApiReply& reply) {
    const json answer = ParseBody(reply);
    auto error = ReplyError(reply, answer);
    // Both the user and the token are needed. A reply that lacks either is treated as a failure,
    // so the pending changes are restored.
    if (!error && (!answer.contains("user") || !answer["user"].is_object() ||
                   !answer.contains("sessionToken") || !answer["sessionToken"].is_string())) {
      error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
    }
    // Cleared before the waiting calls run, otherwise they would put themselves back in the list.
    user->creating_ = false;
    if (error) {
      user->RestorePending(sent);
    } else {
      user->AckPending(sent);
      user->ApplyReply(answer["user"]);
      // The service's spelling of the name and email wins; the local one stays if the reply has
      // none.
      user->userName_ = answer["user"].value("userName", user->userName_);
      user->email_ = answer["user"].value("email", user->email_);
      // The session token takes over from here, so the password is not held any longer.
      user->password_.clear();
      TakeSession(answer["sessionToken"].get<std::string>(), user);
    }
    if (done) done(error);
    // Moved out first because a waiting call can add to the list again. If the creation failed, a
    // waiting Save finds no identifier and starts a new creation, and the call after it then
    // queues up behind that one.
    auto waiting = std::move(user->afterCreate_);
    user->afterCreate_.clear();
    for (auto& next : waiting) next();
  });
}

// Builds a new user record from the answer. A failed attempt leaves the present sign-in as it was.
void BackendClient::LogIn(const std::string& userName, const std::string& password, Done done) {
  json body = {{"userName", userName}, {"password", password}};
  Send("POST", "/v1/login", body, "", [this, done](const ApiReply& reply) {
    const json answer = ParseBody(reply);
    auto error = ReplyError(reply, answer);
    if (!error && (!answer.contains("user") || !answer["user"].is_object() ||
                   !answer.contains("sessionToken") || !answer["sessionToken"].is_string())) {
      error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
    }
    if (!error) {
      auto user = UserFromJson(answer["user"]);
      // Filled in before TakeSession, which writes the record to disk.
      user->ApplyReply(answer["user"]);
      TakeSession(answer["sessionToken"].get<std::string>(), user);
    }
    if (done) done(error);
  });
}

// Signs out locally at once, whatever the service answers later. The token is copied first because
// forgetting the session clears it.
void BackendClient::LogOut(Done done) {
  const std::string token = sessionToken_;
  ForgetSession();
  // The body is "{}" because the router refuses a POST with empty text.
  Send(ApiRequest{"POST", "/v1/logout", "{}", token}, [done](const ApiReply& reply) {
    if (done) done(ReplyError(reply, ParseBody(reply)));
  });
}

void BackendClient::ChangePassword(const std::string& currentPassword, const std::string& newPassword,
                                   Done done) {
  // Used for the local refusals as well as for the service's answer.
  const auto finish = [done](const ApiReply& reply) {
    if (done) done(ReplyError(reply, ParseBody(reply)));
  };
  if (!currentUser_ || sessionToken_.empty())
    return Fail(Error{codes::kNotSignedIn, "Sign in first."}, finish);
  // The identifier becomes part of the path, so it is checked like any other name.
  if (!IsPathSafe(currentUser_->Id())) return Fail(BadName("record identifier"), finish);
  json body = {{"currentPassword", currentPassword}, {"newPassword", newPassword}};
  Send("PUT", "/v1/users/" + currentUser_->Id() + "/password", body, sessionToken_, finish);
}

// Saves the changed fields of an existing user. A record without an identifier is created instead,
// which also signs it in.
void BackendClient::Save(const std::shared_ptr<User>& user, Done done) {
  if (!user) {
    world_.log().Error("backend: Save without a user record");
    return;
  }
  if (user->creating_) {
    user->afterCreate_.push_back(
        [this, user, done = std::move(done)]() mutable { Save(user, std::move(done)); });
    return;
  }
  if (user->Id().empty()) {
    CreateUser(user, std::move(done));
    return;
  }
  if (!user->HasPendingChanges()) {
    // Nothing to send: here `done` runs inside this call, not later through a reply.
    if (done) done(std::nullopt);
    return;
  }
  if (!IsPathSafe(user->Id())) {
    Fail(BadName("record identifier"), [done](const ApiReply& reply) {
      if (done) done(ReplyError(reply, ParseBody(reply)));
    });
    return;
  }
  // Taken out now, so a field changed during the request stays pending for the next save.
  const json changes = user->TakePending();
  json body = {{"fields", changes}};
  Send("PUT", "/v1/users/" + user->Id(), body, sessionToken_,
       [this, user, changes, done](const ApiReply& reply) {
         const json answer = ParseBody(reply);
         auto error = ReplyError(reply, answer);
         if (!error && !(answer.contains("user") && answer["user"].is_object())) {
           error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
         }
         if (error) {
           // The next Save then sends these changes again.
           user->RestorePending(changes);
         } else {
           user->AckPending(changes);
           user->ApplyReply(answer["user"]);
           // The kept file holds the signed-in user; saving another record changes nothing in it.
           if (user == currentUser_) KeepSession();
         }
         if (done) done(error);
       });
}

// ---- data store ----

void BackendClient::Save(const std::shared_ptr<DataObject>& object, Done done) {
  if (!object) {
    world_.log().Error("backend: Save without a record");
    return;
  }
  // The record has no identifier until its creation is answered, so a second save now would create
  // it twice.
  if (object->creating_) {
    object->afterCreate_.push_back(
        [this, object, done = std::move(done)]() mutable { Save(object, std::move(done)); });
    return;
  }
  // An empty identifier means that the service has no such record yet. A new record is sent even
  // without pending changes.
  const bool create = object->Id().empty();
  if (!create && !object->HasPendingChanges()) {
    if (done) done(std::nullopt);
    return;
  }
  if (!IsPathSafe(object->ClassName()) || (!create && !IsPathSafe(object->Id()))) {
    Fail(BadName(create ? "class name" : "class name and identifier"), [done](const ApiReply& reply) {
      if (done) done(ReplyError(reply, ParseBody(reply)));
    });
    return;
  }
  // Queued ahead of the write. As the worker sends in order, the registration is answered before
  // the write is given its credential.
  EnsureDeviceCredential();
  // A creation sends the complete record, a later save only what changed.
  const json all = object->FieldsJson();
  const json changes = object->TakePending();
  object->creating_ = create;
  const std::string path = create ? "/v1/classes/" + object->ClassName()
                                  : "/v1/classes/" + object->ClassName() + "/" + object->Id();
  Send(create ? "POST" : "PUT", path, json{{"fields", create ? all : changes}}, sessionToken_,
       [this, object, changes, create, done](const ApiReply& reply) {
         const json answer = ParseBody(reply);
         auto error = ReplyError(reply, answer);
         // This save still fails if the device is unknown; the next one registers first.
         NoteDeviceError(error);
         if (!error && !(answer.contains("object") && answer["object"].is_object())) {
           error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
         }
         if (error) {
           object->RestorePending(changes);
         } else {
           object->AckPending(changes);
           object->ApplyReply(answer["object"]);
         }
         // Runs while `creating_` is still set, so a Save made inside `done` joins the end of the
         // waiting list and is run by the loop below, after the earlier ones.
         if (done) done(error);
         if (create) {
           object->creating_ = false;
           auto waiting = std::move(object->afterCreate_);
           // A moved-from vector has no defined content, so it is emptied explicitly.
           object->afterCreate_.clear();
           for (auto& next : waiting) next();
         }
       });
}

// Replaces the record's content with the service's. Local changes that were not saved are dropped
// on success and kept on failure.
void BackendClient::Fetch(const std::shared_ptr<DataObject>& object, Done done) {
  if (!object) {
    world_.log().Error("backend: Fetch without a record");
    return;
  }
  const auto finish = [object, done](const ApiReply& reply) {
    const json answer = ParseBody(reply);
    auto error = ReplyError(reply, answer);
    if (!error && !(answer.contains("object") && answer["object"].is_object())) {
      error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
    }
    if (!error) {
      object->DropPending();
      object->ApplyReply(answer["object"]);
    }
    if (done) done(error);
  };
  // Refused without a request, since there is no identifier to ask for.
  if (object->Id().empty())
    return Fail(Error{codes::kNotFound, "The record has not been saved yet."}, finish);
  if (!IsPathSafe(object->ClassName()) || !IsPathSafe(object->Id())) {
    return Fail(BadName("class name and identifier"), finish);
  }
  Send(ApiRequest{"GET", "/v1/classes/" + object->ClassName() + "/" + object->Id(), "", sessionToken_},
       finish);
}

// Deletes the record at the service. The local object keeps its fields, so saving it afterwards
// creates a new record with them.
void BackendClient::Delete(const std::shared_ptr<DataObject>& object, Done done) {
  if (!object) {
    world_.log().Error("backend: Delete without a record");
    return;
  }
  const auto finish = [this, object, done](const ApiReply& reply) {
    auto error = ReplyError(reply, ParseBody(reply));
    NoteDeviceError(error);
    if (!error) {
      // The service holds it no more: a later save creates it anew.
      object->id_.clear();
      object->updatedAt_.reset();
      object->createdAt_.reset();
    }
    if (done) done(error);
  };
  if (object->Id().empty())
    return Fail(Error{codes::kNotFound, "The record has not been saved yet."}, finish);
  if (!IsPathSafe(object->ClassName()) || !IsPathSafe(object->Id())) {
    return Fail(BadName("class name and identifier"), finish);
  }
  // A deletion needs the device credential just as a save does.
  EnsureDeviceCredential();
  Send(ApiRequest{"DELETE", "/v1/classes/" + object->ClassName() + "/" + object->Id(), "", sessionToken_},
       finish);
}

// Starts the first page; FindPage asks for the others and calls `done` once with the joined list.
void BackendClient::Find(const Query& query, FindDone done) {
  const std::string className = query.ClassName();
  if (!IsPathSafe(className)) {
    return Fail(BadName("class name"), [done](const ApiReply& reply) {
      if (done) done(ReplyError(reply, ParseBody(reply)), {});
    });
  }
  json body = query.ToJson();
  // As many as one find gives without paging: the query's limit, at most the service's cap.
  constexpr int kMaxFound = 1000;
  // A query limit of 20 gives 20, a limit of 5000 gives 1000, and no limit gives 1000.
  const int wanted = body.contains("limit") ? std::min(body["limit"].get<int>(), kMaxFound) : kMaxFound;
  FindPage(className, std::move(body), wanted, std::make_shared<std::vector<std::shared_ptr<DataObject>>>(),
           std::move(done));
}

// The service ends a page early when its byte budget is spent and says where the next one starts; the
// pages are joined until the query's limit or the last page.
void BackendClient::FindPage(std::string className, json body, int wanted,
                             std::shared_ptr<std::vector<std::shared_ptr<DataObject>>> records,
                             FindDone done) {
  const std::string path = "/v1/classes/" + className + "/find";
  Send("POST", path, body, sessionToken_,
       [this, className, body, wanted, records, done](const ApiReply& reply) {
         const json answer = ParseBody(reply);
         auto error = ReplyError(reply, answer);
         // The end iterator stands for a missing list, so the two error cases can be tested
         // together.
         const auto list = error ? answer.end() : answer.find("objects");
         if (!error && (list == answer.end() || !list->is_array())) {
           error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
         }
         if (error) {
           // If a later page fails, the records of the earlier ones are dropped: the caller gets
           // the error and an empty list.
           if (done) done(error, {});
           return;
         }
         for (const auto& item : *list) {
           auto record = DataObject::New(className);
           record->ApplyReply(item);
           records->push_back(std::move(record));
         }
         const auto next = answer.find("nextSkip");
         const int got = static_cast<int>(records->size());
         // An empty page ends the search even if it names a next one, otherwise such replies could
         // go on forever.
         const bool more =
             next != answer.end() && next->is_number_integer() && !list->empty() && got < wanted;
         if (!more) {
           if (done) done(std::nullopt, std::move(*records));
           return;
         }
         // The condition and order carry over; only the window moves. With 250 wanted and a first
         // page of 100 that names 100 as the next start, the following request has skip 100 and
         // limit 150.
         json following = body;
         following["skip"] = next->get<std::int64_t>();
         following["limit"] = wanted - got;
         FindPage(className, std::move(following), wanted, records, done);
       });
}

void BackendClient::Count(const Query& query, CountDone done) {
  const auto finish = [done](const ApiReply& reply) {
    const json answer = ParseBody(reply);
    auto error = ReplyError(reply, answer);
    std::int64_t count = 0;
    if (!error) {
      const auto n = answer.find("count");
      // A reply without a whole number becomes an error, and the count handed on with it is 0.
      if (n == answer.end() || !n->is_number_integer()) {
        error = Error{codes::kInternal, "The backend sent a reply that could not be read."};
      } else {
        count = n->get<std::int64_t>();
      }
    }
    if (done) done(error, count);
  };
  if (!IsPathSafe(query.ClassName())) return Fail(BadName("class name"), finish);
  Send("POST", "/v1/classes/" + query.ClassName() + "/count", query.ToJson(), sessionToken_, finish);
}

// ---- push ----

void BackendClient::RegisterForPush() {
  // Unlike a registration made on behalf of a write, this one tells the registration handlers how
  // it went.
  RegisterInstallation(true);
}

// Registers the device. The worker takes the credential out of the reply for its own use, while
// the handler here notes that there is one and writes it to disk.
void BackendClient::RegisterInstallation(bool raiseEvent) {
  json body = {{"deviceId", world_.device().uniqueIdentifier()},
               {"applicationId", world_.device().applicationId()}};
  // Keeps EnsureDeviceCredential from queueing another registration while this one is under way.
  registering_ = true;
  Send(
      ApiRequest{"POST", "/v1/installations", body.dump(), ""},
      [this, raiseEvent](const ApiReply& reply) {
        registering_ = false;
        const json answer = ParseBody(reply);
        const auto error = ReplyError(reply, answer);
        if (!error && answer.contains("deviceCredential") && answer["deviceCredential"].is_string()) {
          hasDeviceCredential_ = true;
          if (!credentialFile_.empty()) {
            // A secret: the file is the device owner's alone; the credential itself is never logged.
            if (const engine::Status written =
                    engine::atomic_file::Write(credentialFile_, answer["deviceCredential"].get<std::string>(),
                                               engine::atomic_file::kPrivate);
                !written) {
              // The worker already has the credential in memory, so a failed write matters only
              // from the next start on.
              world_.log().Warning("backend: cannot keep the device credential in " +
                                   credentialFile_.string() + ": " + written.message());
            }
          }
        } else if (!error) {
          hasDeviceCredential_ = true;  // the credential sent along is still valid
        }
        if (raiseEvent)
          RaisePushRegistration(error ? std::optional<std::string>(error->message) : std::nullopt);
      },
      /*takesCredential=*/true);
}

// Only the flag is cleared. The worker goes on stamping the old credential on requests until a
// registration brings a new one.
void BackendClient::NoteDeviceError(const std::optional<Error>& error) {
  // The service no longer knows the kept credential (a new database): the next write registers again.
  if (error && error->code == codes::kDeviceNotRegistered) hasDeviceCredential_ = false;
}

// Does not wait for the answer. If the registration fails, the write behind it goes out all the
// same, and the service's error reaches that write's `done`.
void BackendClient::EnsureDeviceCredential() {
  if (!hasDeviceCredential_ && !registering_) RegisterInstallation(false);
}

void BackendClient::LoadDeviceCredential() {
  if (credentialFile_.empty()) return;
  std::ifstream in(credentialFile_, std::ios::binary);
  if (!in) return;
  // The extra parentheses keep the line from being read as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty or overlong text is not used. The flag then stays off, and the next write registers
  // the device.
  if (text.empty() || text.size() > 128) return;
  worker_->SetCredential(std::move(text));
  hasDeviceCredential_ = true;
}

void BackendClient::FetchNotifications() {
  // The device shows its credential (the worker adds it to every request); without one nothing is queued
  // for it yet.
  if (!hasDeviceCredential_ || fetchingNotifications_) return;
  // One poll at a time: a slow answer does not let polls pile up in the queue.
  fetchingNotifications_ = true;
  Send(ApiRequest{"POST", "/v1/installations/notifications", "{}", ""}, [this](const ApiReply& reply) {
    // Cleared before anything can return, so a failed poll does not block the next.
    fetchingNotifications_ = false;
    const json parsed = ParseBody(reply);
    if (auto error = ReplyError(reply, parsed)) {
      NoteDeviceError(error);
      // Polled every few seconds: one line per run of failures, not one per poll.
      if (!notificationFetchFailing_)
        world_.log().Warning("backend: fetching notifications failed: " + error->code + " " + error->message);
      notificationFetchFailing_ = true;
      return;
    }
    notificationFetchFailing_ = false;
    const auto list = parsed.find("notifications");
    if (list == parsed.end() || !list->is_array()) return;
    // Each payload is posted on its own, so the handlers run after this reply has been dealt with.
    for (const json& payload : *list) RaisePushReceived(Value::FromJson(payload));
  });
}

// The returned id is needed to remove the handler. Both kinds of handler draw from one counter, so
// an id is not shared between them.
int BackendClient::AddPushRegistrationHandler(PushRegistrationHandler handler) {
  const int id = nextHandlerId_++;
  registrationHandlers_[id] = std::move(handler);
  return id;
}

void BackendClient::RemovePushRegistrationHandler(int id) {
  // An id that is not there, or was already removed, does nothing.
  registrationHandlers_.erase(id);
}

// The handler hears payloads raised while it is registered; earlier ones are not kept for it.
int BackendClient::AddPushReceivedHandler(PushReceivedHandler handler) {
  const int id = nextHandlerId_++;
  receivedHandlers_[id] = std::move(handler);
  return id;
}

void BackendClient::RemovePushReceivedHandler(int id) {
  receivedHandlers_.erase(id);
}

// No message means that the registration succeeded. Posted, with a weak reference that drops the
// event if the client has ended by then.
void BackendClient::RaisePushRegistration(std::optional<std::string> errorMessage) {
  world_.Post([weak = std::weak_ptr<BackendClient*>(self_), errorMessage = std::move(errorMessage)] {
    auto self = weak.lock();
    if (!self) return;
    BackendClient& client = **self;
    // Handlers may add or remove handlers: walk the ids of this moment and skip those removed since.
    std::vector<int> ids;
    for (const auto& [id, handler] : client.registrationHandlers_) ids.push_back(id);
    for (int id : ids) {
      auto it = client.registrationHandlers_.find(id);
      if (it == client.registrationHandlers_.end()) continue;
      // A copy, because a handler that removes itself would otherwise destroy the function while
      // it runs.
      auto handler = it->second;
      handler(errorMessage);
    }
  });
}

void BackendClient::RaisePushReceived(Value payload) {
  world_.Post([weak = std::weak_ptr<BackendClient*>(self_), payload = std::move(payload)] {
    auto self = weak.lock();
    if (!self) return;
    BackendClient& client = **self;
    // As for registrations: the ids are listed first, so handlers may come and go during the walk.
    std::vector<int> ids;
    for (const auto& [id, handler] : client.receivedHandlers_) ids.push_back(id);
    for (int id : ids) {
      auto it = client.receivedHandlers_.find(id);
      if (it == client.receivedHandlers_.end()) continue;
      auto handler = it->second;
      handler(payload);
    }
  });
}

// ---- the kept sign-in ----

void BackendClient::TakeSession(const std::string& token, const std::shared_ptr<User>& user) {
  // Makes the user the signed-in one and writes the sign-in to disk. Token and user change
  // together, since KeepSession writes both.
  sessionToken_ = token;
  currentUser_ = user;
  KeepSession();
}

void BackendClient::KeepSession() {
  // Without a data folder or a signed-in user there is nothing to keep.
  if (sessionFile_.empty() || !currentUser_) return;
  json user = currentUser_->ToJson();
  // Written under the names that UserFromJson looks for at the next start.
  user["userName"] = currentUser_->UserName();
  user["email"] = currentUser_->Email();
  const json kept = {{"sessionToken", sessionToken_}, {"user", std::move(user)}};
  // The token is a secret: the file is the user's alone, and its folder entry is flushed with it. A cached
  // text that is not UTF-8 never reached the service; the cache keeps it replaced.
  if (const engine::Status written =
          engine::atomic_file::Write(sessionFile_, kept.dump(-1, ' ', false, json::error_handler_t::replace),
                                     engine::atomic_file::kPrivate);
      !written) {
    world_.log().Warning("backend: cannot keep the sign-in in " + sessionFile_.string() + ": " +
                         written.message());
  }
}

// Clears the sign-in in memory first, then on disk. Removing a file that does not exist is not an
// error and gives no warning.
void BackendClient::ForgetSession() {
  currentUser_.reset();
  sessionToken_.clear();
  if (sessionFile_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(sessionFile_, ec);
  // A kept sign-in that stays on disk would sign the device in again at its next start.
  if (ec) {
    world_.log().Warning("backend: cannot forget the sign-in in " + sessionFile_.string() + ": " +
                         ec.message());
  }
}

// Restores the sign-in of an earlier run from disk without asking the service. A token that is no
// longer accepted shows up only as the error of a later call.
void BackendClient::LoadKeptSession() {
  if (sessionFile_.empty()) return;
  std::ifstream in(sessionFile_, std::ios::binary);
  // No file simply means signed out, so there is no warning.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  const json kept = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  // The tests build on each other: a member is read only after it is known to exist. An empty
  // identifier is refused because Save would take the user for one not yet created.
  const bool usable = kept.is_object() && kept.contains("sessionToken") && kept["sessionToken"].is_string() &&
                      kept.contains("user") && kept["user"].is_object() && kept["user"].contains("id") &&
                      kept["user"]["id"].is_string() && !kept["user"]["id"].get<std::string>().empty();
  if (!usable) {
    world_.log().Warning("backend: the kept sign-in in " + sessionFile_.string() +
                         " is unreadable; signed out");
    return;
  }
  auto user = UserFromJson(kept["user"]);
  user->LoadJson(kept["user"]);
  sessionToken_ = kept["sessionToken"].get<std::string>();
  currentUser_ = std::move(user);
}

}  // namespace backend
