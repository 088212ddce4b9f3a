#pragma once
// Opens a program's PDF manual in the desktop's document viewer ($PDF_VIEWER, else xdg-open; on
// Windows $PDF_VIEWER, else Acrobat as its registry entry names it, else whatever program the
// system opens PDF documents with, through the shell), started without a shell and not waited for.
// The document is not checked: the viewer reports a missing file itself.
#include <functional>
#include <string>
#include <vector>

namespace rp1210 {

enum class HelpMessageStyle {
  // RLXOptions: the message carries the system text itself ("... System Message=[%s]").
  Options,
  // KVDiagnostics: a plain message; the caller shows it as "%s\n\nSystem Message=[%s]" and also
  // appends it to its status display.
  Diagnostics,
};

struct HelpOutcome {
  bool opened = false;
  std::string message;  // empty when opened
  int systemError = 0;  // the error code behind the failure
};

// What the launcher needs of the platform; tests replace it.
struct HelpPlatform {
  // The viewer command, empty when there is none.
  std::function<std::string()> findViewer;
  // Starts `program` with `args`; false with *error set when it cannot be started.
  std::function<bool(const std::string& program, const std::vector<std::string>& args, int* error)> start;
  // The system's text for an error code.
  std::function<std::string(int)> errorText;
  // When there is no viewer: opens the document with the program the system associates with it;
  // false with *error set when there is none. Empty: no viewer means no help.
  std::function<bool(const std::string& document, int* error)> openDocument;
  // Whether a file exists, and the folders where an installed suite keeps its documents; without
  // them the document is taken as given.
  std::function<bool(const std::string& path)> fileExists;
  std::function<std::vector<std::string>()> installedFolders;
};
HelpPlatform DefaultHelpPlatform();

// `documentPath` is relative to the working directory, e.g. "./Help/kvdiagnostics.pdf", where a
// program started in its own folder finds it. When the working directory holds no such document
// (a program started from a desktop menu, in the user's home), the installed copy is opened: the
// same relative path in the program's folder (the Windows install folder, the build tree), then
// in the suite's data folder (on Linux <prefix>/share/rp1210-suite, found from the program's
// folder). Messages name the document as given.
HelpOutcome OpenHelpDocument(const std::string& documentPath, HelpMessageStyle style,
                             const HelpPlatform& platform = DefaultHelpPlatform());

}  // namespace rp1210
