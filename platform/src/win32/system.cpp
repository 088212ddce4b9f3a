#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {
namespace {

using win32::Fail;
using win32::FillWide;
using win32::Narrow;
using win32::Widen;

// One argument quoted so that the C runtime's parser gives it back unchanged: blanks and quotes
// inside it survive, and backslashes are doubled only where a quote follows them.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring ProgramDirectory() {
  std::wstring path = FillWide([](wchar_t* b, DWORD n) {
    const DWORD got = ::GetModuleFileNameW(nullptr, b, n);
    return got == n ? n + 1 : got;
  });
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A program named without a directory, looked for where the system's own search would look
// except the current directory: the program's directory, then PATH.
std::wstring FindProgram(const std::string& program) {
  std::wstring name = Widen(program);
  if (program.find_first_of("\\/:") != std::string::npos) return name;
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  std::vector<std::wstring> dirs{ProgramDirectory()};
  const std::wstring path =
      FillWide([](wchar_t* b, DWORD n) { return ::GetEnvironmentVariableW(L"PATH", b, n); });
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(L';', start), path.size());
    dirs.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  for (const std::wstring& dir : dirs) {
    if (dir.empty() || !IsAbsolutePath(Narrow(dir))) continue;
    const std::wstring candidate = dir + L"\\" + name;
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

std::wstring RegistryDefaultValue(HKEY root, const wchar_t* subKey) {
  DWORD bytes = 0;
  if (::RegGetValueW(root, subKey, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return {};
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(root, subKey, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS) {
    return {};
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) ::LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return args;
}

void UseUtf8Console() {
  ::SetConsoleOutputCP(CP_UTF8);
}

OsVersion GetOsVersion() {
  // GetVersionEx answers what the program's manifest claims; the kernel's own call does not.
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  OsVersion v;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion = ntdll != nullptr
                                 ? reinterpret_cast<RtlGetVersionFunction>(
                                       reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                                 : nullptr;
  if (rtlGetVersion != nullptr && rtlGetVersion(&info) == 0) {
    v.major = static_cast<int>(info.dwMajorVersion);
    v.minor = static_cast<int>(info.dwMinorVersion);
  }
  return v;
}

std::string SystemErrorText(int errorCode) {
  wchar_t* buffer = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) ::LocalFree(buffer);
  // The system's texts end with a line break.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) return "Unknown error " + std::to_string(errorCode);
  return Narrow(text);
}

std::string ErrnoText(int errnoValue) {
  const char* text = std::strerror(errnoValue);  // the C runtime's table: no state of its own
  return text != nullptr && *text != '\0' ? text : "Unknown error " + std::to_string(errnoValue);
}

int LastErrorCode() {
  return static_cast<int>(::GetLastError());
}

bool StartProcess(const std::string& program, const std::vector<std::string>& args, int* errorCode) {
  const std::wstring application = FindProgram(program);
  if (application.empty()) return Fail(errorCode, ERROR_FILE_NOT_FOUND);
  std::wstring commandLine = QuoteArgument(application);
  for (const std::string& arg : args) commandLine += L" " + QuoteArgument(Widen(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return Fail(errorCode, ::GetLastError());
  }
  // Not waited for.
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

std::string FindDocumentViewer() {
  const std::wstring fromEnvironment =
      FillWide([](wchar_t* b, DWORD n) { return ::GetEnvironmentVariableW(L"PDF_VIEWER", b, n); });
  if (!fromEnvironment.empty()) return Narrow(fromEnvironment);
  const std::wstring acrobat = RegistryDefaultValue(HKEY_CLASSES_ROOT, L"Software\\Adobe\\Acrobat\\Exe");
  if (!acrobat.empty()) return Narrow(acrobat);
  DWORD size = MAX_PATH;
  std::wstring associated(size, L'\0');
  if (::AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".pdf", L"open", associated.data(),
                          &size) != S_OK) {
    return {};
  }
  associated.resize(wcsnlen(associated.c_str(), associated.size()));
  return Narrow(associated);
}

}  // namespace platform
