#include "buslogs/log_files.h"

namespace buslogs {

std::string J1708LogPathFor(std::string_view logPath) {
  const std::size_t slash = logPath.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = logPath.find_last_of('.');
  // A leading dot names a hidden file; it is no extension.
  const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
  const std::size_t at = hasExtension ? dot : logPath.size();
  return std::string(logPath.substr(0, at)) + ".j1708" + std::string(logPath.substr(at));
}

}  // namespace buslogs
