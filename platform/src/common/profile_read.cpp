// One value of an INI file: the file parsed as a ProfileDocument, so that both give the same
// answers on every system.
#include "platform/platform.h"
#include "platform/profile_document.h"

namespace platform {

bool ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string& value, FileProblem* problem) {
  value.clear();
  if (problem != nullptr) *problem = FileProblem{};
  ProfileDocument document;
  if (!document.Load(path, problem)) return false;
  const auto found = document.Find(section, key);
  if (!found) return false;
  value.assign(*found);
  return true;
}

}  // namespace platform
