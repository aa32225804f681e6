// Writes a few valid save files as starting points for the fuzzers.
#include <cstdio>
#include <fstream>
#include <string>

#include "game/VideoFile.h"
#include "platform/storage/PlayerPrefs.h"

// Builds three videos, a clip path list and a small preference store in memory and writes them out
// with the game's own encoders, so a fuzzer starts from well-formed input instead of noise. The
// values lean towards edge cases: an empty description, non-ASCII text, an empty slot and a line
// break inside a string. Both folders must exist beforehand, since an ofstream creates files but
// no folders.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plinkora_fuzz_seeds <nrbf-dir> <prefs-dir>\n");
    return 2;
  }
  using namespace plk;
  std::vector<Video> videos = {Video(0, 2.5f, 1, 0, 25, "first", true, 10),
                               Video(1001, 0, 0, 0, 0, "", false, 0), Video(3, 1, 2, 3, 4, "żółć", false, 5)};
  // These point into videos, so that vector must not grow from here on.
  std::vector<Video*> pointers;
  for (Video& v : videos) pointers.push_back(&v);
  auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  auto text = [](const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); };
  std::string nrbf = argv[1];
  write(nrbf + "/videos", text(videofile::EncodeVideos(pointers)));
  write(nrbf + "/one", text(videofile::EncodeVideos({pointers[0]})));
  write(nrbf + "/paths", text(videofile::EncodePaths({"/a.mp4", std::nullopt, ""})));
  PlayerPrefs prefs;
  prefs.SetFloat("money", 25.5f);
  prefs.SetInt("level", 3);
  prefs.SetString("PlayerName", "Ola\nNowak");
  write(std::string(argv[2]) + "/prefs", prefs.Serialize());
  return 0;
}
