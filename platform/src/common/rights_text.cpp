/*
 * Builds the message for a missing right: which permission is lacking, the path in brackets, and
 * in parentheses either a read-only note or the system's text for the error code.
 */
#include "platform/platform.h"
#include "platform/write_rights.h"

namespace platform {

std::string DescribeRightsProblem(const RightsProblem& problem) {
  std::string what;
  switch (problem.right) {
    case MissingRight::ReadFile:
      what = "read permission on the file [";
      break;
    case MissingRight::WriteFile:
      what = "write permission on the file [";
      break;
    case MissingRight::WriteDirectory:
      what = "write permission on the directory [";
      break;
  }
  const std::string why = problem.readOnly ? "the file is read-only" : SystemErrorText(problem.errorCode);
  return what + problem.path + "] is missing (" + why + ")";
}

}  // namespace platform
