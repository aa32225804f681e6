/*
 * Plays the real game without a screen, one game second a frame, to show how a channel grows under
 * a chosen strategy. Simulate cuts the plan into sessions and runs them on one temporary folder,
 * so a later session loads what the one before saved. Before each frame a Player looks at the
 * scene, notes what changed and acts through taps and keys, recording them as script lines. Replay
 * feeds those scripts to the same session loop without a Player and returns the end state. The
 * remaining functions find long waits between affordable purchases and write the results out.
 */
#include "tools/BalanceSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/StateDump.h"
#include "create/VidChoose.h"
#include "create/VideoHandler.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/ManualClock.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/Scene.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Text.h"
#include "platform/core/WebClient.h"
#include "shop/DealObject.h"
#include "shop/DealsContainer.h"
#include "shop/Upgrade.h"
#include "ui/PanelHandler.h"

namespace plk::balance {

namespace {

using std::chrono::seconds;

constexpr double kStep = 1;  // game seconds a frame: the per-second views and every timer land on it
constexpr const char* kTimeService = "http://time.simulated/api/ip";
// The first session begins on Monday 2027-01-04 at 08:00 UTC, after this version was made.
constexpr std::int64_t kStartEpoch = 1799020800 + 8 * 3600;
// The idle player and the tapper look at the shop once a minute; the greedy one every few seconds.
constexpr int kDecideEvery = 60;
constexpr int kGreedyDecideEvery = 5;
// Where a finger taps the video in view.
constexpr Vec2 kVideoArea{540, 900};

// Breaks the time down in UTC, so the fixed +00:00 suffix is right. kStartEpoch gives
// 2027-01-04T08:00:00+00:00, 25 characters, well within the buffer.
std::string ToIso(std::int64_t epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &tm);
  return text;
}

// The world-time service and the computer's clock of a simulation: both read the simulated moment.
class SimulatedWorld : public WebClient {
 public:
  ManualClock clock;
  void At(double simSeconds) {
    clock.now = std::chrono::system_clock::time_point(
        seconds(kStartEpoch + static_cast<std::int64_t>(std::floor(simSeconds))));
  }
  std::unique_ptr<WebCall> Get(const std::string& url, const Headers& = {}) override {
    WebResult reply;
    // Nothing here reaches the network: this one address is answered from the simulated clock, and
    // other requests fail at once, so runs do not depend on the outside.
    if (url != kTimeService) {
      reply = {true, false, 0, "no network in a simulation", ""};
    } else {
      auto now = std::chrono::duration_cast<seconds>(clock.now.time_since_epoch()).count();
      reply.responseCode = 200;
      reply.text = nlohmann::json{{"datetime", ToIso(now)}}.dump();
    }
    return std::make_unique<Answered>(std::move(reply));
  }
  std::unique_ptr<WebCall> Post(const std::string&, const std::string&, const std::string&,
                                const Headers& = {}) override {
    return std::make_unique<Answered>(WebResult{true, false, 0, "no network in a simulation", ""});
  }

 private:
  // A call that is finished when it is handed out, so a reply costs no waiting and arrives at the
  // same moment in a replay.
  class Answered : public WebCall {
   public:
    explicit Answered(WebResult result) : _result(std::move(result)) {}
    bool Done() const override { return true; }
    void Wait() const override {}
    const WebResult& Result() const override { return _result; }

   private:
    WebResult _result;
  };
};

// The first active object at this full path, found as an input script's `click` finds it.
GameObject* FindPath(GameObject& root, const std::string& path) {
  for (const auto& child : root.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Path() == path) return child.get();
    // The added slash keeps Canvas/Game from matching Canvas/GameOver. When this branch holds
    // nothing, the loop goes on to the siblings, which may share the name.
    if (path.starts_with(child->Path() + "/"))
      if (GameObject* found = FindPath(*child, path)) return found;
  }
  return nullptr;
}

bool Inside(const GameObject* object, const GameObject& ancestor) {
  // An object counts as inside itself, and null, as when a hit test meets nothing, gives false.
  for (; object; object = object->Parent())
    if (object == &ancestor) return true;
  return false;
}

// Looks through the active objects for an animator with a window style whose isOpened is set;
// animators of style None do not count.
bool AnyWindowOpen(const GameObject& object) {
  for (const auto& child : object.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    for (const Animator* animator : child->GetComponents<Animator>())
      if (animator->windowStyle != Animator::WindowStyle::None && animator->GetBool("isOpened")) return true;
    if (AnyWindowOpen(*child)) return true;
  }
  return false;
}

