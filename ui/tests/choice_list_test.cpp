/*
 * Checks case-blind prefix search with wrap-around, and that sorted insertion keeps the selected
 * string selected.
 */
#include <gtest/gtest.h>

#include "ui/choice_list.h"

namespace {

TEST(ChoiceList, PrefixSearchWithoutRegardToCase) {
  ui::ChoiceListModel list;
  list.AddString("1, RLX 6 USB, USB");
  list.AddString("150, RLX 6 Plus, Auto");
  list.AddString("2, Other, COM1");
  EXPECT_EQ(list.FindPrefix(-1, "150"), 1);
  // "rlx" appears in every entry but starts none of them.
  EXPECT_EQ(list.FindPrefix(-1, "rlx"), -1);
  EXPECT_EQ(list.SelectPrefix(-1, "2"), 2);
  EXPECT_EQ(list.SelectedText(), "2, Other, COM1");
  EXPECT_EQ(list.SelectPrefix(-1, "9"), -1);
  // The failed SelectPrefix kept the earlier selection.
  EXPECT_EQ(list.Selected(), 2);
  // The search starts after `start` and goes on from the top.
  EXPECT_EQ(list.FindPrefix(1, "1"), 0);

  ui::ChoiceListModel names;
  names.AddString("RI121032 - RLX 6 Plus");
  EXPECT_EQ(names.FindPrefix(-1, "ri1210"), 0);
}

TEST(ChoiceList, SortedInsertionKeepsSelection) {
  ui::ChoiceListModel list(true);
  list.AddString("J1939");
  list.SetSelected(0);
  // "j1708" sorts before "J1939" without regard to case, which moves the selection to 1.
  EXPECT_EQ(list.AddString("j1708"), 0);
  EXPECT_EQ(list.AddString("ISO15765"), 0);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"ISO15765", "j1708", "J1939"}));
  EXPECT_EQ(list.SelectedText(), "J1939");
  list.ResetContent();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Selected(), -1);
  // Index 3 is out of range for an empty list, so nothing is selected.
  list.SetSelected(3);
  EXPECT_EQ(list.Selected(), -1);
}

}  // namespace
