#include "services/InternetConnection.h"

#include "platform/core/Background.h"
#include "platform/core/Scene.h"
#include "platform/core/WebClient.h"

namespace plk {

Routine InternetConnection::CheckInternetConnection(std::function<void(bool)> action) {
  Scene& scene = GetScene();
  std::unique_ptr<WebCall> request = scene.services.web->Get(probeUrl);
  co_await Background{scene, *request};
  // Only whether the request failed counts; the page itself is not read.
  const WebResult& result = request->Result();
  bool online = !result.isNetworkError && !result.isHttpError;
  if (action) action(online);
  timer = online ? timerMax : kRetryAfterFailure;
}

}  // namespace plk
