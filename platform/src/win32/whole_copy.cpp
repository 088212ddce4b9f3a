#include "platform/whole_copy.h"

#include <random>
#include <string>

#include "platform/platform.h"
#include "platform/regular_file.h"
#include "win32/handle.h"

namespace platform {
namespace {

using win32::Fail;
using win32::Handle;
using win32::Widen;

std::wstring TempNameBeside(const std::string& to) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  const auto slash = to.find_last_of("\\/");
  const std::string dir = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
  std::string temp = dir + ".tmp-" + name + ".";
  for (int i = 0; i < 6; ++i) temp += kChars[pick(random)];
  return Widen(temp);
}

// A new file of a free temporary name beside `to`, hidden until it is complete and named.
HANDLE CreateTemporaryBeside(const std::string& to, std::wstring& temp, DWORD& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = TempNameBeside(to);
    HANDLE h =
        ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// All of `in` into `out`; 0 or the error of the failure.
DWORD CopyBytes(RegularFile& in, HANDLE out) {
  char buffer[65536];
  for (;;) {
    FileProblem problem;
    const std::ptrdiff_t n = in.Read(buffer, sizeof buffer, &problem);
    if (n == 0) return 0;
    if (n < 0) return static_cast<DWORD>(problem.errorCode);
    DWORD written = 0;
    if (!::WriteFile(out, buffer, static_cast<DWORD>(n), &written, nullptr)) return ::GetLastError();
    if (written != static_cast<DWORD>(n)) return ERROR_WRITE_FAULT;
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

  std::wstring temp;
  DWORD error = 0;
  Handle out(CreateTemporaryBeside(to, temp, error));
  if (!out.Valid()) return Fail(errorCode, error);

  error = CopyBytes(in, out.Get());
  if (error == 0 && !::FlushFileBuffers(out.Get())) error = ::GetLastError();
  if (!out.Close() && error == 0) error = ::GetLastError();
  // The source's attributes (read-only among them), without the temporary file's hidden one.
  if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES) {
    DWORD kept = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE);
    if (!::SetFileAttributesW(temp.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept))
      error = ::GetLastError();
  }
  // Without MOVEFILE_REPLACE_EXISTING the name is taken only while it is still free.
  if (error == 0 && !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) error = static_cast<DWORD>(kErrorAlreadyExists);
  }
  if (error != 0) {
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
    return Fail(errorCode, error);
  }
  return true;
}

}  // namespace platform
