#pragma once
// The update tag handed to the flash library with the firmware: "_UP30_ " and today's date as the
// short date text MM/DD/YY.
#include <functional>
#include <string>

namespace firmware {

struct CalendarDate {
  int year = 2000;  // full year
  int month = 1;    // 1..12
  int day = 1;      // 1..31
};

// Today in the local time zone.
CalendarDate Today();

// "_UP30_ MM/DD/YY".
std::string UpdateTag(const CalendarDate& date);

}  // namespace firmware
