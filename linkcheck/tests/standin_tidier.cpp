// Stands in for the repair tool in tests: writes its arguments and RP1210_DIR to the file named by
// $LCT_STANDIN_RECORD, so a test sees that it was started and how.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* record = std::getenv("LCT_STANDIN_RECORD");
  if (record == nullptr) return 1;
  std::FILE* f = std::fopen(record, "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "started");
  for (int i = 1; i < argc; ++i) std::fprintf(f, " %s", argv[i]);
  std::fprintf(f, "\n");
  std::fclose(f);
  return 0;
}
