// Rights asked of the system's own access check: the file's or directory's security descriptor
// against the process's token, as the system will judge the write. A user in the Administrators
// group whose program runs without elevation is refused here as the write itself would refuse
// him, which is what tells a program to ask for elevation.
#include "platform/write_rights.h"

#include <vector>

#include "platform/platform.h"
#include "win32/handle.h"
#include "win32/new_file.h"

namespace platform {
namespace {

using win32::Handle;
using win32::Widen;

// Whether the process may have every right of `desired` on `path`. False with `error` when a right
// is missing (ERROR_ACCESS_DENIED) or the check itself failed.
bool Granted(const std::wstring& path, DWORD desired, DWORD& error) {
  constexpr SECURITY_INFORMATION kParts =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  ::GetFileSecurityW(path.c_str(), kParts, nullptr, 0, &needed);
  if (needed == 0) {
    error = ::GetLastError();
    // A file system without security (FAT) grants every right.
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
  }
  std::vector<BYTE> descriptor(needed);
  if (!::GetFileSecurityW(path.c_str(), kParts, descriptor.data(), needed, &needed)) {
    error = ::GetLastError();
    return false;
  }
  HANDLE rawToken = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &rawToken)) {
    error = ::GetLastError();
    return false;
  }
  Handle token(rawToken);
  HANDLE rawImpersonation = nullptr;
  if (!::DuplicateToken(token.Get(), SecurityImpersonation, &rawImpersonation)) {
    error = ::GetLastError();
    return false;
  }
  Handle impersonation(rawImpersonation);
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD access = desired;
  ::MapGenericMask(&access, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  if (!::AccessCheck(descriptor.data(), impersonation.Get(), access, &mapping, &privileges, &privilegesSize,
                     &granted, &allowed)) {
    error = ::GetLastError();
    return false;
  }
  error = allowed ? 0 : ERROR_ACCESS_DENIED;
  return allowed != FALSE;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return slash == 0 || (slash == 2 && path[1] == ':') ? path.substr(0, slash + 1) : path.substr(0, slash);
}

RightsProblem Problem(MissingRight right, const std::string& path, DWORD error, bool readOnly = false) {
  return RightsProblem{right, path, static_cast<int>(error), readOnly};
}

}  // namespace

std::optional<RightsProblem> CheckCreateRights(const std::string& dir) {
  const std::wstring wide = Widen(dir);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Problem(MissingRight::WriteDirectory, dir, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return Problem(MissingRight::WriteDirectory, dir, ERROR_DIRECTORY);
  DWORD error = 0;
  if (!Granted(wide, FILE_ADD_FILE, error)) return Problem(MissingRight::WriteDirectory, dir, error);
  return std::nullopt;
}

std::optional<RightsProblem> CheckReplaceRights(const std::string& linkedPath, bool readOnlyIsFine) {
  // The file the write really replaces, and so the folder it happens in: a symbolic link's target.
  const std::wstring file = win32::WriteTarget(win32::FullPath(Widen(linkedPath)));
  const std::string path = win32::Narrow(file);
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Problem(MissingRight::ReadFile, path, ::GetLastError());
  DWORD error = 0;
  if (!Granted(file, FILE_READ_DATA, error)) return Problem(MissingRight::ReadFile, path, error);
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly && !readOnlyIsFine) return Problem(MissingRight::WriteFile, path, ERROR_ACCESS_DENIED, true);
  // A read-only file is written after its attribute is cleared, which takes that right instead.
  if (!Granted(file, readOnly ? FILE_WRITE_ATTRIBUTES : FILE_WRITE_DATA, error))
    return Problem(MissingRight::WriteFile, path, error);
  const std::string dir = DirectoryOf(path);
  if (auto problem = CheckCreateRights(dir)) return problem;
  // Replacing the file removes the old one: a right on the file itself or on its directory.
  if (!Granted(file, DELETE, error) && !Granted(Widen(dir), FILE_DELETE_CHILD, error))
    return Problem(MissingRight::WriteDirectory, dir, error);
  return std::nullopt;
}

}  // namespace platform
