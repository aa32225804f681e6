// Plinkora: start-up, the frame loop (headless or in a window) and shut-down.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/ChannelCommands.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/ReminderCommands.h"
#include "platform/base/FileSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenCapture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

using namespace plk;

constexpr double kLongestFrame = 0.25;  // real-time frames longer than this (a stall) count as this
// While hidden the game steps once a second; a longer gap (the machine slept) counts as this.
constexpr int kHiddenStep = 1000;
constexpr double kLongestHiddenStep = 2.0;
// The exit status of a run that ended with its progress not saved, so a script can tell it from a crash.
constexpr int kNotSaved = 3;

// Set by SIGINT/SIGTERM so both loops end cleanly and the game saves on the way out.
volatile std::sig_atomic_t quitRequested = 0;
void RequestQuit(int) {
  quitRequested = 1;
}

int Fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "plinkora: %s\n", message.c_str());
  return status;
}

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // the caller chose a driver (dummy, offscreen, wayland…)
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// After quitting: false, and why on stderr, when the progress of the run did not reach the disk.
bool ProgressSaved(const Game& game) {
  std::string why;
  if (game.ProgressSaved(why)) return true;
  Fail("the progress is not saved (" + why + ")");
  return false;
}

// Through the scene's screen capture, as a share of the game would take it.
bool Screenshot(Game& game, std::string& error) {
  const std::string& path = game.options().screenshot;
  if (path.empty()) return true;
  return game.GetScene().services.capture->SavePng(path, error);
}

int RunHeadless(Game& game) {
  const Options& o = game.options();
  long frames = o.frames >= 0 ? o.frames : game.DefaultFrames();
  std::string error;
  for (long f = 0; f < frames && !quitRequested; ++f)
    if (!game.Frame(o.dt, error)) return Fail(error);
  game.Quit();
  const bool saved = ProgressSaved(game);
  // The headless capture draws the scene as it is now.
  if (!Screenshot(game, error)) return Fail(error);
  if (!game.WriteDump(error)) return Fail(error);
  return saved ? 0 : kNotSaved;
}

#ifdef PLINKORA_DEVELOPMENT_BUILD
// F5 re-reads the content folder (layouts, texts) and rebuilds the scene from it, the game's state kept.
int WatchReloadKey(void* pressed, SDL_Event* e) {
  if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F5 && e->key.repeat == 0)
    *static_cast<bool*>(pressed) = true;
  return 0;
}
#endif

// The window loop. It asks the game for the scene every frame: a reload replaces it between two.
int RunWindow(Game& game) {
  const Options& o = game.options();
  const int width = game.GetScene().screen.width;
  const int height = game.GetScene().screen.height;
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("no display: ") + SDL_GetError());
  Window window;
  // The window's place per display is remembered in the configuration folder (none without a home).
  std::string config = files::DefaultConfigDirectory("plinkora");
  std::string placeFile = config.empty() ? "" : files::Join(config, "window.json");
  if (!window.Open("Plinkora", width, height, placeFile, game.WindowIcon(), game.log(), error))
    return Fail(error);
  Renderer renderer(window.Renderer(), width, height, game.Sprites(), Renderer::FindSystemFonts());
  // Clips come at the window's size, but a run that ends in a screenshot keeps them at their own.
  renderer.KeepPicturesAtOwnSize(!o.screenshot.empty());
  game.SetRenderer(&renderer);

  // Initialization done; the loop: input, update, draw.
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
#ifdef PLINKORA_DEVELOPMENT_BUILD
  bool reloadKey = false;
  SDL_AddEventWatch(WatchReloadKey, &reloadKey);
