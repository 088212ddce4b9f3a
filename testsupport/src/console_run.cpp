#include "testsupport/console_run.h"

#ifdef _WIN32
#include <filesystem>

#include "platform/platform.h"
#include "testsupport/temp_dir.h"
#else
#include <sys/wait.h>

#include <cstdio>
#endif

namespace testsupport {

#ifdef _WIN32
// cmd.exe runs the line; the output goes through a file, read back without the CRs of its text
// mode. The program's path as the build names it may lack a drive: it is the test's own drive.
ConsoleRun RunConsole(const std::string& program, const std::string& arguments) {
  TempDir place;
  const std::wstring command = L"cd /d \"" + platform::FileSystemPath(place.path()).wstring() + L"\" && \"" +
                               std::filesystem::absolute(program).wstring() + L"\" " +
                               platform::FileSystemPath(arguments).wstring() + L" >out.txt 2>&1";
  ConsoleRun run;
  run.exitCode = ::_wsystem(command.c_str());
  run.output = TempDir::Read(place.File("out.txt"));
  std::erase(run.output, '\r');
  return run;
}
#else
ConsoleRun RunConsole(const std::string& program, const std::string& arguments) {
  ConsoleRun run;
  const std::string command = "'" + program + "' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
#endif

}  // namespace testsupport