// Something the player can pay for, as the shop shows it.
struct Offer {
  enum class Kind { Upgrade, Deal, Video };
  Offer(Kind kind, float price) : kind(kind), price(price) {}
  Kind kind;
  float price = 0;
  std::string key;   // tells one affordable moment from the next
  std::string what;  // for the summary
  // Upgrade offers fill the first pointer, deal offers the second, video offers neither. Both
  // point into the scene, so offers are rebuilt for each look and not kept across frames.
  Upgrade* upgrade = nullptr;
  DealObject* deal = nullptr;
};

// The simulated player: decides on the game's state, acts by pressing, and writes each press as a line of
// an input script.
class Player {
 public:
  Player(const Plan& plan, Result& result) : _plan(plan), _result(result) {}

  // Starts a clean script and drops unfinished steps, while the level, the known video price and
  // the purchase counts carry on, as the channel does.
  void BeginSession(int session, double start) {
    _session = session;
    _start = start;
    _lines.clear();
    _steps.clear();
  }
  const std::vector<std::string>& Lines() const { return _lines; }

  // Before frame `f` of the session.
  void Act(Game& game, long f) {
    Scene& scene = game.GetScene();
    _frame = f;
    if (f == 0) {
      // A player who accepted the privacy policy and went through the guide on the first day.
      if (_session == 0) {
        // Goes through Set, so the first script carries the same two lines and a replay starts in
        // the same state.
        Set(scene, "prefs.PrivacyPolicy", 1);
        Set(scene, "prefs.didTutorial", 1);
      }
      return;  // the scene loads the saved game during this frame
    }
    Observe(scene, f);
    if (!_steps.empty()) {
      // Taken out of the queue before it runs, because a step may itself put new steps at the
      // front or the back.
      auto step = std::move(_steps.front());
      _steps.erase(_steps.begin());
      // A failed step makes the rest meaningless, since they rely on the page or window it should
      // have opened. With the queue empty, the checks below close windows and bring the player
      // back to the home page over the next frames.
      if (!step(scene)) _steps.clear();
      return;
    }
    if (AnyWindowOpen(scene.Root())) {
      Press(scene, "Escape");  // a reward window pays its plain amount
      return;
    }
    auto* panels = scene.ComponentWithTag<PanelHandler>(tags::kPanelHandler);
    if (panels && panels->p != PanelHandler::panel::home) {
      Press(scene, "1");
      return;
    }
    // With one second a frame, the greedy player decides on frames 5, 10, 15 and the others on 60,
    // 120. A look that falls on a busy frame is skipped, not made up later.
    int every = _plan.strategy == Strategy::greedy ? kGreedyDecideEvery : kDecideEvery;
    if (f % every == 0 && Decide(scene)) return;
    if (_plan.strategy != Strategy::idle)
      for (int t = 0; t < _plan.tapsPerSecond; ++t) Tap(scene);
  }

  // After each frame: what became affordable, levels and unlocks, the series.
  void Observe(Scene& scene, long f) {
    auto* save = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
    if (!save) return;
    // Act calls this ahead of frame f, so the state seen is the one frame f - 1 left, f seconds
    // into the session.
    double now = _start + static_cast<double>(f) * kStep;
    double hours = now / 3600;
    if (save->level != _level) {
      // _level starts at 0, so the first level read is taken over without an event.
      if (_level > 0 && save->level > _level) {
        _result.events.push_back({hours, "level", std::to_string(save->level)});
        // Unlocks are those above the old level up to the new one: a jump from 2 to 4 reports what
        // needs 3 and 4.
        for (const auto& [required, name] : Categories(scene))
          if (required > _level && required <= save->level)
            _result.events.push_back({hours, "category", name});
        for (Upgrade* u : save->upgrades)
          if (u->requiredLevel > _level && u->requiredLevel <= save->level)
            _result.events.push_back({hours, "upgrade", u->upgradeName[0]});
      }
      _level = save->level;
    }
    std::set<std::string> affordable;
    for (const Offer& o : Offers(scene, *save)) {
      // Written as a negation so that a NaN on either side counts as too dear.
      if (!(save->money >= o.price)) continue;
      affordable.insert(o.key);
      if (!_affordable.contains(o.key)) _moments.push_back({hours, o.what});
      if (o.kind == Offer::Kind::Deal && !_dealAffordable) {
        _dealAffordable = true;
        _result.events.push_back({hours, "first deal affordable", o.what});
      }
    }
    // Replaced, not added to: an offer that slipped out of reach and came back counts as a new
    // moment.
    _affordable = std::move(affordable);
    // The first look of a session is sampled whatever the interval; at frame 0 the saved game was
    // not loaded yet.
    if (f == 1 || now >= _nextSample) Sample(scene, *save, hours);
  }

