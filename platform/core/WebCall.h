#pragma once

#include <string>

#include "platform/base/BackgroundJob.h"

namespace plk {

// What an HTTP request brought back. A network error means no usable reply arrived at all (no
// connection, a time-out, a body over the limit); an HTTP error means the server answered with a status
// outside 200–299.
struct WebResult {
  bool isNetworkError = false;
  bool isHttpError = false;
  long responseCode = 0;
  std::string error;
  std::string text;
  // The server's Retry-After, in seconds from now (0: none).
  long retryAfterSeconds = 0;
};

// One HTTP request on its way. Destroying it abandons it; nothing of the reply reaches the game but
// through Result() on the main thread.
class WebCall : public BackgroundJob {
 public:
  // The outcome; waits for it when called early.
  virtual const WebResult& Result() const = 0;
};

}  // namespace plk
