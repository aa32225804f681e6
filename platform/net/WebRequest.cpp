#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/base/PreloadThread.h"
#include "platform/base/RuntimeLibrary.h"

namespace plk {

namespace {

constexpr long kMaxRedirects = 5;
// How long quitting waits for abandoned workers to notice the stop before the process goes on exiting.
constexpr auto kExitGrace = std::chrono::seconds(2);

// The workers still running, so that the process's exit can stop them before libcurl and its TLS
// library clean up under their feet.
struct Workers {
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;
  std::atomic<bool> stopping{false};
};

// Never destroyed: an abandoned worker may still touch it while the process ends.
Workers& TheWorkers() {
  static Workers* workers = new Workers;
  return *workers;
}

void StopWorkersAtExit() {
  Workers& w = TheWorkers();
  w.stopping = true;
  std::unique_lock lock(w.mutex);
  w.idle.wait_for(lock, kExitGrace, [&] { return w.running == 0; });
}

// libcurl and the thirty-odd libraries it brings (TLS, Kerberos, LDAP, SSH) are loaded when first
// needed, not at every start: most runs reach the web late or never. The window starts the loading on a
// thread of its own (Preload); the first request finishes it or waits for it.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  std::string failure;
};

// The library's soname, the same for every libcurl 7 and 8.
constexpr const char* kCurlLibrary = "libcurl.so.4";

const Curl& LoadedCurl() {
  static Curl curl;
  static std::once_flag once;
  std::call_once(once, [] {
    RuntimeLibrary library(kCurlLibrary);
    library.Bind(curl.global_init, "curl_global_init");
    library.Bind(curl.easy_init, "curl_easy_init");
    library.Bind(curl.easy_setopt, "curl_easy_setopt");
    library.Bind(curl.easy_perform, "curl_easy_perform");
    library.Bind(curl.easy_getinfo, "curl_easy_getinfo");
    library.Bind(curl.easy_strerror, "curl_easy_strerror");
    library.Bind(curl.easy_cleanup, "curl_easy_cleanup");
    library.Bind(curl.slist_append, "curl_slist_append");
    library.Bind(curl.slist_free_all, "curl_slist_free_all");
    curl.failure = library.Failure();
  });
  return curl;
}

// libcurl's global set-up, once per process, on the main thread (from the first Send). The exit hook is
// registered after it, so it runs before the exit handlers libcurl's set-up registered.
const Curl& InitCurl() {
  const Curl& curl = LoadedCurl();
  static std::once_flag once;
  std::call_once(once, [&curl] {
    if (!curl.failure.empty()) return;
    curl.global_init(CURL_GLOBAL_DEFAULT);
    TheWorkers();
    std::atexit(StopWorkersAtExit);
  });
  return curl;
}

}  // namespace

struct WebRequest::Shared {
  std::atomic<bool> abandoned{false};
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::condition_variable finished;
  WebResult result{true, false, 0, "the request was not sent", ""};
  // The worker's own while it runs.
  std::string body;
  bool tooLarge = false;
};

WebRequest::WebRequest(std::string url) : _url(std::move(url)), _shared(std::make_shared<Shared>()) {}

WebRequest::~WebRequest() {
  if (!_worker.joinable()) return;
  if (Done()) {
    _worker.join();
  } else {
    _shared->abandoned = true;
    _worker.detach();
  }
}

void WebRequest::Preload() {
  static PreloadThread preloader;
  preloader.StartOnce([] { LoadedCurl(); });
}

void WebRequest::Send() {
  if (_worker.joinable()) return;
  InitCurl();
  {
    std::lock_guard lock(TheWorkers().mutex);
    ++TheWorkers().running;
  }
  _worker =
      std::thread(Run, _shared, Ask{_url, timeoutSeconds, connectTimeoutSeconds, _post, _body, _contentType});
}

bool WebRequest::Done() const {
  return _shared->done.load(std::memory_order_acquire);
}

void WebRequest::Wait() const {
  if (!_worker.joinable()) return;
  std::unique_lock lock(_shared->mutex);
  _shared->finished.wait(lock, [this] { return _shared->done.load(); });
}

const WebResult& WebRequest::Result() const {
  Wait();
  return _shared->result;
}

void WebRequest::Run(std::shared_ptr<Shared> shared, Ask ask) {
  const Curl& c = LoadedCurl();
  const std::string& url = ask.url;
  const double timeout = ask.timeout;
  const double connectTimeout = ask.connectTimeout;
  WebResult result;
  curl_slist* headers = nullptr;
  if (!c.failure.empty()) {
    result.isNetworkError = true;
    result.error = c.failure;
  } else if (CURL* curl = c.easy_init()) {
    char detail[CURL_ERROR_SIZE] = {};
    curl_write_callback collect = [](char* data, size_t size, size_t count, void* user) -> size_t {
      auto* s = static_cast<Shared*>(user);
      std::size_t n = size * count;
      if (s->body.size() + n > kBodyLimit) {
        s->tooLarge = true;
        return 0;  // ends the transfer: a cut body would be worse than none
      }
      s->body.append(data, n);
      return n;
    };
    curl_xferinfo_callback progress = [](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
      return static_cast<Shared*>(user)->abandoned || TheWorkers().stopping ? 1 : 0;
    };
    c.easy_setopt(curl, CURLOPT_URL, url.c_str());
    c.easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    c.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kBodyLimit));
    c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    c.easy_setopt(curl, CURLOPT_WRITEDATA, shared.get());
    c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    c.easy_setopt(curl, CURLOPT_XFERINFODATA, shared.get());
    if (ask.post) {
      c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ask.body.size()));
      c.easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, ask.body.c_str());
      // A redirected POST stays a POST rather than turning into a GET of the new address.
      c.easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
      std::string type = "Content-Type: " + ask.contentType;
      headers = c.slist_append(headers, type.c_str());
      c.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    CURLcode code = c.easy_perform(curl);
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
    if (shared->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.isNetworkError = true;
      result.error = "the reply is larger than " + std::to_string(kBodyLimit) + " bytes";
    } else if (code != CURLE_OK) {
      result.isNetworkError = true;
      result.error = detail[0] ? detail : c.easy_strerror(code);
    } else {
      result.isHttpError = result.responseCode < 200 || result.responseCode > 299;
      if (result.isHttpError) result.error = "HTTP status " + std::to_string(result.responseCode);
      result.text = std::move(shared->body);
    }
    c.easy_cleanup(curl);
    c.slist_free_all(headers);
  } else {
    result.isNetworkError = true;
    result.error = "cannot start a web request";
  }
  {
    std::lock_guard lock(shared->mutex);
    shared->result = std::move(result);
    shared->done.store(true, std::memory_order_release);
  }
  shared->finished.notify_all();
  Workers& w = TheWorkers();
  std::lock_guard lock(w.mutex);
  --w.running;
  w.idle.notify_all();
}

}  // namespace plk
