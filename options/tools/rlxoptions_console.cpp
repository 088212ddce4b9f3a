// rlxoptions: the fast transport switch for scripts and remote support.
//
//   rlxoptions [--dir DIR] [--on | --off]
//
// Prints the option's state as the window shows it; with --on or --off applies that state without
// asking (the window's Save) and prints the result. Exit 0 on success or when nothing had to
// change, 1 on failure, 64 on a usage error.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "options/options_dialog.h"
#include "options/texts.h"
#include "platform/platform.h"
#include "ui/console_prompts.h"

namespace {

constexpr int kUsageError = 64;

constexpr char kUsage[] =
    "usage: rlxoptions [--dir DIR] [--on | --off]\n"
    "Shows or switches the J1939 fast transport option of the RI121032 driver: the FAST_TRANSPORT\n"
    "parameter of [ProtocolInformation100] ProtocolParams in RI121032.INI in the RP1210 directory\n"
    "(DIR, else $RP1210_DIR, else " PLATFORM_DEFAULT_RP1210_DIRECTORY_TEXT
    ").\n"
    "  --on, --off   apply that state; exit 0 on success or when nothing had to change, 1 on failure\n";

struct Arguments {
  std::optional<std::string> dir;
  std::optional<bool> turnOn;
  bool help = false;
};

std::optional<Arguments> Parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir") {
      if (i + 1 >= argc || *argv[i + 1] == '\0') {
        std::fprintf(stderr, "rlxoptions: --dir needs a directory\n");
        return std::nullopt;
      }
      args.dir = argv[++i];
    } else if (arg == "--on" || arg == "--off") {
      if (args.turnOn) {
        std::fprintf(stderr, "rlxoptions: give one of --on and --off\n");
        return std::nullopt;
      }
      args.turnOn = arg == "--on";
    } else if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else {
      std::fprintf(stderr, "rlxoptions: unknown argument \"%s\"\n", arg.c_str());
      return std::nullopt;
    }
  }
  return args;
}

void PrintState(options::OptionsDialog& dialog) {
  std::printf("%s\n[%s] %s=%s\n%s %s\n", dialog.IniPath().c_str(), options::kSection, options::kKey,
              dialog.Params().c_str(), options::kFastTransportLabel,
              dialog.FastTransport().SelectedText().c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments and output in UTF-8 on every system (Windows hands argv over in the ANSI code page).
  platform::UseUtf8Console();
  std::vector<std::string> utf8 = platform::CommandLineArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& arg : utf8) pointers.push_back(arg.data());
  const std::optional<Arguments> args = Parse(static_cast<int>(pointers.size()), pointers.data());
  if (!args) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  if (args->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  ui::ConsolePrompts prompts(stdout);
  options::OptionsEnvironment environment;
  if (args->dir) environment.directory = [dir = *args->dir] { return dir; };
  options::OptionsDialog dialog(prompts, environment);
  if (!dialog.Initialise()) return 1;
  PrintState(dialog);
  if (!args->turnOn) return 0;

  dialog.FastTransport().SetSelected(*args->turnOn ? 0 : 1);
  switch (dialog.Save()) {
    case options::ApplyOutcome::Unchanged:
      std::printf("Fast Transport Option is already %s; nothing has been changed.\n",
                  *args->turnOn ? "ON" : "OFF");
      return 0;
    case options::ApplyOutcome::TurnedOn:
    case options::ApplyOutcome::TurnedOff:
      std::printf("[%s] %s=%s\n", options::kSection, options::kKey, dialog.Params().c_str());
      return 0;
    case options::ApplyOutcome::Cancelled:
    case options::ApplyOutcome::Failed:
      break;
  }
  return 1;
}
