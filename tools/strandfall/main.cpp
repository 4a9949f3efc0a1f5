// strandfall: the one executable (play, sim, scenario, validate, prefs, bot).
#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bot_command.h"
#include "commands.h"

#ifdef STRANDFALL_HAS_DESKTOP
#include "desktop/desktop_play.h"
#include "game/register_types.h"
#endif

namespace {

// CLI11's own range checks print the whole range of a double; these say what is wanted.
CLI::Validator NumberAtLeast(double least, bool inclusive, const char* wanted) {
  // CLI11 takes an empty string from the check as acceptance and any other text as the error. The
  // lambda copies its captures because the validator outlives this call; `wanted` is copied as a
  // pointer only, so it must point at text that lasts, as a string literal does.
  return CLI::Validator(
      [least, inclusive, wanted](std::string& text) -> std::string {
        double value = 0;
        // The conversion is tried first, so "abc" is refused before `value` is compared. A NaN
        // fails both comparisons and is refused too.
        if (!CLI::detail::lexical_cast(text, value) || !(inclusive ? value >= least : value > least))
          return "'" + text + "' " + wanted;
        return std::string();
      },
      inclusive ? "NONNEGATIVE" : "POSITIVE");
}
// The two differ only at the bound: 0 is refused by the first and accepted by the second.
const CLI::Validator kPositive = NumberAtLeast(0, false, "must be a positive number");
const CLI::Validator kNonNegative = NumberAtLeast(0, true, "must be zero or a positive number");

// The options are bound to the fields of `o` by reference and written during parsing, so `o` must
// outlive the parse. Defaults shown in the help are captured here, from the values the fields hold
// at this moment.
void AddCommon(CLI::App& app, strandfall::CommonOptions& o) {
  app.add_option("--data-dir", o.dataDir, "Folder of the preference store (default: see the command)");
  app.add_option("--seed", o.seed, "Seed of the engine's random numbers")->capture_default_str();
  app.add_option("--dt", o.dt, "Seconds of real time per frame on the virtual clock")
      ->capture_default_str()
      ->check(kPositive);
  app.add_option("--assets", o.assets, "Assets folder (default: ./assets, else the source tree's)");
  app.add_option("--ads", o.ads,
                 "Simulated ad network setting, a YAML map as in docs/ads.md, e.g. "
                 "\"{kind: rewarded, network: mobile, fill: true, outcome: finish}\" (repeatable)");
}

const CLI::Validator kAtLeastOneFrame = NumberAtLeast(1, true, "must be 1 or more (the first frame loads the scene)");

// Binds the two ways of saying how long a run lasts. Both checks refuse negative input, so a field
// still at its -1 after parsing can only mean the option was not given, which is what RunLength
// promises its readers.
void AddLength(CLI::App& app, strandfall::RunLength& length, bool loadFrameCounts) {
  // Where loading the scene counts as a frame, --frames 0 is refused because not even the load
  // would fit; otherwise 0 is a valid length.
  auto* frames = loadFrameCounts
                     ? app.add_option("--frames", length.frames, "Frames to run, counting the one that loads the scene")
                           ->check(kAtLeastOneFrame)
                     : app.add_option("--frames", length.frames, "Frames to run")->check(kNonNegative);
  auto* seconds =
      app.add_option("--seconds", length.seconds, "Real seconds to run (virtual clock)")->check(kNonNegative);
  // CLI11 applies the exclusion in both directions, so the order of the two options on the command
  // line does not matter.
  frames->excludes(seconds);
}

// Each subcommand's arguments, filled by the parser.
struct SimArgs {
  std::string scene;
  strandfall::RunLength length;
  bool watch = false;
};
struct ScenarioArgs {
  std::vector<std::string> files;
  bool json = false, verbose = false;
};
struct PrefsArgs {
  std::string action;
  std::vector<std::string> args;
};

// Binds the play options to `play`, except --scene, which goes to `sceneOption` so that main can
// decide between it and the positional argument. Size, safe area and screenshot name are taken as
// plain text here and checked only in RunDesktopPlay.
CLI::App* AddPlayCommand(CLI::App& app, strandfall::PlayRequest& play, std::string& sceneOption) {
  auto* playCmd = app.add_subcommand(
      "play", "Play the game in a window (scene index 0 unless --scene; headless where no desktop runtime is built)");
  playCmd->add_option("scene", play.scene, "Scene name, build index or .yaml file (default: build index 0)");
  AddLength(*playCmd, play.length, /*loadFrameCounts=*/false);
  playCmd->add_option("--scene", sceneOption, "Scene name, build index or .yaml file (same as the argument)");
  playCmd->add_option("--size", play.size, "Window size WxH in pixels (default 1280x720)");
  playCmd->add_flag("--fullscreen", play.fullscreen, "Start in fullscreen (F11 toggles)");
  playCmd->add_option("--screenshot", play.screenshot,
                      "Render the frames (--frames, default 60), write this PNG and exit");
  playCmd->add_flag(
      "--fps-report", play.fpsReport,
      "Without vsync, run 60 warm-up frames, then time --frames frames (default 600) and print the frame rate");
  // The range applies only to a value that was given; leaving the option out keeps the -1 that
  // stands for the default level.
  playCmd
      ->add_option("--quality", play.quality,
                   "Graphics quality level to start at: 0 Low, 1 Medium, 2 High (the default)")
      ->check(CLI::Range(0, 2));
  playCmd->add_flag("--fixed-resolution", play.fixedResolution,
                    "Draw the 3-D view at the quality level's own resolution always (by default it is lowered while "
                    "frames run longer than 30 fps allows)");
  playCmd->add_flag("--gles", play.gles, "Render on an OpenGL ES 3.0 context (the phones' API) instead of OpenGL 3.3");
  playCmd->add_flag("--touch", play.touch, "Show the on-screen touch controls from the start");
  // The field's default of 0 lies outside the accepted range, so it can stand for "as reported"
  // without clashing with a real density.
  playCmd
      ->add_option("--dpi", play.dpi,
                   "Size the touch controls for a display of this many dots per inch (default: as reported)")
      ->check(CLI::Range(50.0f, 1200.0f));
  playCmd->add_option("--safe-area", play.safeArea,
                      "Insets L,T,R,B in pixels (a notch, rounded corners) that the user interface keeps clear of");
  playCmd->add_flag("--watch", play.watch, "Apply edits of the assets folder while the game runs (docs/designers.md)");
  // The delimiter splits "sight,nav" into two entries before the membership check, which then
  // tests each word on its own.
  playCmd->add_option("--debug-draw", play.debugDraw, "Draw sight, hearing, nav, colliders (comma-separated)")
      ->delimiter(',')
      ->check(CLI::IsMember({"sight", "hearing", "nav", "colliders"}));
  return playCmd;
}

CLI::App* AddSimCommand(CLI::App& app, SimArgs& sim) {
  auto* cmd = app.add_subcommand("sim", "Run a scene headless and print the log (fresh data folder)");
  cmd->add_option("scene", sim.scene, "Scene name, build index or .yaml file")->required();
  // Here the frame that loads the scene is counted, so --frames must be at least 1, unlike in
  // play.
  AddLength(*cmd, sim.length, /*loadFrameCounts=*/true);
  cmd->add_flag("--watch", sim.watch,
                "Run at real-time pace (until stopped, unless --frames or --seconds) and apply edits of the assets "
                "folder as it runs");
  return cmd;
}

CLI::App* AddScenarioCommand(CLI::App& app, ScenarioArgs& scenario) {
  auto* cmd = app.add_subcommand("scenario", "Run scenario files (docs/scenarios.md), each in a fresh engine");
  // Every path is checked during parsing, so one mistyped name stops the command before the first
  // scenario runs.
  cmd->add_option("files", scenario.files, "Scenario files")->required()->check(CLI::ExistingFile);
  cmd->add_flag("--json", scenario.json, "Print machine-readable results");
  cmd->add_flag("--verbose,-v", scenario.verbose, "Print the game's log while running");
  return cmd;
}

CLI::App* AddValidateCommand(CLI::App& app, std::vector<std::string>& paths) {
  auto* cmd = app.add_subcommand("validate", "Load every scene, prefab and resource and report each problem");
  // Not required: an empty list reaches RunValidate and stands for the whole assets folder.
  cmd->add_option("paths", paths, "Files or folders (default: the whole assets folder)");
  return cmd;
}

// The parser checks the action word alone. How many of KEY and VALUE were given is not tested
// here; they go to RunPrefs as they came.
CLI::App* AddPrefsCommand(CLI::App& app, PrefsArgs& prefs) {
  auto* cmd = app.add_subcommand("prefs", "Read or edit the stored progress (the player's own unless --data-dir)");
  cmd->add_option("action", prefs.action, "list | get KEY | set KEY VALUE | delete KEY | reset")
      ->required()
      ->check(CLI::IsMember({"list", "get", "set", "delete", "reset"}));
  cmd->add_option("args", prefs.args, "KEY [VALUE]");
  return cmd;
}

CLI::App* AddBotCommand(CLI::App& app, strandfall::BotRequest& bot) {
  auto* cmd = app.add_subcommand(
      "bot", "Play the game headless with a player's controls from a fresh store, level by level, and report");
  // Kept as text; RunBot parses the range and returns 2 when it is malformed. A soak still has its
  // range parsed but then plays levels 0 to 14 regardless.
  cmd->add_option("--levels", bot.levels, "Levels to play, A-B or A (0 to 14)")->capture_default_str();
  cmd->add_flag("--json", bot.json, "Print the report as one JSON object");
  cmd->add_option("--report", bot.reportDir, "Write report.md and its pictures (PNG) into this folder");
  // Zero is the field's default and means no soak, so an explicit 0 is refused rather than quietly
  // turning into a single run.
  cmd->add_option("--soak", bot.soakSeconds,
                  "Loop whole games (fresh store each) for this many wall-clock seconds, watching memory, files and "
                  "handler lists")
      ->check(kPositive);
  cmd->add_option("--time-limit", bot.timeLimit, "Game seconds a level may take, all attempts")
      ->capture_default_str()
      ->check(kPositive);
  // Zero is allowed here, unlike for the time limit: it asks for no restarts.
  cmd->add_option("--retries", bot.retries, "Restarts after deaths before a level fails")
      ->capture_default_str()
      ->check(kNonNegative);
  return cmd;
}

#ifdef STRANDFALL_HAS_DESKTOP
// The window's size and the screenshot's name, checked before a window opens; false after
// saying what is wrong.
bool CheckPlaySize(const std::string& size, desktop::PlayOptions& o) {
  // An empty size leaves the width and height already in `o` untouched.
  if (size.empty() || desktop::ParseSize(size, o.width, o.height)) return true;
  // Digits on both sides of the x: the shape is right, the numbers are not.
  const size_t x = size.find_first_of("xX");
  // Chooses the message for a size ParseSize refused. "0x720" has one x with digits on both sides,
  // so the range is named; "1280x" and "12x34x56" fail this test and get the format example
  // instead.
  const bool shaped = x != std::string::npos && x > 0 && x + 1 < size.size() &&
                      size.find_first_not_of("0123456789xX") == std::string::npos &&
                      size.find_first_of("xX", x + 1) == std::string::npos;
  if (shaped)
    std::fprintf(stderr, "strandfall play: --size '%s': width and height must be 1 to 16384 pixels\n", size.c_str());
  else
    std::fprintf(stderr, "strandfall play: --size '%s' is not WIDTHxHEIGHT (e.g. 1280x720)\n", size.c_str());
  return false;
}

// Compares the extension without regard to case: "shot.PNG" passes, while "shot.jpg" and a bare
// "shot" are refused. An empty name means no screenshot was asked for.
bool CheckScreenshotName(const std::string& screenshot) {
  // The picture is always a PNG: a name saying otherwise would mislabel the file.
  if (screenshot.empty()) return true;
  std::string ext = std::filesystem::path(screenshot).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == ".png") return true;
  std::fprintf(stderr, "strandfall play: --screenshot '%s': screenshots are PNG files; name it .png\n",
               screenshot.c_str());
  return false;
}

