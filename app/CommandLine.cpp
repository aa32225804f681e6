/*
 * Turns the argument list into Options, or into one message saying what was wrong.
 * ParseCommandLine walks the list from left to right: flags set a field, while options with a
 * value also consume the next argument, which is checked before parsing goes on. The first bad
 * argument ends the parse and no partial result is returned. Rules about combinations wait until
 * after the loop, so the order of the options does not matter to them. An option given twice keeps
 * its last value.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace plk {

namespace {
// Succeeds only if the number uses up the whole text, so "12x", "" and " 12" fail, as does a value
// too large for the type. std::from_chars ignores the locale, so the decimal point is a dot
// everywhere. The output may already be changed on failure: "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// An http or https address with at least a host after the scheme and no blanks or control characters.
bool IsWebAddress(const std::string& url) {
  // The unsigned type matters: as negative chars, the bytes of non-ASCII letters would compare
  // below the blank and be refused.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; }))
    return false;
  for (std::string_view scheme : {"http://", "https://"})
    if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0 && url[scheme.size()] != '/')
      return true;
  return false;
}
}  // namespace

const char* UsageText() {
  // The defaults quoted here are plain text, not taken from Options, so a change there must be
  // repeated here.
  return "usage: plinkora [options]\n"
         "  --headless          run the game without a window (for tools, tests and scripted play)\n"
         "  --frames N          run N frames, then quit (headless default: 1)\n"
         "  --dt SECONDS        game time per frame (default 1/60; the window uses real time unless given)\n"
         "  --seed N            seed of the random draws (default: 1 headless, the clock in the window)\n"
         "  --data-dir DIR      where the player's progress lives (default: $XDG_DATA_HOME/plinkora)\n"
         "  --content-dir DIR   the game's content files (default: the installed data folder)\n"
         "  --input FILE        scripted input, one event per line (see README)\n"
         "  --dump-state FILE   write the final state as JSON\n"
         "  --screenshot FILE   write the last frame as a PNG at the logical resolution\n"
         "  --screen WxH        the logical screen (default 1080x1920), e.g. 1080x2340 for a tall phone\n"
         "  --reset             remove the saved progress first and start over (asks unless --headless)\n"
         "  --time-api URL      the world-time service of offline earnings (http:// or https://; \"\" turns\n"
         "                      them off); headless runs ask no service unless this is given\n"
         "  --leaderboard-url URL  a shared leaderboard service (https://, or http:// when you mean it;\n"
         "                      default: the \"leaderboardUrl\" setting; \"\" keeps it on this computer)\n"
         "  --camera WHICH      the camera screen's camera: auto (a real one if found, else the test\n"
         "                      picture), test, or a device such as /dev/video0\n"
         "  --ads WHICH         the rewarded advertisements: house (our own spots, the default), or for\n"
         "                      trying the failures: fail (no load succeeds), never (no answer) or\n"
         "                      unshowable (loads, cannot be shown)\n"
         "  --verbose           print every log line (default: only warnings and errors)\n"
         "  --install-reminders  show the game's reminders while it is closed: a systemd user timer\n"
         "                      (~/.config/systemd/user), or a log-in entry (~/.config/autostart) where\n"
         "                      no systemd user manager runs; both run plinkora --deliver-reminders\n"
         "  --remove-reminders  remove what --install-reminders set up\n"
         "  --deliver-reminders  show the reminder that fell due, if any (at most one an hour), and exit\n"
         "  --export FILE       write the saved progress (the newest whole save) to FILE as one export\n"
         "                      file, and exit (1 when nothing could be written)\n"
         "  --with-clips        with --export: the recorded clips go into the file too\n"
         "  --import FILE       check the export FILE (or a text code saved in it) and, when it is whole,\n"
         "                      make it the saved progress, the old progress kept first as an export\n"
         "                      beside the data folder; exit 1, nothing changed, when it is refused\n"
         "  --version           print the version\n"
         "  --help              show this text\n";
}

const char* VersionText() {
  // The literals are joined at compile time, so PLINKORA_VERSION must be defined as a quoted
  // string.
  return "plinkora " PLINKORA_VERSION "\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it again
    // as an option. The text is not examined: after --input, even "--reset" is taken as the file
    // name. An empty value is refused like a missing one.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--screen") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      int w = 0;
      int h = 0;
      // The text is split at the first x: "1080x2340" gives 1080 and 2340, while "1080x2340x2"
      // leaves "2340x2", which is no number. Widths from 320 to 4096 and heights from 480 to 8192
      // pass. The fields are set only after both halves are accepted.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
          w < 320 || h < 480 || w > 4096 || h > 8192) {
        error = "--screen needs WIDTHxHEIGHT in logical pixels (e.g. 1080x2340), not \"" + v + "\"";
        return std::nullopt;
      }
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (arg == "--reset") {
      o.reset = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--frames") {
      if (!value(v)) return std::nullopt;
      // Negative counts are refused, which keeps the default of -1 free to mean that no count was
      // given.
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of at least 0, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--dt") {
      if (!value(v)) return std::nullopt;
      // The parser accepts "nan", which passes both range comparisons, so the finite test is what
      // stops it. A fraction such as "1/60" is refused too, as parsing ends at the slash.
      if (!ParseNumber(v, o.dt) || !std::isfinite(o.dt) || o.dt < 0 || o.dt > 3600) {
        error = "--dt needs a number of seconds from 0 to 3600, not \"" + v + "\"";
        return std::nullopt;
      }
      o.dtGiven = true;
    } else if (arg == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.seed)) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      // Needed because a given seed of 0 looks the same as the default.
      o.seedGiven = true;
    } else if (arg == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (arg == "--content-dir") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (arg == "--input") {
      if (!value(o.inputFile)) return std::nullopt;
    } else if (arg == "--dump-state") {
      if (!value(o.dumpState)) return std::nullopt;
    } else if (arg == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (arg == "--time-api") {
      // The shared helper is not used here because it refuses an empty value, and for this option
      // an empty value is a choice of its own. The optional field keeps the three cases apart: not
      // given, given empty, and an address.
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      v = args[++i];
      if (!v.empty() && !IsWebAddress(v)) {
        error = "--time-api needs an http:// or https:// address (or \"\" for none), not \"" + v + "\"";
        return std::nullopt;
      }
      o.timeApi = v;
    } else if (arg == "--leaderboard-url") {
      // An empty value is allowed here as for --time-api, so only a missing argument is an error.
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      v = args[++i];
      if (!v.empty() && !IsWebAddress(v)) {
        error =
            "--leaderboard-url needs an http:// or https:// address (or \"\" for this computer's), not \"" +
            v + "\"";
        return std::nullopt;
      }
      o.leaderboardUrl = v;
    } else if (arg == "--camera") {
      if (!value(o.camera)) return std::nullopt;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // "/dev/video0" passes and "my/dev/video0" does not. Whether the device exists is not
      // checked here.
      if (o.camera != "auto" && o.camera != "test" && o.camera.rfind("/dev/", 0) != 0) {
        error = "--camera needs auto, test or a device path such as /dev/video0, not \"" + o.camera + "\"";
        return std::nullopt;
      }
    } else if (arg == "--ads") {
      if (!value(o.ads)) return std::nullopt;
      if (o.ads != "house" && o.ads != "fail" && o.ads != "never" && o.ads != "unshowable") {
        error = "--ads needs house, fail, never or unshowable, not \"" + o.ads + "\"";
        return std::nullopt;
      }
    } else if (arg == "--export") {
      if (!value(o.exportFile)) return std::nullopt;
    } else if (arg == "--import") {
      if (!value(o.importFile)) return std::nullopt;
    } else if (arg == "--with-clips") {
      o.withClips = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--deliver-reminders") {
      o.deliverReminders = true;
    } else if (arg == "--install-reminders") {
      o.installReminders = true;
    } else if (arg == "--remove-reminders") {
      o.removeReminders = true;
    } else {
      // Stray words end up here, and so does the form "--frames=5", since values are read only
      // from the following argument.
      error = "unknown argument \"" + arg + "\"";
      return std::nullopt;
    }
  }
  // The flags add up as 0 or 1, so two different ones make 2 and are refused, while the same one
  // given twice still counts as 1.
  if (o.deliverReminders + o.installReminders + o.removeReminders > 1) {
    error = "--deliver-reminders, --install-reminders and --remove-reminders go one at a time";
    return std::nullopt;
  }
  if (!o.exportFile.empty() && !o.importFile.empty()) {
    error = "--export and --import go one at a time";
    return std::nullopt;
  }
  // Checked here rather than in the loop, so --with-clips may stand before --export.
  if (o.withClips && o.exportFile.empty()) {
    error = "--with-clips goes with --export";
    return std::nullopt;
  }
  return o;
}

}  // namespace plk
