#pragma once
// Starting the RP121032.INI repair tool: the `Tidier` that sits beside this program (never one
// found through a search path), with no shell and without waiting for it. Where the user may not
// write the RP1210 directory it is started through the system's elevation path (pkexec, or on
// Windows ShellExecute's "runas"), which asks for an administrator's consent or password; without
// one the user is told what rights are needed.
#include <functional>
#include <string>
#include <vector>

namespace linkcheck {

struct RepairPlatform {
  std::string programDirectory;  // the directory this program was started from
  std::string rp1210Dir;         // absolute RP1210 directory the repair tool is to work on
  bool needsElevation = false;   // the user may not write the RP1210 directory
  std::string elevationHelper;   // full path of pkexec; empty when there is none
  std::string envProgram;        // full path of env, which sets the repair tool's environment
  // Variables handed to the elevated tool, which the helper would otherwise clear ("DISPLAY=:0").
  std::vector<std::string> environment;
  // Starts a program (no shell, no wait); false with an error code when it could not be started.
  std::function<bool(const std::string& program, const std::vector<std::string>& args, int* errorCode)> start;
  // Windows: starts a program with administrator rights through the system's own prompt; when
  // set, it is the elevation path and the helper and environment above are not used.
  std::function<bool(const std::string& program, const std::vector<std::string>& args, int* errorCode)>
      startElevated;
  // Whether a file exists.
  std::function<bool(const std::string& path)> exists;
  // The system's text for an error code.
  std::function<std::string(int errorCode)> errorText;
};

// The answers of the running system for `rp1210Dir`.
RepairPlatform SystemRepairPlatform(const std::string& rp1210Dir);

struct RepairStart {
  bool started = false;
  std::string message;  // for a message box when it was not started
};

RepairStart StartIniRepair(const RepairPlatform& platform);

}  // namespace linkcheck
