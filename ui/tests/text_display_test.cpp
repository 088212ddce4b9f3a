/*
 * Checks that AppendLine converts line feeds, ends each message once, cuts long messages and
 * starts over past the reset limit, and that messages from several threads stay whole and in order
 * per thread. It also checks that AppendWindowLine adds a line end without converting, and that
 * ChangeSince hands a reader only the appended tail until the text is replaced or reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ui/text_display.h"

namespace {

using ui::TextDisplayModel;

// One AppendLine case: the text set first, the message appended, and the whole text expected.
struct AppendCase {
  const char* name;
  std::string before;
  std::string message;
  std::string after;
};
// Gives gtest the case's name when it prints a failing parameter.
void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.name;
}

class AppendLineRules : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendLineRules, EndsEachMessageOnceAndConvertsLineFeeds) {
  const AppendCase& c = GetParam();
  // With a reset limit of 50000, longer text is dropped before the next message.
  TextDisplayModel display(50000);
  display.SetText(c.before);
  display.AppendLine(c.message);
  EXPECT_EQ(display.Text(), c.after);
}

// A trailing line feed gets no second line end, an empty message adds a bare line end, and 50001
// characters exceed the limit while 50000 do not. The last argument names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(Cases, AppendLineRules,
                         ::testing::Values(AppendCase{"plain", "", "abc", "abc\r\n"},
                                           AppendCase{"trailing_lf", "", "abc\n", "abc\r\n"},
                                           AppendCase{"inner_lf", "", "a\nb", "a\r\nb\r\n"},
                                           AppendCase{"empty_message", "x\r\n", "", "x\r\n\r\n"},
                                           AppendCase{"exactly_50000_kept", std::string(50000, 'x'), "m",
                                                      std::string(50000, 'x') + "m\r\n"},
                                           AppendCase{"over_50000_starts_over", std::string(50001, 'x'), "m",
                                                      "m\r\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Only the 2000 characters the work text holds are kept, then the line end.
TEST(AppendLine, LongMessageIsCutAtTheWorkTextLimit) {
  TextDisplayModel display(50000);
  display.AppendLine(std::string(3000, 'y'));
  EXPECT_EQ(display.Text(), std::string(2000, 'y') + "\r\n");
}

TEST(AppendLine, WholeMessagesFromThreeThreadsInCallOrderPerThread) {
  // A limit of 0 turns the reset off, so all 6000 messages stay.
  TextDisplayModel display(0);
  constexpr int kPerThread = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // Each message has an inner line feed, so a message split by another thread would show up as a
    // stray line.
    threads.emplace_back([&display, t] {
      for (int i = 0; i < kPerThread; ++i)
        display.AppendLine("T" + std::to_string(t) + " line\n" + std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();

  const std::string text = display.Text();
  int next[3] = {0, 0, 0};
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Each message is two lines: "T<t> line" and "<i>".
    const std::size_t a = text.find("\r\n", pos);
    const std::size_t b = text.find("\r\n", a + 2);
    ASSERT_NE(b, std::string::npos);
    const std::string head = text.substr(pos, a - pos);
    const std::string number = text.substr(a + 2, b - a - 2);
    ASSERT_EQ(head.size(), 7u) << head;
    // The digit after "T" names the thread, and next[t] is the number expected from it next.
    const int t = head[1] - '0';
    ASSERT_EQ(head, "T" + std::to_string(t) + " line");
    EXPECT_EQ(std::stoi(number), next[t]++);
    pos = b + 2;
  }
  // Every message was found exactly once.
  EXPECT_EQ(next[0] + next[1] + next[2], 3 * kPerThread);
}

TEST(AppendWindowLine, AddsLineEndWithoutLimit) {
  TextDisplayModel display;
  display.AppendWindowLine("a\n");
  display.AppendWindowLine("b");
  // The line feed of "a\n" is kept as is, followed by "\r\n".
  EXPECT_EQ(display.Text(), "a\n\r\nb\r\n");
  const auto v = display.Version();
  display.Clear();
  EXPECT_GT(display.Version(), v);
  EXPECT_EQ(display.Size(), 0u);
}

// A reader that keeps up gets only what was added; anything else hands it the whole text.
TEST(ChangeSince, AppendedTailOrWholeTextAfterAReplaceOrAReset) {
  // With a reset limit of 10, "abc\r\n" and "defgh\r\n" make 12 characters, so the next AppendLine
  // starts over.
  TextDisplayModel display(10);
  auto change = display.ChangeSince(0, 0);
  EXPECT_TRUE(change.replaced);
  display.AppendLine("abc");
  change = display.ChangeSince(change.generation, change.size);
  EXPECT_FALSE(change.replaced);
  EXPECT_EQ(change.text, "abc\r\n");
  display.AppendLine("defgh");
  change = display.ChangeSince(change.generation, change.size);
  EXPECT_FALSE(change.replaced);
  EXPECT_EQ(change.text, "defgh\r\n");
  display.AppendLine("x");  // past the reset limit: the display starts over
  const auto afterReset = display.ChangeSince(change.generation, change.size);
  EXPECT_TRUE(afterReset.replaced);
  EXPECT_EQ(afterReset.text, "x\r\n");
  // SetText bumps the generation, so the reader gets the whole new text.
  display.SetText("new");
  change = display.ChangeSince(afterReset.generation, afterReset.size);
  EXPECT_TRUE(change.replaced);
  EXPECT_EQ(change.text, "new");
  // A reader already up to date gets empty text and no replacement.
  change = display.ChangeSince(change.generation, change.size);
  EXPECT_FALSE(change.replaced);
  EXPECT_EQ(change.text, "");
}

}  // namespace
