#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Texture.h"

namespace plk {

class JobPool;

namespace media {
struct ClipDecoder;
}

// Plays a video file into a texture: a worker thread decodes a few frames ahead and the main thread
// shows them as game time passes, so a headless run sees the same frames per game second as a window.
// Only a switched-on player holds a decoder and pixel memory.
class VideoPlayer : public Component {
 public:
  enum class AspectRatio { Stretch, FitVertically };

  VideoPlayer();
  ~VideoPlayer() override;

  // Path of the clip.
  std::string url;
  // Receives each shown frame as RGBA at the clip's own size, or smaller at the size the texture says it
  // is shown at (the renderer scales it otherwise); made on Prepare when not set.
  std::shared_ptr<Texture> targetTexture;
  bool isLooping = true;
  bool playOnAwake = true;
  // When the game clock runs ahead of the clip, jump to the frame that is due and drop the ones before
  // it. Otherwise every frame is shown, at most one per update, and the clip slows down instead.
  bool skipOnDrop = false;
  // Recorded for the game, which sizes the rectangle.
  AspectRatio aspectRatio = AspectRatio::Stretch;

  // Opens the file and decodes the first frame in the background; a later update shows it. A player
  // without a url does nothing.
  void Prepare();
  // The first frame has reached the texture.
  bool IsPrepared() const { return _prepared; }
  bool IsPlaying() const { return _playing; }
  // Prepares when needed and plays; after the end of a clip that does not loop, from the start.
  // Does nothing for a file that already failed, until the player is switched off and on again.
  void Play();
  // Stops playback and rewinds to the start, keeping the decoder open.
  void Stop();

  // Playback position in the clip, in seconds.
  double Time() const { return _clock - _shownOffset; }
  // Length of the clip as the file states it, or 0 before it is open.
  double Length() const { return _length; }
  // Index in the clip of the frame in the texture, or -1 when none is shown.
  std::int64_t FrameIndex() const { return _frameIndex; }
  // Frames skipped because they were late (skipOnDrop).
  std::int64_t DroppedFrames() const { return _dropped; }
  // For tools and tests: frames decoded ahead and waiting to be shown.
  int QueuedFrames() const;

  // Where a switched-off player stood, so another player can take its clip up there (a feed moving its
  // few players between the videos in view).
  struct Cue {
    std::string url;
    double at = 0;
    bool open = false;
    bool playing = false;
  };
  // Valid once switched off.
  Cue Parked() const { return {_openedUrl, _resumeAt, _resumeOpen, _resumePlaying}; }
  // For a switched-off player: switching on opens the cue's clip where it stood, as if this player had
  // been the one switched off there. An empty cue starts afresh.
  void Resume(const Cue& cue);

  // For tools and tests: waits until the work Prepare started has its first frame decoded (an update
  // then shows it). False when it failed, nothing was prepared, or the time ran out.
  bool WaitForFirstFrame(double timeoutSeconds);

  // Decoders open in the process (for leak checks), once those being closed in the background are.
  static int OpenDecoders();

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using Decoder = media::ClipDecoder;

  void Open(double startAt);
  // Stops the worker and frees the decoder and its frames.
  void Release();
  // Asks the worker to seek and start a new run of frames there.
  void Restart(double at);
  // Copies the oldest queued frame into the texture and hands its buffer back. Needs the queue's lock.
  void ShowFront();
  void ShowFirstFrame();
  void Advance();
  // Tells the worker the size the texture was last shown at, which it converts later frames to. Needs
  // the queue's lock.
  void TakeShownSize();
  // Logs, once per decoder, that the file had parts that could not be read. Needs the queue's lock.
  void ReportDamage();
  void HandleEnd();

  std::unique_ptr<Decoder> _decoder;
  // The scene's pool, taken with the decoder, closes it; it outlives the scene's components.
  JobPool* _jobs = nullptr;
  std::string _openedUrl;
  // A file that failed is not tried again, and warned about again, until the player is switched on anew
  // or given another url.
  std::string _failedUrl;
  bool _prepared = false;
  bool _playing = false;
  bool _finished = false;   // reached the end of a clip that does not loop
  double _startAt = 0;      // where the current run of frames began
  double _clock = 0;        // on the worker's timeline, which keeps counting across loops
  double _shownOffset = 0;  // where the shown frame's loop began on that timeline
  double _length = 0;
  std::int64_t _frameIndex = -1;
  std::int64_t _dropped = 0;
  // What switching off interrupted, so switching on picks it up again.
  bool _resumeOpen = false;
  bool _resumePlaying = false;
  double _resumeAt = 0;
};

}  // namespace plk
