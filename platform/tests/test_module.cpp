// A library for the loader tests: one exported function.
#if defined(_WIN32)
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

EXPORT int PlatformTest_Answer() {
  return 42;
}
