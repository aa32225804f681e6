#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"

namespace {

// The file the clip is written to, removed when the fuzzer exits.
struct ClipFile {
  std::string path =
      (std::filesystem::temp_directory_path() / ("plinkora-fuzz-clip-" + std::to_string(::getpid()) + ".mp4"))
          .string();
  ~ClipFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

}  // namespace

// Any bytes as a clip, as a recorded clip named in a save may hold: the player opens it the one way it
// opens every clip and shows its pictures, or warns and shows none; it never crashes, and it leaves no
// decoder open.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ClipFile clip;
  std::ofstream(clip.path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    plk::Log log;
    plk::PlayerPrefs prefs;
    plk::Scene scene(log, prefs, 1);
    scene.Begin();
    auto& player = scene.CreateObject("Clip").AddComponent<plk::VideoPlayer>();
    player.url = clip.path;
    player.skipOnDrop = size % 2 == 1;
    for (int step = 0; step < 12; ++step) scene.Step(0.1);
    if (player.IsPrepared()) {
      const plk::Texture& shown = *player.targetTexture;
      if (shown.width <= 0 || shown.height <= 0 ||
          shown.rgba.size() != static_cast<std::size_t>(shown.width) * shown.height * 4)
        __builtin_trap();
    } else if (log.Lines().empty()) {
      __builtin_trap();  // a clip that shows nothing says why
    }
  }
  if (plk::VideoPlayer::OpenDecoders() != 0) __builtin_trap();
  return 0;
}
