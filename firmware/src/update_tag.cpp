/*
 * Builds the dated tag handed to the library's download call, from the local calendar date.
 */
#include "firmware/update_tag.h"

#include <cstdio>
#include <ctime>

namespace firmware {

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string UpdateTag(const CalendarDate& date) {
  char text[32];
  // Month, day and year each as two zero-padded digits; the year keeps only its last two.
  std::snprintf(text, sizeof text, "_UP30_ %02d/%02d/%02d", date.month % 100, date.day % 100,
                date.year % 100);
  return text;
}

}  // namespace firmware
