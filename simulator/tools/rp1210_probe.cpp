// rp1210-probe: a small RP1210 client that knows only the RP1210 conventions. It binds the first
// (or the named) implementation of an RP1210 directory with plain dlopen/dlsym, connects J1939 and
// J1708 clients to a device, opens the filters, asks for identification and faults, and prints
// what the bus says.
//
//   rp1210-probe DIR [IMPLEMENTATION [DEVICE [SECONDS]]]     (defaults: first entry, 150, 3)
//   DEVICE is 0 to 32767, SECONDS 0 to 86400; anything else is a usage error (status 2).
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Connect = short (*)(void*, short, char*, long, long, short);
using Disconnect = short (*)(short);
using Send = short (*)(short, char*, short, short, short);
using Read = short (*)(short, char*, short, short);
using Command = short (*)(short, short, char*, short);
using Version = void (*)(char*, char*, char*, char*);
using DetailedVersion = short (*)(short, char*, char*, char*);
using ErrorMsg = short (*)(short, char*);
using LastErrorMsg = short (*)(short, int*, char*, short);

// Converts through unsigned char, since std::tolower of a negative char is undefined. Used for the
// ini section and key and for the library file name.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Cuts blanks, tabs, CR and LF from both ends. An all-blank text returns empty here and never
// reaches substr with npos.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// APIImplementations of [RP1210Support] in rp121032.ini, read the simple way. Only a regular
// file is opened: a FIFO of that name would hang the probe.
std::vector<std::string> Implementations(const std::string& dir) {
  // When neither spelling is a regular file the stream stays unopened, the first getline fails and
  // the result is an empty list.
  std::ifstream in;
  for (const char* name : {"/rp121032.ini", "/RP121032.INI"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir + name, ec)) {
      in.open(dir + name);
      break;
    }
  }
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    // Each section header resets the flag, so the key only counts between [RP1210Support] (in any
    // case) and the next header.
    if (!line.empty() && line[0] == '[') {
      inSection = Lower(line) == "[rp1210support]";
      continue;
    }
    const auto eq = line.find('=');
    // Only the first APIImplementations line of the section is read; its value is split at commas
    // and returned at once.
    if (inSection && eq != std::string::npos && Lower(Trim(line.substr(0, eq))) == "apiimplementations") {
      std::vector<std::string> names;
      std::string rest = line.substr(eq + 1);
      std::size_t pos = 0;
      // The loop runs once more when a trailing comma leaves pos at the end; that empty piece is
      // dropped, like a blank between two commas. Example: "A, B,,C," gives A, B, C.
      while (pos <= rest.size()) {
        const auto comma = rest.find(',', pos);
        const std::string name =
            Trim(rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (!name.empty()) names.push_back(name);
        if (comma == std::string::npos) break;
        pos = comma + 1;
      }
      return names;
    }
  }
  return {};
}

// Why dlopen must not be given `path`, or "" when it may. dlopen waits for ever on a FIFO, and
// maps a library cut short (a copy that stopped) as it is, dying of SIGBUS at the first page past
// its end: so the file must be a regular one holding every segment its program headers name.
// Only this system's own ELF class is checked; dlopen refuses any other before mapping it.
std::string DriverFileProblem(const std::string& path) {
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer. A failed open
  // is left for dlopen to explain.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";  // dlopen says why
  struct stat st {};
  std::string problem;
  ElfW(Ehdr) header{};
  // A file that is not ELF, is of the other class or has program-header entries of another size
  // leaves the problem empty and goes on to dlopen.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
             std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
             header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
             header.e_phentsize == sizeof(ElfW(Phdr))) {
    const auto size = static_cast<unsigned long long>(st.st_size);
    for (unsigned i = 0; i < header.e_phnum && problem.empty(); ++i) {
      ElfW(Phdr) segment{};
      const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
      if (pread(fd, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment)) {
        problem = "cut short inside its program headers";
      } else if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset) {
        problem = "cut short: a segment ends at byte " + std::to_string(segment.p_offset + segment.p_filesz) +
                  ", the file holds " + std::to_string(size);
      }
    }
  }
  close(fd);
  return problem;
}

