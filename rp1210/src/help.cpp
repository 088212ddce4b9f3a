/*
 * Opens a help document in a viewer program, or through the platform's own document opener when no
 * viewer is found, and otherwise builds an error message in one of two styles. All system access
 * goes through the HelpPlatform callbacks, which DefaultHelpPlatform fills with platform
 * functions. An empty viewer, opener or start callback makes that step fail. A relative document
 * path is tried in the working directory first, then in the installed folders.
 */
#include "rp1210/help.h"

#include <cerrno>

#include "platform/platform.h"
#include "platform/program_location.h"

namespace rp1210 {
namespace {

// A viewer named with enclosing quotes is started without them.
std::string WithoutQuotes(std::string viewer) {
  if (!viewer.empty() && viewer.front() == '"') {
    viewer.erase(0, 1);
    if (!viewer.empty() && viewer.back() == '"') viewer.pop_back();
  }
  return viewer;
}

// The document in the working directory, else its installed copy; as given when there is none.
std::string LocateDocument(const std::string& documentPath, const HelpPlatform& platform) {
  // Absolute paths, paths that exist as given, and platforms without the file or folder callbacks
  // all keep the path unchanged.
  if (!platform.fileExists || !platform.installedFolders || platform::IsAbsolutePath(documentPath) ||
      platform.fileExists(documentPath)) {
    return documentPath;
  }
  std::string_view relative = documentPath;
  // "./guide.pdf" is looked up as "guide.pdf" in each folder; the size check leaves a bare "./" as
  // it is.
  if (relative.size() > 2 && relative[0] == '.' && platform::IsPathSeparator(relative[1]))
    relative.remove_prefix(2);
  for (const std::string& folder : platform.installedFolders()) {
    // An empty folder entry is skipped rather than joined with the document name.
    if (folder.empty()) continue;
    const std::string installed = platform::JoinPath(folder, relative);
    if (platform.fileExists(installed)) return installed;
  }
  return documentPath;
}

// Returns the program's folder, then the KV_INSTALLED_DATA_FROM_PROGRAM path below it when the
// build defines one, and nothing when the program folder is unknown.
std::vector<std::string> InstalledFolders() {
  const std::string programFolder = platform::ProgramDirectory();
  if (programFolder.empty()) return {};
  std::vector<std::string> folders{programFolder};
#ifdef KV_INSTALLED_DATA_FROM_PROGRAM
  folders.push_back(platform::JoinPath(programFolder, KV_INSTALLED_DATA_FROM_PROGRAM));
#endif
  return folders;
}

}  // namespace

// The empty fourth member is openDocument, which is set only on _WIN32, so elsewhere a missing
// viewer is always reported as an error.
HelpPlatform DefaultHelpPlatform() {
  HelpPlatform p{platform::FindDocumentViewer,
                 [](const std::string& program, const std::vector<std::string>& args, int* error) {
                   return platform::StartProcess(program, args, error);
                 },
                 platform::SystemErrorText,
                 {},
                 [](const std::string& path) { return platform::FileExists(path); },
                 InstalledFolders};
#ifdef _WIN32
  p.openDocument = [](const std::string& document, int* error) {
    return platform::OpenDocument(document, error);
  };
#endif
  return p;
}

HelpOutcome OpenHelpDocument(const std::string& documentPath, HelpMessageStyle style,
                             const HelpPlatform& platform) {
  HelpOutcome outcome;
  const std::string viewer = WithoutQuotes(platform.findViewer ? platform.findViewer() : std::string());
  if (viewer.empty()) {
    int error = 0;
    // Without a viewer, the document is handed to the system opener.
    if (platform.openDocument && platform.openDocument(LocateDocument(documentPath, platform), &error)) {
      outcome.opened = true;
      return outcome;
    }
    // No viewer is installed: the case of a missing viewer registration.
    outcome.systemError = error != 0 ? error : ENOENT;
    outcome.message =
        "Unable to open Adobe Acrobat registry key.  Adobe Acrobat is required for use of the help feature.";
    if (style == HelpMessageStyle::Options) {
      outcome.message += "  System Message=[" + platform.errorText(outcome.systemError) + "]";
    }
    return outcome;
  }
  int error = 0;
  // The located document is passed as the viewer's only argument.
  if (!platform.start || !platform.start(viewer, {LocateDocument(documentPath, platform)}, &error)) {
    outcome.systemError = error != 0 ? error : ENOENT;
    if (style == HelpMessageStyle::Options) {
      // This style names the path as the caller gave it, not the located one.
      outcome.message = "Adobe Acrobat reader exists, however unable to open file " + documentPath +
                        ". System Message=[" + platform.errorText(outcome.systemError) + "]";
    } else {
      outcome.message = "Adobe Reader exists, however there was an error launching the program.";
    }
    return outcome;
  }
  outcome.opened = true;
  return outcome;
}

}  // namespace rp1210
