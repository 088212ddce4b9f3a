#pragma once
// CPU time of each thread of the calling process, by the thread's name, so a benchmark can say
// which thread spent what: the window thread, the engine's workers ("kv-request-read",
// "kv-print") and the virtual adapter's producer ("vadapter-bus", the load generator, which runs
// inside the process as a vendor driver's threads do).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#ifdef _WIN32
#include <tlhelp32.h>
#include <windows.h>
#else
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#endif

namespace bench {

struct ThreadCpu {
  std::string name;
  double cpuMs = 0;
};

// Thread id -> name and CPU time so far.
using ThreadCpuTable = std::map<std::uint64_t, ThreadCpu>;

#ifdef _WIN32
inline std::uint64_t CurrentThreadId() {
  return ::GetCurrentThreadId();
}

inline std::string ThreadName(HANDLE thread) {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  static const auto get = reinterpret_cast<GetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  std::string name;
  PWSTR wide = nullptr;
  if (get != nullptr && SUCCEEDED(get(thread, &wide)) && wide != nullptr) {
    for (const wchar_t* c = wide; *c != 0; ++c) name += *c < 128 ? static_cast<char>(*c) : '?';
    ::LocalFree(wide);
  }
  return name;
}

inline ThreadCpuTable ThreadCpuTimes() {
  ThreadCpuTable table;
  const DWORD self = ::GetCurrentProcessId();
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return table;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != self) continue;
    HANDLE thread = ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    FILETIME created, ended, kernel, user;
    if (::GetThreadTimes(thread, &created, &ended, &kernel, &user)) {
      auto value = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
      };
      table[entry.th32ThreadID] = {ThreadName(thread), (value(kernel) + value(user)) / 1e4};
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
  return table;
}
#else
inline std::uint64_t CurrentThreadId() {
  return static_cast<std::uint64_t>(::gettid());
}

inline ThreadCpuTable ThreadCpuTimes() {
  ThreadCpuTable table;
  DIR* dir = ::opendir("/proc/self/task");
  if (dir == nullptr) return table;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long tid = std::strtol(entry->d_name, &end, 10);
    if (tid <= 0 || *end != '\0') continue;
    ThreadCpu thread;
    std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm") >> thread.name;
    // The CPU clock of another thread of this process, as pthread_getcpuclockid builds it.
    const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);
    timespec t{};
    if (::clock_gettime(clock, &t) != 0) continue;
    thread.cpuMs = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    table[static_cast<std::uint64_t>(tid)] = thread;
  }
  ::closedir(dir);
  return table;
}
#endif

// Prints the CPU each thread spent between two tables as a share of one processor over
// `wallMs`, busiest first; threads under 0.05 % are summed into one line.
inline void PrintThreadCpu(const ThreadCpuTable& before, const ThreadCpuTable& after, double wallMs,
                           std::uint64_t windowThread) {
  std::multimap<double, std::string, std::greater<>> lines;
  double small = 0;
  for (const auto& [tid, thread] : after) {
    const auto it = before.find(tid);
    const double spent = thread.cpuMs - (it != before.end() ? it->second.cpuMs : 0.0);
    const double share = 100.0 * spent / wallMs;
    if (share < 0.05) {
      small += share;
      continue;
    }
    std::string name = tid == windowThread   ? "window thread"
                       : thread.name.empty() ? "(unnamed)"
                                             : thread.name;
    lines.emplace(share, name);
  }
  for (const auto& [share, name] : lines)
    std::printf("  %-24s %5.2f%% of one processor\n", name.c_str(), share);
  if (small > 0) std::printf("  %-24s %5.2f%%\n", "other threads", small);
}

}  // namespace bench