  void Sample(Scene& scene, SaveScript& save, double hours) {
    balance::Sample s;
    s.hours = hours;
    s.money = save.money;
    s.salary = save.SalaryValue(1);
    float taps = _plan.strategy == Strategy::idle ? 0.f : static_cast<float>(_plan.tapsPerSecond);
    // Views a second, then money: 10 per video with 5 videos plus 4 per tap at 2 taps is 58 views,
    // and 58 / 1000 times an eCPM of 5 and a multiplier of 1 is 0.29.
    float views = save.clickPowerPerSec * static_cast<float>(save.videos.size()) + save.clickPower * taps;
    s.incomePerSecond = views / 1000 * save.eCPM * save.multiplier;
    s.clickPower = save.clickPower;
    s.perSecondPower = save.clickPowerPerSec;
    s.followers = save.followers;
    s.level = save.level;
    s.videos = static_cast<int>(save.videos.size());
    // Deals signed plus the levels of the upgrades; published videos have their own column and are
    // left out.
    int bought = _dealsSigned;
    for (Upgrade* u : save.upgrades) bought += u->level;
    s.purchases = bought;
    if (!_result.samples.empty() && _result.samples.back().hours == hours) _result.samples.pop_back();
    _result.samples.push_back(s);
    // Counted from this sample and not from a fixed grid, so an extra sample also shifts the ones
    // after it.
    _nextSample = hours * 3600 + _plan.sampleSeconds;
    (void)scene;
  }

  void EndSession(Game& game) {
    // Another frame has run since Observe last looked, hence _frame + 1: after 300 frames the last
    // index is 299 and the sample stands at 300 s.
    if (auto* save = game.GetScene().ComponentWithTag<SaveScript>(tags::kGameManager))
      Sample(game.GetScene(), *save, (_start + static_cast<double>(_frame + 1) * kStep) / 3600);
  }

  std::vector<Affordable> Moments() const { return _moments; }

 private:
  std::vector<Offer> Offers(Scene& scene, SaveScript& save) {
    std::vector<Offer> offers;
    for (std::size_t i = 0; i < save.upgrades.size(); ++i) {
      Upgrade* u = save.upgrades[i];
      if (save.level < u->requiredLevel) continue;
      Offer o{Offer::Kind::Upgrade, u->cost};
      o.key = "upgrade " + std::to_string(i) + " " + std::to_string(u->level);
      o.what = u->upgradeName[0] + " (level " + std::to_string(u->level + 1) + ")";
      o.upgrade = u;
      offers.push_back(o);
    }
    if (auto* deals = scene.ComponentWithTag<DealsContainer>(tags::kDeals))
      for (DealObject* d : deals->listOfDeals) {
        Offer o{Offer::Kind::Deal, d->cost};
        o.key = "deal " + std::to_string(reinterpret_cast<std::uintptr_t>(d)) + " " + std::to_string(d->cost);
        o.what = "deal " + d->name[0];
        o.deal = d;
        offers.push_back(o);
      }
    if (_videoPrice) {
      Offer o{Offer::Kind::Video, *_videoPrice};
      o.key = "video " + std::to_string(save.videos.size());
      o.what = "video " + std::to_string(save.videos.size() + 1);
      offers.push_back(o);
    }
    return offers;
  }

