#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/program_location.h"
#include "platform/program_start.h"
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

// A program named without a directory, looked for where the system's own search would look
// except the current directory: the program's directory, then PATH.
std::wstring FindProgram(const std::string& program) {
  if (program.find_first_of("\\/:") != std::string::npos) return Widen(program);
  std::string name = program;
  if (name.find('.') == std::string::npos) name += ".exe";
  const std::string beside = JoinPath(ProgramDirectory(), name);
  if (!ProgramDirectory().empty() && IsFile(Widen(beside))) return Widen(beside);
  return Widen(FindInPath(name));
}

std::wstring CommandLine(const std::wstring& application, const std::vector<std::string>& args) {
  std::wstring commandLine = QuoteArgument(application);
  for (const std::string& arg : args) commandLine += L" " + QuoteArgument(Widen(arg));
  return commandLine;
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
  std::wstring commandLine = CommandLine(application, args);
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

bool StartElevated(const std::string& program, const std::vector<std::string>& args, int* errorCode) {
  const std::wstring file = Widen(program);
  std::wstring parameters;
  for (const std::string& arg : args)
    parameters += (parameters.empty() ? L"" : L" ") + QuoteArgument(Widen(arg));
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No error dialog of the shell's own (the caller reports), and the call is complete when it
  // returns, as a console program needs.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) return Fail(errorCode, ::GetLastError());
  return true;
}

std::string FindDocumentViewer() {
  const std::wstring fromEnvironment =
      FillWide([](wchar_t* b, DWORD n) { return ::GetEnvironmentVariableW(L"PDF_VIEWER", b, n); });
  if (!fromEnvironment.empty()) return Narrow(fromEnvironment);
  // Without Acrobat the document opens with whatever the system associates with it (OpenDocument).
  return Narrow(RegistryDefaultValue(HKEY_CLASSES_ROOT, L"Software\\Adobe\\Acrobat\\Exe"));
}

bool OpenDocument(const std::string& path, int* errorCode) {
  const std::wstring file = Widen(path);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No error dialog of the shell's own (the caller reports), and the call is complete when it
  // returns.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) return Fail(errorCode, ::GetLastError());
  return true;
}

}  // namespace platform