// Turns the parsed request into the desktop runtime's own options. Text settings are checked
// before Play is called, and a bad one returns 1, the status the help gives for a wrong setting. A
// new play option has to be copied here as well, or it is parsed and then has no effect in the
// window.
int RunDesktopPlay(const strandfall::PlayRequest& r) {
  desktop::PlayOptions o;
  // The checks stop at the first failure, so one message is printed even if both settings are
  // wrong.
  if (!CheckPlaySize(r.size, o) || !CheckScreenshotName(r.screenshot)) return 1;
  o.scene = r.scene;
  o.fullscreen = r.fullscreen;
  o.gles = r.gles;
  o.touch = r.touch;
  o.dpi = r.dpi;
  // Remembers that insets were given at all, so that insets of zero can be told apart from no
  // option.
  o.safeAreaGiven = !r.safeArea.empty();
  if (o.safeAreaGiven && !desktop::ParseInsets(r.safeArea, o.safeArea)) {
    std::fprintf(stderr, "strandfall play: --safe-area '%s' is not L,T,R,B in pixels (e.g. 88,0,88,0)\n",
                 r.safeArea.c_str());
    return 1;
  }
  o.screenshot = r.screenshot;
  // Lengths that were not given stay negative and are passed on that way.
  o.frames = r.length.frames;
  o.seconds = r.length.seconds;
  o.dataDir = r.common.dataDir;
  o.assets = r.common.assets;
  o.seed = r.common.seed;
  o.dt = r.common.dt;
  o.ads = r.common.ads;
  o.watch = r.watch;
  o.debugDraw = r.debugDraw;
  o.fpsReport = r.fpsReport;
  o.quality = r.quality;
  o.fixedResolution = r.fixedResolution;
  return desktop::Play(o, &RegisterGameTypes);
}
#endif

}  // namespace