  // Withdraws what there is, then spends; true when a first step was taken this frame.
  bool Decide(Scene& scene) {
    auto* save = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
    if (!save) return false;
    // The greedy player withdraws when that lets it buy something; the others whenever they look.
    const float salary = save->SalaryValue(1);
    bool withdraw = salary > 0;
    if (withdraw && _plan.strategy == Strategy::greedy) {
      // Infinity when there is nothing to buy, which makes the test below fail and leaves the
      // salary where it is.
      float cheapest = std::numeric_limits<float>::infinity();
      for (const Offer& o : Offers(scene, *save)) cheapest = std::min(cheapest, o.price);
      // With 50 in hand and the cheapest offer at 100, a salary of 70 is withdrawn and one of 40
      // is left for now.
      withdraw = save->money < cheapest && save->money + salary >= cheapest;
    }
    if (withdraw && Click(scene, "Canvas/Game/Home/Salary/Withdraw")) {
      // Spending waits for the withdrawal's money (or for its window to be closed first).
      _steps.push_back([this](Scene& s) {
        if (AnyWindowOpen(s.Root())) Press(s, "Escape");
        return true;
      });
      _steps.push_back([this](Scene& s) {
        Spend(s);
        return true;
      });
      return true;
    }
    return Spend(scene);
  }

  // Plans the next purchase; true when a first step was taken this frame.
  bool Spend(Scene& scene) {
    auto* save = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
    if (!save) return false;
    // Both values are required levels, not positions in the list. _publishedUpTo starts at -1, so
    // even a category open from level 0 counts as unpublished at first.
    const int newest = NewestCategory(scene, save->level);
    const bool unpublishedCategory = newest > _publishedUpTo;
    std::vector<Offer> offers = Offers(scene, *save);
    // Leaves what the strategy would buy now: only the greedy player signs deals, and the idle one
    // keeps to per-second upgrades.
    std::erase_if(offers, [&](const Offer& o) {
      if (!(save->money >= o.price)) return true;
      if (o.kind == Offer::Kind::Deal) return _plan.strategy != Strategy::greedy;
      if (o.kind == Offer::Kind::Upgrade)
        return _plan.strategy == Strategy::idle && o.upgrade->upg != WhatUpgrade::perSecond;
      return false;
    });
    // Until the composer was opened once its price is unknown: the first video is free.
    bool video = !_videoPrice || std::any_of(offers.begin(), offers.end(),
                                             [](const Offer& o) { return o.kind == Offer::Kind::Video; });
    // Once the price is known, the greedy player enters here only when a new category awaits its
    // first video; otherwise its video competes on price below.
    if (!_videoPrice || (video && (_plan.strategy != Strategy::greedy || unpublishedCategory))) {
      PlanPublish(scene);
      return true;
    }
    if (offers.empty()) return false;
    // The idle player and the tapper put a new video first; everyone buys the cheapest else.
    auto cheapest = std::min_element(offers.begin(), offers.end(),
                                     [](const Offer& a, const Offer& b) { return a.price < b.price; });
    if (cheapest->kind == Offer::Kind::Video) {
      PlanPublish(scene);
    } else if (cheapest->kind == Offer::Kind::Upgrade) {
      // Copied as text, because the offers end with this function while the click waits for the
      // page opened by the key press.
      const std::string buy = cheapest->upgrade->b[0]->Object().Path();
      Press(scene, "2");
      _steps.push_back([this, buy](Scene& s) { return Click(s, buy); });
      _steps.push_back([this](Scene& s) { return Press(s, "1"); });
    } else {
      const std::string sign = cheapest->deal->b->Object().Path();
      Press(scene, "4");
      _steps.push_back([this, sign](Scene& s) {
        if (!Click(s, sign)) return false;
        // Counted only after the click landed, so a covered or vanished button adds nothing.
        ++_dealsSigned;
        return true;
      });
      _steps.push_back([this](Scene& s) { return Press(s, "1"); });
    }
    return true;
  }

  // The composer's categories (level, English name), as it listed them when last open.
  const std::vector<std::pair<int, std::string>>& Categories(Scene& scene) {
    // Filled the first time the composer yields a list and kept from then on; until then callers
    // get an empty one.
    if (_categories.empty())
      if (auto* vids = scene.ComponentWithTag<VideoHandler>(tags::kVids))
        for (const VideoToChoose& c : vids->vids) _categories.emplace_back(c.requiredLevel, c.name[0]);
    return _categories;
  }

  // Returns the highest required level within reach, or 0 while the list is still unknown.
  int NewestCategory(Scene& scene, int level) {
    int newest = 0;
    for (const auto& [required, name] : Categories(scene))
      if (required <= level) newest = std::max(newest, required);
    return newest;
  }

