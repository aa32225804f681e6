// What drawing one frame costs with the software renderer (the headless screenshot path, and the window
// where no GPU is present): the home page of a channel with a playing clip, against a floor of a frame
// that shows only the clip.
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "game/VideoFile.h"
#include "platform/core/Image.h"
#include "platform/core/RawImage.h"
#include "platform/core/Scene.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

using namespace plk;
namespace fs = std::filesystem;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kWarmUpFrames = 60;

// A data directory holding a channel of three published videos, removed at the end.
struct Channel {
  fs::path dir = fs::temp_directory_path() / ("plk-draw-bench-" + std::to_string(::getpid()));

  Channel() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<Video> records;
    for (int i = 0; i < 3; ++i) records.emplace_back(i, 1, 1, 1, 10, "clip " + std::to_string(i), false, 5);
    std::vector<Video*> pointers;
    for (Video& v : records) pointers.push_back(&v);
    auto bytes = videofile::EncodeVideos(pointers);
    PlayerPrefs prefs((dir / "prefs").string());
    // The video file as a save of this version holds it (a file of the old layout beside the store is
    // taken only from a whole old save).
    prefs.SetFile(SaveScript::kVideoFile, std::string(bytes.begin(), bytes.end()));
    prefs.SetInt("videos", 3);
    prefs.SetInt("tookMoney", 1);
    // Past the privacy window and the first-run guide.
    prefs.SetInt("PrivacyPolicy", 1);
    prefs.SetInt("didTutorial", 1);
    prefs.SetFloat("clickPowerPerSec", 3);
    prefs.Flush();
  }
  ~Channel() { fs::remove_all(dir); }
};

bool StartFonts() {
  return TTF_WasInit() || TTF_Init() == 0;
}

// The game started headless on the channel's save, or null with the reason.
std::unique_ptr<Game> StartGame(const Channel& channel, std::string& error) {
  Options options;
  options.headless = true;
  options.dataDir = channel.dir.string();
  auto game = std::make_unique<Game>(options);
  if (!game->Start(error)) return nullptr;
  game->Frame(1.0 / 60, error);  // the saved state loads in the first frame
  if (game->GetScene().FindObjectsOfType<VideoObject>().size() != 3) {
    error = "the bench's channel did not load";
    return nullptr;
  }
  return game;
}

void BM_DrawHomeFrame(benchmark::State& state) {
  if (!StartFonts()) return state.SkipWithError("cannot start SDL_ttf");
  Channel channel;
  std::string error;
  std::unique_ptr<Game> started = StartGame(channel, error);
  if (!started) return state.SkipWithError(error.c_str());
  Game& game = *started;
  for (int i = 0; i < kWarmUpFrames; ++i) game.Frame(1.0 / 60, error);
  Offscreen target;
  if (!target.Open(kWidth, kHeight, error)) return state.SkipWithError(error.c_str());
  Renderer renderer(target.Renderer(), kWidth, kHeight, game.Sprites(), Renderer::FindSystemFonts());
  renderer.Draw(game.GetScene());  // labels and pictures rasterise once, as in the window's first frame
  for (auto _ : state) renderer.Draw(game.GetScene());
  game.Quit();
}
BENCHMARK(BM_DrawHomeFrame)->Unit(benchmark::kMillisecond);

// The floor: a frame that only copies a clip's picture to the screen, as every frame of the game does.
void BM_DrawClipOnlyFrame(benchmark::State& state) {
  if (!StartFonts()) return state.SkipWithError("cannot start SDL_ttf");
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  scene.screen = {kWidth, kHeight, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}};
  GameObject& clip = scene.CreateObject("Clip");
  clip.transform.sizeDelta = {kWidth, kHeight};
  RawImage& picture = clip.AddComponent<RawImage>();
  picture.texture = std::make_shared<Texture>();
  picture.texture->width = kWidth / 2;  // the clips' own size; the renderer scales them up
  picture.texture->height = kHeight / 2;
  picture.texture->rgba.assign(static_cast<std::size_t>(kWidth / 2) * (kHeight / 2) * 4, 0x80);
  picture.texture->version = 1;
  scene.Begin();
  std::string error;
  Offscreen target;
  if (!target.Open(kWidth, kHeight, error)) return state.SkipWithError(error.c_str());
  const SpriteLibrary noSprites;
  Renderer renderer(target.Renderer(), kWidth, kHeight, noSprites, Renderer::FindSystemFonts());
  renderer.Draw(scene);
  for (auto _ : state) renderer.Draw(scene);
}
BENCHMARK(BM_DrawClipOnlyFrame)->Unit(benchmark::kMillisecond);

// Every picture of the game once, at icon sizes from 64 to 140 px, as a page full of icons, logos and
// avatars draws them.
void BM_DrawSpritesFrame(benchmark::State& state) {
  if (!StartFonts()) return state.SkipWithError("cannot start SDL_ttf");
  Channel channel;
  std::string error;
  std::unique_ptr<Game> started = StartGame(channel, error);
  if (!started) return state.SkipWithError(error.c_str());
  Game& game = *started;
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  scene.screen = {kWidth, kHeight, {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}};
  int count = 0;
  for (const std::string& name : game.Sprites().Names()) {
    GameObject& o = scene.CreateObject(name);
    const float size = 64.f + static_cast<float>(count % 5) * 19;
    o.transform.sizeDelta = {size, size};
    o.transform.localPosition = {-400.f + static_cast<float>(count % 6) * 160,
                                 800.f - static_cast<float>(count / 6) * 160, 0};
    Image& image = o.AddComponent<Image>();
    image.sprite = name;
    ++count;
  }
  scene.Begin();
  Offscreen target;
  if (!target.Open(kWidth, kHeight, error)) return state.SkipWithError(error.c_str());
  Renderer renderer(target.Renderer(), kWidth, kHeight, game.Sprites(), Renderer::FindSystemFonts());
  renderer.Draw(scene);
  for (auto _ : state) renderer.Draw(scene);
  state.SetLabel(std::to_string(count) + " pictures");
  game.Quit();
}
BENCHMARK(BM_DrawSpritesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
