#include "rp1210/help.h"

#include <cerrno>

#include "platform/platform.h"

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

}  // namespace

HelpPlatform DefaultHelpPlatform() {
  HelpPlatform p{platform::FindDocumentViewer,
                 [](const std::string& program, const std::vector<std::string>& args, int* error) {
                   return platform::StartProcess(program, args, error);
                 },
                 platform::SystemErrorText,
                 {}};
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
    if (platform.openDocument && platform.openDocument(documentPath, &error)) {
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
  if (!platform.start || !platform.start(viewer, {documentPath}, &error)) {
    outcome.systemError = error != 0 ? error : ENOENT;
    if (style == HelpMessageStyle::Options) {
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
