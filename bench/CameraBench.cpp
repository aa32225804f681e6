// What recording from the camera costs at the camera's size: the encoder's work per frame (on its
// worker), and the main thread's work per game frame on the camera screen, live picture only (the
// floor) and while recording (the picture handed to the recorder's queue).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "create/WebCam.h"
#include "platform/core/Scene.h"
#include "platform/core/SyntheticCamera.h"
#include "platform/media/Mp4Recorder.h"

namespace {

using namespace plk;
namespace fs = std::filesystem;

fs::path BenchFolder() {
  fs::path folder = fs::temp_directory_path() / ("plinkora-camera-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// Test pictures drawn once, handed out in turn, a new one every game frame: a real camera decodes on
// its own thread, so only the screen's and the recorder's work is left on the main thread.
class ReadyCamera : public CameraSource {
 public:
  ReadyCamera(int width, int height) {
    SyntheticCamera drawer(width, height);
    std::string error;
    drawer.Open(width, height, error);
    for (int i = 0; i < 8; ++i) {
      drawer.DidUpdateThisFrame(i / 30.0);
      _frames.push_back(drawer.Frame());
    }
  }
  bool Open(int, int, std::string&) override { return _open = true; }
  void Close() override { _open = false; }
  bool IsPlaying() const override { return _open; }
  bool DidUpdateThisFrame(double) override {
    _next = (_next + 1) % _frames.size();
    return _open;
  }
  std::shared_ptr<const CameraFrame> Frame() const override { return _frames[_next]; }
  bool IsFrontFacing() const override { return true; }
  void SetFrontFacing(bool) override {}
  std::string Name() const override { return "ready pictures"; }

 private:
  std::vector<std::shared_ptr<const CameraFrame>> _frames;
  std::size_t _next = 0;
  bool _open = false;
};

void BM_EncoderPerFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  ReadyCamera camera(width, height);
  std::string error;
  camera.Open(width, height, error);
  fs::path folder = BenchFolder();
  auto recorder = std::make_unique<Mp4Recorder>(
      (folder / "encode.mp4").string(),
      Mp4Recorder::Settings{.width = width, .height = height, .waitWhenFull = true});
  std::int64_t frame = 0;
  // Each commit waits for room in the queue, so the loop runs at the encoder's pace.
  for (auto _ : state) {
    camera.DidUpdateThisFrame(0);
    recorder->CommitFrame(camera.Frame(), static_cast<double>(frame++) / 30);
  }
  recorder->Finish(error);
  recorder.reset();
  fs::remove_all(folder);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + ", queue " +
                 std::to_string(Mp4Recorder::kQueueFrames));
}
BENCHMARK(BM_EncoderPerFrame)
    ->Args({1280, 720})
    ->Args({720, 1280})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MainThreadPerFrame(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  ReadyCamera camera(1280, 720);
  Log log;
  PlayerPrefs prefs;
  fs::path folder = BenchFolder();
  SceneOptions options;
  options.realTime = true;
  options.services.camera = &camera;
  Scene scene(log, prefs, options);
  scene.Begin();
  WebCam& cam = scene.CreateObject("Camera").AddComponent<WebCam>();
  cam.recordingsFolder = folder.string();
  cam.Show();
  scene.Step(1.0 / 60);
  scene.Step(1.0 / 60);
  if (recording) cam.StartRecording();
  for (auto _ : state) scene.Step(1.0 / 60);
  std::int64_t dropped = cam.recorder ? cam.recorder->DroppedFrames() : 0;
  cam.Close();
  fs::remove_all(folder);
  state.SetLabel(recording ? "1280x720, recording (dropped " + std::to_string(dropped) + ")"
                           : "1280x720, live picture only");
}
BENCHMARK(BM_MainThreadPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
