/*
 * Moves HTTP transfers forward in small steps on the calling thread, using one libcurl multi
 * handle for a set of requests. Send() prepares a transfer and hands it to the set; Done() and
 * Wait() then step the whole set through Collect(), which may also note the end of a transfer that
 * another request owns. That request picks up its outcome at its own next look. Requests that
 * share a set must therefore be used from one thread at a time.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace plk {

namespace {

constexpr long kMaxRedirects = 5;
// Wait() sleeps on the sockets at most this long between two looks at the transfer (libcurl wakes it
// sooner for its own timers).
constexpr int kPollMilliseconds = 1000;

}  // namespace

// Owns the multi handle. It stays null when libcurl cannot make one, which Send() checks before
// using it.
struct WebRequest::Connections {
  CURLM* multi = nullptr;
  Connections() {
    // Once per process, before the first handle. Never undone: whatever libcurl's TLS library keeps
    // lasts as long as the process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
  }
  ~Connections() {
    if (multi) curl_multi_cleanup(multi);
  }
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;
};

// One request's handle in the multi handle, and what the transfer has brought so far.
struct WebRequest::Transfer {
  // A share of the set, so the multi handle still exists when the destructor takes the easy handle
  // out of it.
  std::shared_ptr<Connections> connections;
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  bool added = false;
  char detail[CURL_ERROR_SIZE] = {};
  std::string body;
  bool tooLarge = false;
  bool finished = false;
  CURLcode code = CURLE_OK;

  explicit Transfer(std::shared_ptr<Connections> c) : connections(std::move(c)) {}
  // The order counts: the easy handle leaves the multi handle before it is cleaned up, and the
  // header list is freed last because libcurl uses it without copying.
  ~Transfer() {
    if (added) curl_multi_remove_handle(connections->multi, easy);
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
};

std::shared_ptr<WebRequest::Connections> WebRequest::NewConnections() {
  return std::make_shared<Connections>();
}

WebRequest::WebRequest(std::string url, std::shared_ptr<Connections> connections)
    : _url(std::move(url)), _connections(std::move(connections)) {}

// Defined here, where Transfer is a complete type that the unique_ptr can delete.
WebRequest::~WebRequest() = default;

void WebRequest::Fail(std::string error) const {
  _result = {true, false, 0, std::move(error), ""};
  _done = true;
  _transfer.reset();
}

void WebRequest::Send() {
  // One object makes one request: after a failure, too, it cannot be sent again.
  if (_transfer || _done) return;
  auto t = std::make_unique<Transfer>(_connections);
  if (!_connections->multi || !t->easy) return Fail("cannot start a web request");
  curl_write_callback collect = [](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // The sum may reach the limit exactly: with 65000 bytes held, 536 more fit and 537 end the
    // transfer. The flag tells Collect() the cause, which libcurl would report only as a write
    // error.
    if (transfer->body.size() + n > kBodyLimit) {
      transfer->tooLarge = true;
      return 0;  // ends the transfer: a cut body would be worse than none
    }
    transfer->body.append(data, n);
    return n;
  };
  // Every setting is checked: a libcurl that refuses one (the protocol lists need 7.85) would otherwise
  // send the request without it.
  std::string refused;
  // Keeps the first refusal and skips the settings after it. curl_easy_setopt is variadic and
  // converts nothing, so each value must already have the type its option expects, hence the casts
  // and the `1L` forms below.
  const auto set = [&](CURLoption option, auto value, const char* name) {
    if (!refused.empty()) return;
    if (CURLcode code = curl_easy_setopt(t->easy, option, value); code != CURLE_OK)
      refused = std::string("libcurl refused ") + name + ": " + curl_easy_strerror(code);
  };
#define PLK_SET(option, value) set(option, value, #option)
  PLK_SET(CURLOPT_URL, _url.c_str());
  // Leads Collect() from an easy handle back to its Transfer; moving the unique_ptr later does not
  // change this address.
  PLK_SET(CURLOPT_PRIVATE, static_cast<void*>(t.get()));
  PLK_SET(CURLOPT_ERRORBUFFER, t->detail);
  PLK_SET(CURLOPT_NOSIGNAL, 1L);
  PLK_SET(CURLOPT_PROTOCOLS_STR, "http,https");
  PLK_SET(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  PLK_SET(CURLOPT_SSL_VERIFYPEER, 1L);
  PLK_SET(CURLOPT_SSL_VERIFYHOST, 2L);
  PLK_SET(CURLOPT_FOLLOWLOCATION, 1L);
  PLK_SET(CURLOPT_MAXREDIRS, kMaxRedirects);
  // Cut to whole milliseconds: 2.5 seconds give 2500, but 0.0005 gives 0, which libcurl takes as
  // no limit on the exchange.
  PLK_SET(CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
  PLK_SET(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutSeconds * 1000));
  // Stops a reply by its announced length; `collect` counts the bytes of one that announces none.
  PLK_SET(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kBodyLimit));
  PLK_SET(CURLOPT_WRITEFUNCTION, collect);
  PLK_SET(CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
  std::vector<std::string> sent = headers;
  if (_post) {
    // The size has to be set before the copy is made, or libcurl would measure the body as a C
    // string and stop at a zero byte.
    PLK_SET(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
    PLK_SET(CURLOPT_COPYPOSTFIELDS, _body.c_str());
    // A redirected POST stays a POST rather than turning into a GET of the new address.
    PLK_SET(CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    sent.push_back("Content-Type: " + _contentType);
  }
  for (const std::string& header : sent) {
    // A header with a line break would smuggle in another.
    if (header.find_first_of("\r\n") != std::string::npos) return Fail("a request header holds a line break");
    curl_slist* longer = curl_slist_append(t->headers, header.c_str());
    if (!longer) return Fail("cannot start a web request");
    t->headers = longer;
  }
  if (t->headers) PLK_SET(CURLOPT_HTTPHEADER, t->headers);
#undef PLK_SET
  if (!refused.empty()) return Fail("the request was not sent: " + refused);
  if (CURLMcode code = curl_multi_add_handle(_connections->multi, t->easy); code != CURLM_OK)
    return Fail(std::string("cannot start a web request: ") + curl_multi_strerror(code));
  // Set only after the add succeeded, since the destructor removes the handle on its strength.
  t->added = true;
  _transfer = std::move(t);
  Collect();  // resolving and connecting begin now
}

void WebRequest::Collect() const {
  int running = 0;
  if (CURLMcode code = curl_multi_perform(_connections->multi, &running); code != CURLM_OK)
    return Fail(std::string("the web request failed: ") + curl_multi_strerror(code));
  int left = 0;
  // Reading a message takes it off the queue for good, so ends that belong to other requests must
  // be marked here or they would be lost.
  while (CURLMsg* message = curl_multi_info_read(_connections->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    auto* transfer = reinterpret_cast<Transfer*>(owner);
    transfer->finished = true;
    transfer->code = message->data.result;
  }
  if (!_transfer || !_transfer->finished) return;
  const Transfer& t = *_transfer;
  WebResult result;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
  // Tested before the general failure, which would otherwise hide the reason.
  if (t.tooLarge || t.code == CURLE_FILESIZE_EXCEEDED) {
    result.isNetworkError = true;
    result.error = "the reply is larger than " + std::to_string(kBodyLimit) + " bytes";
  } else if (t.code != CURLE_OK) {
    result.isNetworkError = true;
    result.error = t.detail[0] ? t.detail : curl_easy_strerror(t.code);
  } else {
    // A 204 is a success, a 304 or 404 an HTTP error; the body is kept either way.
    result.isHttpError = result.responseCode < 200 || result.responseCode > 299;
    if (result.isHttpError) result.error = "HTTP status " + std::to_string(result.responseCode);
    curl_off_t retryAfter = 0;
    // A wait of 100000 seconds is cut to 86400; without a usable value the field keeps its
    // default.
    if (curl_easy_getinfo(t.easy, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
      result.retryAfterSeconds = static_cast<long>(std::min<curl_off_t>(retryAfter, 86400));
    result.text = std::move(_transfer->body);
  }
  _result = std::move(result);
  _done = true;
  _transfer.reset();
}

bool WebRequest::Done() const {
  if (_transfer) Collect();
  return _done;
}

void WebRequest::Wait() const {
  while (!Done() && _transfer) curl_multi_poll(_connections->multi, nullptr, 0, kPollMilliseconds, nullptr);
}

const WebResult& WebRequest::Result() const {
  Wait();
  return _result;
}

}  // namespace plk
