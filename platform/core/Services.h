#pragma once

namespace plk {

class AdService;
class AudioOutput;
class CameraSource;
class Clipboard;
class Clock;
class GameServices;
class JobPool;
class LocalNotifications;
class ScreenCapture;
class TextMeasure;
class UrlOpener;
class WebClient;

// The outside world as the game reaches it: the scene is handed these when it is made, and components
// use them through it (`GetScene().services.web`). Whoever makes the scene owns them and keeps them
// for longer than the scene (a reload keeps the same ones). A scene given none gets quiet stand-ins.
struct Services {
  AudioOutput* audio = nullptr;
  ScreenCapture* capture = nullptr;
  UrlOpener* urls = nullptr;
  WebClient* web = nullptr;
  Clock* clock = nullptr;
  CameraSource* camera = nullptr;
  TextMeasure* text = nullptr;
  Clipboard* clipboard = nullptr;
  GameServices* games = nullptr;
  // Rewarded advertisements.
  AdService* ads = nullptr;
  LocalNotifications* notifications = nullptr;
  // The run's worker threads for blocking work (a save's writing, a recording's finishing).
  JobPool* jobs = nullptr;
};

}  // namespace plk
