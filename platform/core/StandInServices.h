#pragma once

#include <memory>

#include "platform/base/JobPool.h"
#include "platform/base/ManualClock.h"
#include "platform/core/CaptureRecorder.h"
#include "platform/core/ClipboardRecorder.h"
#include "platform/core/GameServicesRecorder.h"
#include "platform/core/NotificationRecorder.h"
#include "platform/core/ScriptedAds.h"
#include "platform/core/ScriptedWeb.h"
#include "platform/core/Services.h"
#include "platform/core/SilentAudio.h"
#include "platform/core/SyntheticCamera.h"
#include "platform/core/TextMeasure.h"
#include "platform/core/UrlRecorder.h"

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
  // Made when first needed, so stand-ins that are given a pool start no threads.
  std::unique_ptr<JobPool> jobs;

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
    if (!given.jobs) {
      if (!jobs) jobs = std::make_unique<JobPool>();
      given.jobs = jobs.get();
    }
    return given;
  }
};

}  // namespace plk
