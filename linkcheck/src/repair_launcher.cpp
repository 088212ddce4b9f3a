/*
 * Starts the RP121032.INI repair tool found in this program's directory, asking for administrator
 * rights when the RP1210 directory needs them. SystemRepairPlatform gathers the running system's
 * facts and operations into a RepairPlatform. StartIniRepair works only through that struct, so a
 * caller can hand it one built by hand. On Windows the elevated start is a direct call. Elsewhere
 * the tool runs through pkexec and env, with the needed environment passed as arguments.
 */
#include "linkcheck/repair_launcher.h"

#include <cstdlib>

#include "linkcheck/texts.h"
#include "platform/platform.h"
#include "platform/program_location.h"
#include "platform/program_start.h"
#include "platform/write_rights.h"

namespace linkcheck {

RepairPlatform SystemRepairPlatform(const std::string& rp1210Dir) {
  RepairPlatform p;
  p.programDirectory = platform::ProgramDirectory();
  p.rp1210Dir = rp1210Dir;
  // A relative directory is made absolute against the current directory, so the path put into
  // RP1210_DIR and into messages does not depend on where the tool starts.
  if (!p.rp1210Dir.empty() && !platform::IsAbsolutePath(p.rp1210Dir))
    p.rp1210Dir = platform::JoinPath(platform::CurrentDirectory(), p.rp1210Dir);
  // Any value returned by CheckCreateRights marks the directory as needing elevation. An empty
  // optional means the plain start is used.
  p.needsElevation = platform::CheckCreateRights(p.rp1210Dir).has_value();
#ifdef _WIN32
  p.startElevated = [](const std::string& program, const std::vector<std::string>& args, int* errorCode) {
    return platform::StartElevated(program, args, errorCode);
  };
#else
  p.elevationHelper = platform::FindInPath("pkexec");
  p.envProgram = platform::FindInPath("env");
  // The elevated tool must find the same RP1210 directory and the user's display.
  p.environment.push_back("RP1210_DIR=" + p.rp1210Dir);
  for (const char* name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
    // Only variables that are set and non-empty are handed on.
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
      p.environment.push_back(std::string(name) + "=" + value);
  }
#endif
  p.start = [](const std::string& program, const std::vector<std::string>& args, int* errorCode) {
    return platform::StartProcess(program, args, errorCode);
  };
  p.exists = [](const std::string& path) { return platform::FileExists(path); };
  p.errorText = [](int code) { return platform::SystemErrorText(code); };
  return p;
}

RepairStart StartIniRepair(const RepairPlatform& p) {
  const std::string tool = p.programDirectory.empty()
                               ? std::string(kRepairProgram)
                               : platform::JoinPath(p.programDirectory, kRepairProgram);
  auto failed = [&](int code) {
    return RepairStart{false, "Unable to start the RP121032.INI repair tool [" + tool +
                                  "].\n\nSystem Message=[" + p.errorText(code) + "]"};
  };
  // A missing program directory or missing tool is reported with the same message as a failed
  // start, using the not-found system text.
  if (p.programDirectory.empty() || !p.exists(tool)) return failed(platform::kErrorNotFound);

  int code = 0;
  if (!p.needsElevation) return p.start(tool, {}, &code) ? RepairStart{true, {}} : failed(code);
  // Non-Windows builds never set startElevated, so they fall through to the pkexec path.
  if (p.startElevated) return p.startElevated(tool, {}, &code) ? RepairStart{true, {}} : failed(code);

  if (p.elevationHelper.empty() || p.envProgram.empty()) {
    return {false,
            "The RP1210 directory [" + p.rp1210Dir +
                "] may not be changed by this user, and no way to ask for administrator rights (pkexec) "
                "was found.\n\nTo fix the RP121032.INI file, start " +
                tool + " as a user who may write to that directory (for example root)."};
  }
  // pkexec clears the environment; env hands the repair tool what it needs.
  std::vector<std::string> args{p.envProgram};
  // The started program is pkexec, with arguments env, RP1210_DIR=..., the display variables, and
  // then the tool. env sets the variables and then runs the tool.
  args.insert(args.end(), p.environment.begin(), p.environment.end());
  args.push_back(tool);
  return p.start(p.elevationHelper, args, &code) ? RepairStart{true, {}} : failed(code);
}

}  // namespace linkcheck