// Registers the options, parses, then hands over to exactly one runner, whose result becomes the
// exit status. The structs below are filled through references held by `app`, so they must stay
// alive through the parse and hold nothing from the command line before it.
int main(int argc, char** argv) {
  CLI::App app{"Strandfall: play, simulate, test and check the game"};
  app.footer(
      "Exit codes: 0 done; 1 the command ran and failed (a scenario or level failed, a file has errors, a\n"
      "setting is wrong, the store could not keep a write, a scene did not load); 2 a request the command\n"
      "refused before starting (an empty --data-dir, a bad prefs or bot argument, the game could not start);\n"
      "from the argument parser: 105 a value that is not a number or out of range, 106 a required argument\n"
      "missing, 108 options that exclude each other, 109 an unknown argument or option.");
  // At most one subcommand, and none is allowed: a bare `strandfall` falls through to play at the
  // end.
  app.require_subcommand(0, 1);
  strandfall::CommonOptions common;
  AddCommon(app, common);

  strandfall::PlayRequest play;
  std::string playSceneOption;
  SimArgs sim;
  ScenarioArgs scenario;
  std::vector<std::string> validatePaths;
  PrefsArgs prefs;
  strandfall::BotRequest bot;
  // The returned pointers are owned by `app`; they are kept to set fallthrough and to ask later
  // which command was chosen.
  CLI::App* playCmd = AddPlayCommand(app, play, playSceneOption);
  CLI::App* simCmd = AddSimCommand(app, sim);
  CLI::App* scenarioCmd = AddScenarioCommand(app, scenario);
  CLI::App* validateCmd = AddValidateCommand(app, validatePaths);
  CLI::App* prefsCmd = AddPrefsCommand(app, prefs);
  CLI::App* botCmd = AddBotCommand(app, bot);
  // Common options may also follow the subcommand.
  for (CLI::App* sub : {playCmd, simCmd, scenarioCmd, validateCmd, prefsCmd, botCmd}) sub->fallthrough();

  // This macro returns from main by itself on a parse error, and also after --help, so the code
  // below runs only with arguments that parsed.
  CLI11_PARSE(app, argc, argv);
  // Given but empty would mean "the default", which for prefs is the player's own progress.
  if (app.get_option("--data-dir")->count() > 0 && common.dataDir.empty()) {
    // The option's count tells an explicit empty value from an absent option; the string alone is
    // empty in both cases.
    std::fprintf(stderr, "strandfall: --data-dir is empty; name a folder, or leave the option out\n");
    return 2;
  }

  // A subcommand tests true when it appeared on the command line. Since at most one can, the order
  // of these tests does not matter.
  if (*simCmd) return strandfall::RunSim(common, sim.scene, sim.length, sim.watch);
  if (*scenarioCmd) return strandfall::RunScenarios(common, scenario.files, scenario.json, scenario.verbose);
  if (*validateCmd) return strandfall::RunValidate(common, validatePaths);
  if (*prefsCmd) return strandfall::RunPrefs(common, prefs.action, prefs.args);
  if (*botCmd) {
    // Copied only now because `common` holds nothing but defaults until the parse is done; the
    // same goes for play below.
    bot.common = common;
    return strandfall::RunBot(bot);
  }
  play.common = common;
  // The option wins over the positional argument: `play 1 --scene 3` starts scene 3.
  if (!playSceneOption.empty()) play.scene = playSceneOption;
#ifdef STRANDFALL_HAS_DESKTOP
  // Must be set before RunPlay, which runs the scene headless when no runner is registered.
  strandfall::DesktopPlayRunner() = &RunDesktopPlay;
#endif
  // Reached by `play` and by no subcommand at all; in the second case the request keeps its
  // defaults, and its empty scene means build index 0.
  return strandfall::RunPlay(play);  // the default command
}