#endif
  for (long f = 0; (o.frames < 0 || f < o.frames) && !quitRequested; ++f) {
    if (!window.PumpEvents(game.GetScene())) break;
#ifdef PLINKORA_DEVELOPMENT_BUILD
    if (std::exchange(reloadKey, false)) game.ReloadContent();
#endif
    // Sound holds where it is while nobody can see the game, and goes on from there.
    game.GetScene().services.audio->SetPaused(window.Hidden());
    if (window.Hidden()) {
      // The economy goes on, a step a second (views, deals, comments, saving), with nothing drawn and
      // no clip decoded; an event (the window shown again) ends the wait at once.
      game.GetScene().hidden = true;
      window.WaitForEvent(kHiddenStep);
      Uint64 now = SDL_GetPerformanceCounter();
      double real = std::min(kLongestHiddenStep, static_cast<double>(now - last) / frequency);
      last = now;
      if (!game.Frame(o.dtGiven ? o.dt : real, error)) return Fail(error);
      continue;
    }
    game.GetScene().hidden = false;
    Uint64 now = SDL_GetPerformanceCounter();
    double real = std::min(kLongestFrame, static_cast<double>(now - last) / frequency);
    last = now;
    if (!game.Frame(o.dtGiven ? o.dt : real, error)) return Fail(error);
    // A frame that would come out as the last one (a still page, the clip between two pictures) is
    // not drawn again: the window keeps showing it.
    if (window.TakeDamage()) renderer.Invalidate();
    if (renderer.DrawIfChanged(game.GetScene())) renderer.Present();
    // Cap at 60 frames per second where the display does not pace presents.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
  }
#ifdef PLINKORA_DEVELOPMENT_BUILD
  SDL_DelEventWatch(WatchReloadKey, &reloadKey);
#endif
  game.Quit();
  if (!window.RememberPlace(error)) game.log().Info("The window's place is not remembered: " + error);
  error.clear();
  const bool progressSaved = ProgressSaved(game);
  bool saved = Screenshot(game, error);
  game.SetRenderer(nullptr);
  if (!saved) return Fail(error);
  if (!game.WriteDump(error)) return Fail(error);
  return progressSaved ? 0 : kNotSaved;
}

// Removes the saved progress, asking first unless headless. False when the player said no.
bool Reset(const Options& o, const std::string& dataDir) {
  if (!o.headless) {
    std::cout << "Remove all saved progress in " << dataDir << "? [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes") return false;
  }
  auto removed = Game::RemoveProgress(dataDir);
  for (const auto& path : removed) std::cout << "removed " << path << '\n';
  if (removed.empty()) std::cout << "nothing to remove in " << dataDir << '\n';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "plinkora: %s\n\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options->help || options->version) {
    std::fputs(options->version ? VersionText() : UsageText(), stdout);
    return 0;
  }
  // Without a home the progress would land wherever the game was started from.
  if (options->dataDir.empty() && files::DefaultDataDirectory("plinkora").empty())
    return Fail(
        "no home folder to keep the progress in: set HOME (or XDG_DATA_HOME) to an absolute path, "
        "or give --data-dir");
  if (options->deliverReminders || options->installReminders || options->removeReminders)
    return RunReminderCommand(*options);
  if (!options->exportFile.empty() || !options->importFile.empty()) return RunChannelCommand(*options);
  if (!options->headless && !HasDisplay())
    return Fail("no display found (set DISPLAY, or run with --headless)");

  Window::PrepareDesktop("Plinkora", "example.plinkora.Plinkora");
  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  if (SDL_Init(0) != 0 || TTF_Init() != 0) return Fail(std::string("cannot start SDL: ") + SDL_GetError());
  IMG_Init(IMG_INIT_PNG);
  int status = 0;
  {
    Game game(*options);
    // The console stays quiet for the routine lines (each auto-save) unless asked; the log keeps them.
    game.log().SetEcho(options->verbose || !options->headless,
                       options->verbose ? Log::Level::Info : Log::Level::Warning);
    if (options->reset && !Reset(*options, game.DataDirectory()))
      status = 1;
    else if (!game.Start(error))
      status = Fail("cannot start: " + error);
    else
      status = options->headless ? RunHeadless(game) : RunWindow(game);
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return status;
}
