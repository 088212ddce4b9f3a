#pragma once
// The two results of a test (connect, read), which also colour the status and data windows.
namespace linkcheck {

enum class TestOutcome { NotRun = -1, Passed = 0, Failed = 1 };

// Red, green and blue of a window's background for an outcome: white (not run), green (passed),
// red (failed). Text is always black.
struct Colour {
  int red;
  int green;
  int blue;
  friend bool operator==(const Colour&, const Colour&) = default;
};
Colour BackgroundFor(TestOutcome outcome);

}  // namespace linkcheck
