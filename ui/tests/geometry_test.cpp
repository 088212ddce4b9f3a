/*
 * Checks dialog-unit and twip conversions with worked numbers, and that ScriptedPrompts answers
 * from its queues and records each call.
 */
#include <gtest/gtest.h>

#include "ui/geometry.h"
#include "ui/prompts.h"

namespace {

TEST(Geometry, DialogUnitsScaleWithTheFont) {
  // An 8-point dialog font at 96 dpi: 6 x 13 base units.
  const auto g = ui::DialogGeometry::FromFont(6 * 52 + 10, 13);
  EXPECT_EQ(g.BaseUnitX(), 6);
  // 7 * 6 / 4 = 10.5 rounds to 11 and 7 * 13 / 8 = 11.375 to 11; 501 * 6 / 4 = 751.5 rounds to 752
  // and 340 * 13 / 8 = 552.5 to 553.
  EXPECT_EQ(g.ToPixels({7, 7, 501, 340}), (ui::Rect{11, 11, 752, 553}));
  EXPECT_EQ(ui::TwipsToPixels(1440, 96), 96);
  EXPECT_EQ(ui::TwipsToPixels(600, 96), 40);
}

TEST(ScriptedPrompts, AnswersFromTheScriptAndRecords) {
  ui::ScriptedPrompts prompts;
  prompts.QueueAnswer(ui::PromptResult::Cancel);
  prompts.QueueFile("/tmp/x.txt");
  EXPECT_EQ(prompts.ShowMessage("T", "Q?", ui::MessageButtons::OkCancel, ui::MessageIcon::Warning),
            ui::PromptResult::Cancel);
  ui::Prompts& base = prompts;
  // The only queued answer was already used, so this one is Ok.
  EXPECT_EQ(base.ShowMessage("T", "info"), ui::PromptResult::Ok);
  EXPECT_EQ(prompts.ChooseOpenFile({"Select", "*.txt", "", false, true}).value(), "/tmp/x.txt");
  // The only queued path was already used.
  EXPECT_FALSE(prompts.ChooseOpenFile({}).has_value());
  ASSERT_EQ(prompts.Messages().size(), 2u);
  EXPECT_EQ(prompts.Messages()[0].text, "Q?");
  EXPECT_EQ(prompts.FileChoices()[0].title, "Select");
}

}  // namespace