  // The new-video page, the stock clip, the newest category's tile, a description, Publish.
  void PlanPublish(Scene& scene) {
    // The key press acts now; the queued steps follow one a frame, since they need the page or
    // field that an earlier one brought up.
    Press(scene, "3");
    _steps.push_back([this](Scene& s) { return Click(s, "Canvas/NewVideoPage/PublishClip"); });
    _steps.push_back([this](Scene& s) {
      // Called for its effect: the composer is open now, so the list of categories can be filled.
      Categories(s);
      // The label starts with a currency sign, so the number is read from the second character:
      // $300 gives 300. A label of one character or none leaves the price as it was.
      if (auto* cost = FindPath(s.Root(), "Canvas/Composer/Sheet/Cost"))
        if (auto* text = cost->GetComponent<Text>(); text && text->text.size() > 1)
          _videoPrice = std::strtof(text->text.c_str() + 1, nullptr);
      auto* save = s.ComponentWithTag<SaveScript>(tags::kGameManager);
      if (!save || !_videoPrice || !(save->money >= *_videoPrice)) {
        Press(s, "Escape");  // too dear after all: leave the composer
        return false;
      }
      return ChooseTile(s, 0);
    });
    _steps.push_back([this](Scene& s) { return Click(s, "Canvas/Composer/Sheet/Description"); });
    // Counts on across sessions, so no two descriptions of a run are the same.
    _steps.push_back([this](Scene& s) { return Type(s, "clip number " + std::to_string(++_published)); });
    _steps.push_back([this](Scene& s) {
      auto* save = s.ComponentWithTag<SaveScript>(tags::kGameManager);
      std::size_t before = save ? save->videos.size() : 0;
      if (!Click(s, "Canvas/Composer/Sheet/Publish")) return false;
      _pendingPublish = {before, _choosing};
      return true;
    });
    _steps.push_back([this](Scene& s) {
      // Published in the frame before: the composer shows the next price.
      auto* save = s.ComponentWithTag<SaveScript>(tags::kGameManager);
      // The category counts as published just when the number of videos grew, so a refused press
      // leaves it for a later try.
      if (save && save->videos.size() > _pendingPublish.first)
        _publishedUpTo = std::max(_publishedUpTo, _pendingPublish.second);
      if (auto* cost = FindPath(s.Root(), "Canvas/Composer/Sheet/Cost"))
        if (auto* text = cost->GetComponent<Text>(); text && text->text.size() > 1)
          _videoPrice = std::strtof(text->text.c_str() + 1, nullptr);
      return true;
    });
  }

  // The tile of the newest category unlocked: tapped when in view, otherwise the strip is dragged
  // towards it first, a frame for each drag.
  bool ChooseTile(Scene& s, int drags) {
    auto* save = s.ComponentWithTag<SaveScript>(tags::kGameManager);
    if (!save) return false;
    VidChoose* best = nullptr;
    for (VidChoose* tile : s.FindObjectsOfType<VidChoose>())
      if (tile->button && tile->requiredLevel <= save->level &&
          (!best || tile->requiredLevel > best->requiredLevel))
        best = tile;
    if (!best) return false;
    GameObject& at = best->button->Object();
    const RectF tile = ScreenRectOf(s, at);
    if (Inside(s.HitTest(tile.Center()), at)) {
      _choosing = best->requiredLevel;
      return Click(s, at.Path());
    }
    GameObject* strip = at.Parent();
    while (strip && !strip->GetComponent<ScrollView>()) strip = strip->Parent();
    // Eight drags are the limit, so a tile that does not come into view cannot hold the player
    // forever.
    if (!strip || drags >= 8) return false;
    const RectF view = ScreenRectOf(s, *strip);
    // Whole pixels, as the script's line gives them.
    const float margin = 20;
    const float y = std::floor(view.Center().y);
    // In a strip from 0 to 1080, a tile centred at 1500 needs a shift of -960: the finger goes
    // from 1060 to 100. For one centred at 2000 the target would be -400, which is held to 20, and
    // another drag does the rest.
    const float shift = view.Center().x - tile.Center().x;  // left when the tile lies to the right
    const float fromX = std::floor(shift < 0 ? view.x + view.w - margin : view.x + margin);
    const float toX = std::floor(std::clamp(fromX + shift, view.x + margin, view.x + view.w - margin));
    s.PointerDown({fromX, y});
    Record("drag " + std::to_string(static_cast<int>(fromX)) + " " + std::to_string(static_cast<int>(y)) +
           " " + std::to_string(static_cast<int>(toX)) + " " + std::to_string(static_cast<int>(y)) + " 1");
    // The script's drag moves and lifts on its next frame; then the tile is looked at again.
    const Vec2 whole{toX, y};
    // Put at the front, ahead of the description and publish steps, which need the tile chosen
    // first.
    _steps.insert(_steps.begin(), {[whole](Scene& next) {
                                     next.PointerMove(whole);
                                     next.PointerUp(whole);
                                     return true;
                                   },
                                   [this, drags](Scene& next) { return ChooseTile(next, drags + 1); }});
    return true;
  }

