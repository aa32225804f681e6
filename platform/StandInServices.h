#pragma once

#include "platform/CaptureRecorder.h"
#include "platform/ClipboardRecorder.h"
#include "platform/GameServicesRecorder.h"
#include "platform/ManualClock.h"
#include "platform/NotificationRecorder.h"
#include "platform/ScriptedAds.h"
#include "platform/ScriptedWeb.h"
#include "platform/Services.h"
#include "platform/SilentAudio.h"
#include "platform/SyntheticCamera.h"
#include "platform/TextMeasure.h"
#include "platform/UrlRecorder.h"

namespace plk {

// One quiet stand-in for each outside service, for headless runs and tests: nothing leaves the
// process unless `web.forward` is set, and each records what the game asked of it.
struct StandInServices {
  SilentAudio audio;
  CaptureRecorder capture;
  UrlRecorder urls;
  ScriptedWeb web;
  ManualClock clock;
  SyntheticCamera camera;
  EstimatedMeasure text;
  ClipboardRecorder clipboard;
  GameServicesRecorder games;
  ScriptedAds ads;
  NotificationRecorder notifications;

  // The services as a scene takes them; entries already set in `given` stay.
  Services Fill(Services given = {}) {
    if (!given.audio) given.audio = &audio;
    if (!given.capture) given.capture = &capture;
    if (!given.urls) given.urls = &urls;
    if (!given.web) given.web = &web;
    if (!given.clock) given.clock = &clock;
    if (!given.camera) given.camera = &camera;
    if (!given.text) given.text = &text;
    if (!given.clipboard) given.clipboard = &clipboard;
    if (!given.games) given.games = &games;
    if (!given.ads) given.ads = &ads;
    if (!given.notifications) given.notifications = &notifications;
    return given;
  }
};

}  // namespace plk