// Ends the probe with status 1 when the entry point is absent. The address reaches the
// function-pointer type by memcpy instead of a cast from an object pointer.
template <typename F>
F Bind(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (p == nullptr) {
    std::fprintf(stderr, "missing entry point %s\n", name);
    std::exit(1);
  }
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

// Little-endian. Example: bytes 20 1C give 0x1C20 = 7200.
unsigned U16(const unsigned char* p) {
  return p[0] | (p[1] << 8);
}
unsigned long U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (static_cast<unsigned long>(p[2]) << 16) |
         (static_cast<unsigned long>(p[3]) << 24);
}

// Bytes outside ASCII 32 to 126 become dots, so padding or binary bytes in an identification text
// print as dots.
std::string Printable(const unsigned char* p, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '.';
  return s;
}

// Byte 0 holds four two-bit lamp states and byte 1 the flash bits; four-byte codes follow from
// byte 2. A payload under six bytes prints nothing, and a partial last code is ignored.
void PrintDm(const char* name, unsigned sa, const unsigned char* d, std::size_t n) {
  if (n < 6) return;
  std::printf("  %s from %3u: MIL=%u stop=%u amber=%u protect=%u flash=%02X,", name, sa, d[0] >> 6,
              (d[0] >> 4) & 3, (d[0] >> 2) & 3, d[0] & 3, d[1]);
  for (std::size_t i = 2; i + 4 <= n; i += 4) {
    // The SPN takes 19 bits: bytes i and i+1 and the top three bits of byte i+2, whose low five
    // bits are the FMI. Example: 64 00 23 01 gives SPN 65636, FMI 3, count 1.
    const unsigned long spn = d[i] | (d[i + 1] << 8) | ((d[i + 2] >> 5) << 16);
    // A zero SPN with a zero FMI prints as no codes, and the loop still goes on to any later
    // entries.
    if (spn == 0 && (d[i + 2] & 31) == 0) {
      std::printf(" no codes");
      continue;
    }
    std::printf(" SPN %lu FMI %u count %u;", spn, d[i + 2] & 31, d[i + 3] & 127);
  }
  std::printf("\n");
}

// Each entry is a number and a code byte. In the code byte, 0x40 set means inactive and 0x10 set
// means SID; 0x20 clear is marked expansion and the low four bits are the FMI. With 0x80 set, one
// count byte follows if present. Example: 64 A3 05 prints " active PID 100 FMI 3 count 5;".
void PrintPid194(unsigned mid, const unsigned char* d, std::size_t n) {
  std::printf("  PID 194 from MID %u:", mid);
  std::size_t i = 0;
  while (i + 2 <= n) {
    const unsigned id = d[i];
    const unsigned cc = d[i + 1];
    std::printf(" %s %s %u FMI %u%s", cc & 0x40 ? "inactive" : "active", cc & 0x10 ? "SID" : "PID", id,
                cc & 15, cc & 0x20 ? "" : " (expansion)");
    i += 2;
    if (cc & 0x80 && i < n) std::printf(" count %u", d[i++]);
    std::printf(";");
  }
  std::printf("%s\n", n == 0 ? " no codes" : "");
}