  void Record(const std::string& line) { _lines.push_back(std::to_string(_frame) + " " + line); }

  bool Click(Scene& scene, const std::string& path) {
    GameObject* target = FindPath(scene.Root(), path);
    if (!target) return false;
    Vec2 at = ScreenRectOf(scene, *target).Center();
    // Only what a finger on that spot would reach: nothing covers it, and it is on screen.
    if (!Inside(scene.HitTest(at), *target)) return false;
    scene.Tap(at);
    // Recorded after the tap went through, so clicks that could not be made leave no line.
    Record("click " + path);
    return true;
  }
  void Tap(Scene& scene) {
    scene.Tap(kVideoArea);
    Record("tap " + std::to_string(static_cast<int>(kVideoArea.x)) + " " +
           std::to_string(static_cast<int>(kVideoArea.y)));
  }
  bool Press(Scene& scene, const std::string& key) {
    scene.Key(key);
    Record("key " + key);
    return true;
  }
  bool Type(Scene& scene, const std::string& text) {
    scene.TypeText(text);
    Record("text " + text);
    return true;
  }
  void Set(Scene& scene, const std::string& field, double value) {
    SetField(scene, field, value);
    std::ostringstream line;
    line << "set " << field << ' ' << value;
    Record(line.str());
  }

  const Plan& _plan;
  Result& _result;
  int _session = 0;
  double _start = 0;
  long _frame = 0;
  std::vector<std::string> _lines;
  // The plan in progress: Act runs one of these before a frame and clears them all when one
  // returns false.
  std::vector<std::function<bool(Scene&)>> _steps;
  int _level = 0;
  std::set<std::string> _affordable;
  std::vector<Affordable> _moments;
  bool _dealAffordable = false;
  int _dealsSigned = 0;
  int _published = 0;
  int _publishedUpTo = -1;
  std::pair<std::size_t, int> _pendingPublish{0, -1};
  int _choosing = -1;
  std::optional<float> _videoPrice;
  std::vector<std::pair<int, std::string>> _categories;
  double _nextSample = 0;
};

// One session of the game: start (the saved game loads, the time service says when it is), frames of
// game time, quit (the game saves). `act` runs before each frame, `after` after it.
bool PlaySession(const Plan& plan, SimulatedWorld& world, const std::string& dataDir, int index,
                 const Session& session, const std::string& inputFile,
                 const std::function<void(Game&, long)>& act, const std::function<void(Game&)>& atEnd,
                 std::string& error) {
  Options options;
  options.headless = true;
  options.dataDir = dataDir;
  options.contentDir = plan.contentDir;
  // Sessions differ in their seed, but a replay of the same plan gets the same ones, which its
  // outcome depends on.
  options.seed = plan.seed + static_cast<std::uint64_t>(index);
  options.seedGiven = true;
  options.dt = kStep;
  options.dtGiven = true;
  options.timeApi = kTimeService;
  options.inputFile = inputFile;
  Game game(options, {&world, &world.clock, plan.pictures});
  if (!game.Start(error)) return false;
  for (long f = 0; f < session.frames; ++f) {
    // The clock moves before the player and the frame, so both see the same second.
    world.At(session.start + static_cast<double>(f) * kStep);
    if (act) act(game, f);
    if (!game.Frame(kStep, error)) return false;
  }
  game.Quit();
  std::string why;
  // The next session loads this save, so going on after a failed one would continue from older
  // progress.
  if (!game.ProgressSaved(why)) {
    error = "the game did not save: " + why;
    return false;
  }
  if (atEnd) atEnd(game);
  return true;
}

struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(std::string& error) {
    // In memory where the system has it: the game saves every ten seconds and syncs each save.
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    // mkdtemp writes the unique name over the six X in place, so the string must be writable. On
    // failure path stays empty, which is what the callers test.
    std::string pattern = (base / "plinkora-simulate-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data()))
      path = made;
    else
      error = "cannot make a temporary folder for the simulated channel";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

std::string Hours(double hours) {
  std::ostringstream out;
  // Significant digits, not decimals: 1.234 prints as 1.2 h and 12.34 as 12.3 h.
  out.precision(hours < 10 ? 2 : 3);
  out << hours << " h";
  return out.str();
}

}  // namespace

std::optional<Strategy> StrategyNamed(std::string_view name) {
  for (Strategy s : {Strategy::idle, Strategy::tapper, Strategy::greedy})
    if (name == NameOf(s)) return s;
  return std::nullopt;
}

const char* NameOf(Strategy strategy) {
  switch (strategy) {
    case Strategy::idle:
      return "idle";
    case Strategy::tapper:
      return "tapper";
    case Strategy::greedy:
      return "greedy";
  }
  return "";
}

std::vector<Session> Sessions(const Plan& plan) {
  const double end = plan.hours * 3600;
  std::vector<Session> sessions;
  if (plan.strategy == Strategy::idle) {
    sessions.push_back({0, static_cast<long>(std::floor(end / kStep))});
    return sessions;
  }
  // Three sessions a day of 20 minutes start 28800 s apart and last 1200 frames each. At least one
  // session a day is assumed, which avoids a division by zero; the length is capped at the
  // interval so sessions do not overlap, and the last is cut at the end of the plan.
  const double every = 86400.0 / std::max(1, plan.sessionsPerDay);
  const double length = std::min<double>(plan.sessionMinutes * 60.0, every);
  for (double start = 0; start < end; start += every)
    sessions.push_back({start, static_cast<long>(std::floor(std::min(length, end - start) / kStep))});
  return sessions;
}

std::optional<Result> Simulate(const Plan& plan, std::string& error) {
  TempFolder channel(error);
  if (channel.path.empty()) return std::nullopt;
  Result result;
  result.strategy = plan.strategy;
  // One Player for all sessions, because its knowledge of prices and levels spans the run; it
  // holds references to plan and result.
  Player player(plan, result);
  SimulatedWorld world;
  const std::vector<Session> sessions = Sessions(plan);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    player.BeginSession(static_cast<int>(i), sessions[i].start);
    auto act = [&](Game& game, long f) {
      player.Act(game, f);
      ++result.frames;
    };
    auto atEnd = [&](Game& game) {
      player.EndSession(game);
      if (i + 1 == sessions.size()) result.state = DumpState(game.GetScene());
    };
    if (!PlaySession(plan, world, channel.path.string(), static_cast<int>(i), sessions[i], "", act, atEnd,
                     error))
      return std::nullopt;
    if (!plan.scriptDir.empty()) {
      std::ofstream out(std::filesystem::path(plan.scriptDir) / ("session-" + std::to_string(i) + ".txt"));
      for (const std::string& line : player.Lines()) out << line << '\n';
      if (!out.flush()) {
        error = "cannot write the session's script to " + plan.scriptDir;
        return std::nullopt;
      }
    }
  }
  result.sessions = static_cast<int>(sessions.size());
  result.walls = FindWalls(player.Moments(), plan.hours);
  MarkAway(result.walls, sessions);
  return result;
}

std::optional<nlohmann::json> Replay(const Plan& plan, std::string& error) {
  TempFolder channel(error);
  if (channel.path.empty()) return std::nullopt;
  SimulatedWorld world;
  nlohmann::json state;
  const std::vector<Session> sessions = Sessions(plan);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    // Reads the files Simulate wrote, so the plan must be the one that produced them: the
    // sessions, their frames and their seeds are worked out again from it.
    std::string script =
        (std::filesystem::path(plan.scriptDir) / ("session-" + std::to_string(i) + ".txt")).string();
    auto atEnd = [&](Game& game) {
      if (i + 1 == sessions.size()) state = DumpState(game.GetScene());
    };
    if (!PlaySession(plan, world, channel.path.string(), static_cast<int>(i), sessions[i], script, nullptr,
                     atEnd, error))
      return std::nullopt;
  }
  return state;
}

