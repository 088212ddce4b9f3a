#include "platform/whole_copy.h"

#include <string>

#include "platform/platform.h"
#include "platform/regular_file.h"
#include "win32/new_file.h"

namespace platform {
namespace {

using win32::Fail;
using win32::Widen;

// All of `in` into `out`; 0 or the error of the failure.
DWORD CopyBytes(RegularFile& in, win32::NewFile& out) {
  char buffer[65536];
  for (;;) {
    FileProblem problem;
    const std::ptrdiff_t n = in.Read(buffer, sizeof buffer, &problem);
    if (n == 0) return 0;
    if (n < 0) return problem.errorCode != 0 ? static_cast<DWORD>(problem.errorCode) : ERROR_READ_FAULT;
    DWORD error = 0;
    if (!out.Write(buffer, static_cast<std::size_t>(n), error)) return error;
  }
}

int ErrorOf(const FileProblem& problem) {
  if (problem.kind == FileProblemKind::NotRegular)
    return problem.what == "a directory" ? kErrorIsDirectory : kErrorInvalidArgument;
  return problem.errorCode != 0 ? problem.errorCode : ERROR_READ_FAULT;
}

}  // namespace

bool CopyFileWhole(const std::string& from, const std::string& to, int* errorCode) {
  RegularFile in;
  FileProblem problem;
  if (!in.Open(from, &problem)) return Fail(errorCode, static_cast<DWORD>(ErrorOf(problem)));
  const std::wstring target = Widen(to);
  if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Fail(errorCode, static_cast<DWORD>(kErrorAlreadyExists));
  const DWORD attributes = ::GetFileAttributesW(Widen(from).c_str());

  // What killed copies left here goes first; then this one, which is named only when whole.
  win32::RemoveStaleTemporaries(win32::DirectoryOf(target), true);
  win32::NewFile out;
  DWORD error = 0;
  if (!out.Create(target, error)) return Fail(errorCode, error);
  error = CopyBytes(in, out);
  if (error == 0) out.Flush(error);
  // The source's attributes (read-only among them), without the temporary file's hidden one.
  if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES) {
    out.SetAttributes(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE),
                      error);
  }
  // Taken only while the name is still free.
  if (error == 0) out.Publish(false, error);
  return error == 0 || Fail(errorCode, error);
}

}  // namespace platform