// A whole number from `min` to `max` that is the whole argument, else nothing: a typing error
// must not become some other device or a run of another length.
std::optional<long> Bounded(const char* text, long min, long max) {
  // from_chars accepts only an optional minus and decimal digits. So a leading blank or plus, hex,
  // trailing text (stop != end) or a value beyond long (an error code) all give nothing. Example:
  // "150x" stops at x.
  long value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (*text == '\0' || error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [IMPLEMENTATION [DEVICE [SECONDS]]]\n", argv[0]);
    return 2;
  }
  // Absent arguments take device 150 and three seconds. A bad value in either gives the same
  // message and status 2.
  const std::optional<long> deviceArg = argc > 3 ? Bounded(argv[3], 0, 32767) : 150;
  const std::optional<long> secondsArg = argc > 4 ? Bounded(argv[4], 0, 86400) : 3;
  if (!deviceArg || !secondsArg) {
    std::fprintf(stderr,
                 "%s: DEVICE is a device id from 0 to 32767, SECONDS a whole number from 0 to 86400\n",
                 argv[0]);
    return 2;
  }
  const auto device = static_cast<short>(*deviceArg);
  const auto seconds = static_cast<int>(*secondsArg);
  const std::string dir = argv[1];
  // An empty IMPLEMENTATION argument also falls back to the first name in the ini file.
  std::string impl = argc > 2 ? argv[2] : "";
  if (impl.empty()) {
    const auto names = Implementations(dir);
    if (names.empty()) {
      std::fprintf(stderr, "no APIImplementations in %s/rp121032.ini\n", dir.c_str());
      return 1;
    }
    impl = names.front();
  }

  // The implementation name is lowercased for the file name. Example: ABC becomes DIR/so/abc.so.
  const std::string path = dir + "/so/" + Lower(impl) + ".so";
  if (const std::string problem = DriverFileProblem(path); !problem.empty()) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), problem.c_str());
    return 1;
  }
  // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than at
  // the first call. RTLD_LOCAL keeps the driver's symbols out of the global scope.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  // All eight entry points are required; the first one missing ends the probe with status 1.
  auto connect = Bind<Connect>(lib, "RP1210_ClientConnect");
  auto disconnect = Bind<Disconnect>(lib, "RP1210_ClientDisconnect");
  auto send = Bind<Send>(lib, "RP1210_SendMessage");
  auto read = Bind<Read>(lib, "RP1210_ReadMessage");
  auto command = Bind<Command>(lib, "RP1210_SendCommand");
  auto version = Bind<Version>(lib, "RP1210_ReadVersion");
  auto detailed = Bind<DetailedVersion>(lib, "RP1210_ReadDetailedVersion");
  auto errorMsg = Bind<ErrorMsg>(lib, "RP1210_GetErrorMsg");

  char dllMajor = '?', dllMinor = '?', apiMajor = '?', apiMinor = '?';
  version(&dllMajor, &dllMinor, &apiMajor, &apiMinor);
  std::printf("%s: DLL version %c.%c, API version %c.%c\n", path.c_str(), dllMajor, dllMinor, apiMajor,
              apiMinor);

  char j1939Protocol[] = "J1939:Baud=Auto";
  char j1708Protocol[] = "J1708";
  // Both clients go to the same device. A result from 0 to 127 is a client id; anything else is
  // treated as an error code and handed to GetErrorMsg.
  const short j1939 = connect(nullptr, device, j1939Protocol, 0, 0, 0);
  const short j1708 = connect(nullptr, device, j1708Protocol, 0, 0, 0);
  for (const auto& [name, id] : {std::pair{"J1939", j1939}, std::pair{"J1708", j1708}}) {
    if (id < 0 || id > 127) {
      char text[81] = {};
      errorMsg(id, text);
      std::printf("connect %s to device %d failed: %d %s\n", name, device, id, text);
      // RP1210C drivers say more about the last failure; older ones lack the call.
      if (void* p = dlsym(lib, "RP1210_GetLastErrorMsg")) {
        LastErrorMsg lastErrorMsg;
        std::memcpy(&lastErrorMsg, &p, sizeof lastErrorMsg);
        char detail[256] = {};
        int sub = 0;
        // The fourth argument is passed as -1. A non-zero return or an empty text adds nothing to
        // the output.
        if (lastErrorMsg(id, &sub, detail, -1) == 0 && detail[0] != '\0')
          std::printf("  details: %s\n", detail);
      }
      return 1;
    }
  }
  char api[20] = {}, dll[20] = {}, fw[20] = {};
  // Asked through the J1939 client; the zero-filled buffers print empty when left unfilled.
  detailed(j1939, api, dll, fw);
  std::printf("connected to device %d: J1939 client %d, J1708 client %d; API=%s DLL=%s FW=%s\n", device,
              j1939, j1708, api, dll, fw);

  // Ten bytes for command 19, which the output names as protecting address 249; the first byte is
  // that address.
  char claim[10] = {static_cast<char>(249), 0, 0, 0x60, 0x01, 0, static_cast<char>(0x81), 0, 0, 0};
  std::printf("protect J1939 address 249: %d\n", command(19, j1939, claim, 10));
  // Command 3 is what the output reports as opening the filters. It is sent once per client with
  // no data.
  std::printf("filters open: J1939 %d, J1708 %d\n", command(3, j1939, nullptr, 0),
              command(3, j1708, nullptr, 0));

  // Each PGN gets one request. In the RP1210 J1939 send layout, the first three bytes are PGN
  // 0xEA00 least significant first, then priority 6, source 249 and destination 255. The requested
  // PGN follows in three bytes. Example: 65260 = 0xFEEC gives EC FE 00.
  for (unsigned pgn : {65260u, 65259u, 64965u, 65242u, 65226u, 65227u, 65253u}) {
    char request[9] = {0x00,
                       static_cast<char>(0xEA),
                       0x00,
                       6,
                       static_cast<char>(249),
                       static_cast<char>(255),
                       static_cast<char>(pgn),
                       static_cast<char>(pgn >> 8),
                       static_cast<char>(pgn >> 16)};
    send(j1939, request, 9, 0, 0);
  }
  // The J1708 requests carry the requested PID in the last byte.
  for (unsigned pid : {194u, 233u, 234u, 237u, 243u, 247u}) {
    char request[4] = {8, static_cast<char>(172), 0, static_cast<char>(pid)};
    send(j1708, request, 4, 0, 0);
  }

  std::map<unsigned, int> pgnCounts;
  std::map<unsigned, int> midCounts;
  // Keys of both buses share one set; the mid prefix keeps a J1708 key from ever equalling a J1939
  // PGN/source key.
  std::set<std::string> shown;
  // A steady clock keeps wall-clock changes from stretching or cutting the run. With SECONDS 0 the
  // loop body never runs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::printf("reading for %d s...\n", seconds);
  while (std::chrono::steady_clock::now() < end) {
    unsigned char buf[2048];
    bool any = false;
    // The last argument 0 asks for a non-blocking read, so one loop polls both buses in turn.
    short n = read(j1939, reinterpret_cast<char*>(buf), sizeof buf, 0);
    // Shorter results are ignored like empty reads. The PGN is bytes 4 to 6, least significant
    // first, the source is byte 8, and data starts at byte 10.
    if (n >= 10) {
      any = true;
      const unsigned pgn = buf[4] | (buf[5] << 8) | (buf[6] << 16);
      const unsigned sa = buf[8];
      const unsigned char* d = buf + 10;
      const std::size_t len = static_cast<std::size_t>(n) - 10;
      ++pgnCounts[pgn];
      // Only the first message of each PGN from each source is printed, but every message is
      // counted.
      const std::string key = std::to_string(pgn) + "/" + std::to_string(sa);
      if (shown.insert(key).second) {
        if (pgn == 65260) std::printf("  VIN from %u: %s\n", sa, Printable(d, len).c_str());
        if (pgn == 65259) std::printf("  component id from %u: %s\n", sa, Printable(d, len).c_str());
        if (pgn == 64965) std::printf("  ECU id from %u: %s\n", sa, Printable(d, len).c_str());
        // The first payload byte is skipped; the rest is printed as text.
        if (pgn == 65242 && len > 0)
          std::printf("  software from %u: %s\n", sa, Printable(d + 1, len - 1).c_str());
        if (pgn == 65226) PrintDm("DM1", sa, d, len);
        if (pgn == 65227) PrintDm("DM2", sa, d, len);
        // PGNs 61444 and 65265 are not requested above and print only if they arrive. Example: 20
        // 1C at data offsets 3 and 4 give 7200 × 0.125 = 900.0 rpm.
        if (pgn == 61444 && len >= 5)
          std::printf("  engine speed from %u: %.1f rpm\n", sa, U16(d + 3) * 0.125);
        // Example: 00 50 at offsets 1 and 2 give 20480 / 256 = 80.00 km/h.
        if (pgn == 65265 && len >= 3)
          std::printf("  wheel speed from %u: %.2f km/h\n", sa, U16(d + 1) / 256.0);
        // Example: a 32-bit value of 20000 gives 1000.00 h.
        if (pgn == 65253 && len >= 4) std::printf("  engine hours from %u: %.2f h\n", sa, U32(d) * 0.05);
      }
    } else if (n < 0) {
      std::printf("  J1939 read error %d\n", n);
    }
    n = read(j1708, reinterpret_cast<char*>(buf), sizeof buf, 0);
    // The MID is byte 4, and parameters follow from byte 5.
    if (n >= 5) {
      any = true;
      const unsigned mid = buf[4];
      ++midCounts[mid];
      std::size_t i = 5;
      while (i < static_cast<std::size_t>(n)) {
        const unsigned pid = buf[i];
        if (pid >= 254) break;
        // PIDs below 128 carry one byte and 128 to 191 carry two; 192 to 253 carry a length byte
        // first, and 254 or more ends the parsing. Example: 190 10 0E takes two bytes, giving 3600
        // × 0.25 = 900.00 rpm.
        std::size_t size = pid < 128 ? 1 : pid < 192 ? 2 : 0;
        std::size_t at = i + 1;
        if (pid >= 192) size = buf[at++];
        // A parameter running past the message end stops the parsing of this message.
        if (at + size > static_cast<std::size_t>(n)) break;
        const std::string key = "mid" + std::to_string(mid) + "/" + std::to_string(pid);
        if (shown.insert(key).second) {
          if (pid == 194) PrintPid194(mid, buf + at, size);
          if (pid == 233 || pid == 234 || pid == 237)
            std::printf("  PID %u from MID %u: %s\n", pid, mid, Printable(buf + at, size).c_str());
          if (pid == 243 && size > 0)
            std::printf("  PID 243 from MID %u: %s\n", mid, Printable(buf + at + 1, size - 1).c_str());
          if (pid == 190) std::printf("  PID 190 from MID %u: %.2f rpm\n", mid, U16(buf + at) * 0.25);
          if (pid == 247) std::printf("  PID 247 from MID %u: %.2f h\n", mid, U32(buf + at) * 0.05);
        }
        i = at + size;
      }
    } else if (n < 0) {
      std::printf("  J1708 read error %d\n", n);
    }
    // Sleeps only when neither bus gave a message, so a busy bus is read without pause.
    if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::printf("J1939 messages by PGN:");
  for (const auto& [pgn, count] : pgnCounts) std::printf(" %u:%d", pgn, count);
  std::printf("\nJ1708 messages by MID:");
  for (const auto& [mid, count] : midCounts) std::printf(" %u:%d", mid, count);
  std::printf("\n");
  // Both disconnects run before the line prints; the language leaves their order open.
  std::printf("disconnect: J1939 %d, J1708 %d\n", disconnect(j1939), disconnect(j1708));
  dlclose(lib);
  // Status 1 means no message came from either bus during the whole run.
  return pgnCounts.empty() && midCounts.empty() ? 1 : 0;
}