std::vector<Wall> FindWalls(const std::vector<Affordable>& moments, double endHours, double longest) {
  std::vector<Wall> walls;
  // A wall is a stretch with nothing newly affordable. With longest at 2, moments at 1 and 5 and
  // the end at 6, one wall runs from 1 to 5; the first hour and the last are too short.
  double from = 0;
  for (const Affordable& m : moments) {
    if (m.hours - from > longest) walls.push_back({from, m.hours, m.what});
    from = std::max(from, m.hours);
  }
  if (endHours - from > longest) walls.push_back({from, endHours, ""});
  return walls;
}

void MarkAway(std::vector<Wall>& walls, const std::vector<Session>& sessions) {
  for (Wall& w : walls) {
    // Adds up the sessions' overlap with the wall: for 1 to 5 h and sessions of 0-2 h and 4-6 h
    // that is 1 + 1, leaving 2 hours away. A session outside the wall would give a negative length
    // and counts as 0.
    double online = 0;
    for (const Session& s : sessions) {
      double from = std::max(w.fromHours, s.start / 3600);
      double to = std::min(w.toHours, (s.start + static_cast<double>(s.frames) * kStep) / 3600);
      online += std::max(0.0, to - from);
    }
    w.awayHours = w.toHours - w.fromHours - online;
  }
}

std::string Summary(const Result& r) {
  std::ostringstream out;
  out << NameOf(r.strategy) << ":";
  std::string levels, categories, deal;
  for (const Event& e : r.events) {
    if (e.kind == "level") levels += " " + e.what + "@" + Hours(e.hours);
    if (e.kind == "category") categories += " " + e.what + "@" + Hours(e.hours);
    if (e.kind == "first deal affordable") deal = Hours(e.hours);
  }
  out << " levels" << (levels.empty() ? " none" : levels) << ";";
  out << " categories" << (categories.empty() ? " none" : categories) << ";";
  out << " first deal affordable " << (deal.empty() ? "never" : deal) << ";";
  if (!r.samples.empty()) {
    const Sample& last = r.samples.back();
    out << " at " << Hours(last.hours) << ": money $" << last.money << ", level " << last.level << ", "
        << last.videos << " videos, " << last.purchases << " purchases;";
  }
  out << " walls";
  if (r.walls.empty()) out << " none";
  for (const Wall& w : r.walls)
    out << " " << Hours(w.fromHours) << "-" << Hours(w.toHours) << " (" << Hours(w.awayHours) << " away, "
        << (w.next.empty() ? "nothing by the end" : "then " + w.next) << ")";
  return out.str();
}

bool WriteSeries(const std::vector<Result>& results, const std::string& path, std::string& error) {
  std::ofstream out(path);
  out << "strategy,hours,money,salary,income_per_second,per_tap,per_second,level,followers,videos,"
         "purchases\n";
  // Nine significant digits are enough to bring a float back exactly.
  out.precision(9);
  for (const Result& r : results)
    for (const Sample& s : r.samples)
      out << NameOf(r.strategy) << ',' << s.hours << ',' << s.money << ',' << s.salary << ','
          << s.incomePerSecond << ',' << s.clickPower << ',' << s.perSecondPower << ',' << s.level << ','
          << s.followers << ',' << s.videos << ',' << s.purchases << '\n';
  if (!out.flush()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteEvents(const std::vector<Result>& results, const std::string& path, std::string& error) {
  std::ofstream out(path);
  out << "strategy,hours,kind,what\n";
  out.precision(9);
  for (const Result& r : results)
    for (const Event& e : r.events)
      out << NameOf(r.strategy) << ',' << e.hours << ',' << e.kind << ",\"" << e.what << "\"\n";
  // Walls follow all the events, so the rows are not sorted by time; the last column holds the
  // hour the wall ends.
  for (const Result& r : results)
    for (const Wall& w : r.walls)
      out << NameOf(r.strategy) << ',' << w.fromHours << ",wall," << w.toHours << '\n';
  if (!out.flush()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Copies the state and drops what may differ between two runs with the same economy, so the
// results can be compared directly.
nlohmann::json EconomyOf(const nlohmann::json& state) {
  nlohmann::json out = state;
  out.erase("log");
  // Asked first, because indexing a missing key would insert a null, and erasing from that throws.
  if (out.contains("SaveScript")) out["SaveScript"].erase("path");  // each run's own temporary folder
  if (out.contains("VideoObject"))
    for (auto& panel : out["VideoObject"]) panel.erase("videoPlayer");
  return out;
}

}  // namespace plk::balance
