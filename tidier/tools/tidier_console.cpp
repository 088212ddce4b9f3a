// tidier: the repair tool for scripts and remote support.
//
//   tidier [--dir DIR] --check              exit 0 healthy, 1 problems found, 2 no master file or
//                                           no vendors, 64 usage error
//   tidier [--dir DIR] --fix [--first NAME] exit 0 fixed (or nothing to change), 1 failure
//
// Both print what the window shows: the loader's reports and messages, the current and the
// proposed [RP1210Support] text; --fix then takes the "Make Changes" path (numbered backup, then
// the rewrite of the one key) and prints its result.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tidier/texts.h"
#include "tidier/tidier_dialog.h"
#include "ui/console_prompts.h"

namespace {

constexpr int kUsageError = 64;

constexpr char kUsage[] =
    "usage: tidier [--dir DIR] --check\n"
    "       tidier [--dir DIR] --fix [--first NAME]\n"
    "Checks or repairs [RP1210Support] APIImplementations of rp121032.ini in the RP1210 directory\n"
    "(DIR, else $RP1210_DIR, else " PLATFORM_DEFAULT_RP1210_DIRECTORY_TEXT
    ").\n"
    "  --check       print the current and the proposed list; exit 0 when healthy, 1 when problems\n"
    "                were found, 2 when there is no master file or no vendor\n"
    "  --fix         back the master file up as RP121032.INI.bak-N and write the proposed list;\n"
    "                exit 0 on success or when the file already holds it (no backup then),\n"
    "                1 on failure\n"
    "  --first NAME  put the vendor NAME first in the list that --fix writes\n";

struct Arguments {
  std::optional<std::string> dir;
  std::optional<std::string> first;
  bool check = false;
  bool fix = false;
  bool help = false;
};

std::optional<Arguments> Parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--dir" || arg == "--first";
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "tidier: %s needs a value\n", arg.c_str());
      return std::nullopt;
    }
    if (arg == "--dir") {
      args.dir = argv[++i];
    } else if (arg == "--first") {
      args.first = argv[++i];
    } else if (arg == "--check") {
      args.check = true;
    } else if (arg == "--fix") {
      args.fix = true;
    } else if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else {
      std::fprintf(stderr, "tidier: unknown argument \"%s\"\n", arg.c_str());
      return std::nullopt;
    }
  }
  if (args.help) return args;
  if (args.check == args.fix) {
    std::fprintf(stderr, "tidier: give either --check or --fix\n");
    return std::nullopt;
  }
  if (args.first && !args.fix) {
    std::fprintf(stderr, "tidier: --first goes with --fix\n");
    return std::nullopt;
  }
  if (args.dir && args.dir->empty()) {
    std::fprintf(stderr, "tidier: --dir needs a directory\n");
    return std::nullopt;
  }
  return args;
}

// A box's text as lines of a terminal.
void PrintBox(const char* label, const std::string& text) {
  std::string lines;
  for (char c : text) {
    if (c != '\r') lines += c;
  }
  std::printf("%s:\n%s\n", label, lines.c_str());
}

void PrintBoxes(tidier::TidierDialog& dialog) {
  PrintBox(tidier::kCurrentLabel, dialog.CurrentBox().Text());
  std::printf("\n");
  PrintBox(tidier::kProposedLabel, dialog.ProposedBox().Text());
  std::fflush(stdout);
}

int Check(tidier::TidierDialog& dialog) {
  if (!dialog.CanChange()) return 2;
  PrintBoxes(dialog);
  return dialog.Problems() ? 1 : 0;
}

int Fix(tidier::TidierDialog& dialog, const std::optional<std::string>& first) {
  if (!dialog.CanChange()) return 1;
  if (first && !dialog.MoveVendorToFront(*first)) {
    std::printf("No vendor named %s is installed in the master file's list; nothing has been changed.\n",
                first->c_str());
    return 1;
  }
  PrintBoxes(dialog);
  std::printf("\n");
  const tidier::ChangeOutcome outcome = dialog.MakeChanges();
  return outcome == tidier::ChangeOutcome::Fixed || outcome == tidier::ChangeOutcome::Unchanged ? 0 : 1;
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
  tidier::TidierEnvironment environment;
  if (args->dir) environment.directory = [dir = *args->dir] { return dir; };
  tidier::TidierDialog dialog(prompts, environment);
  dialog.Initialise();
  return args->check ? Check(dialog) : Fix(dialog, args->first);
}
