/*
 * Checks the date and time routines against tables of known values and against day-by-day sweeps.
 * NextDay steps the civil calendar by its own leap rule, so the sweeps over 0000-03-01..9999-12-31
 * and 1970..2038 compare each conversion with a date that the routines under test did not produce.
 * ForEachRow runs each table row under a trace naming the row, and each sweep stops at its first
 * mismatch. Tests that depend on the clock check only ranges, or read the clock on both sides of
 * the call.
 */
#include "util/zDateTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

namespace {

// Builds a DateTime in field order, with the time defaulting to midnight.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime{static_cast<uint16_t>(y),  static_cast<uint16_t>(mo), static_cast<uint16_t>(d),
                  static_cast<uint16_t>(h),  static_cast<uint16_t>(mi), static_cast<uint16_t>(s)};
}

// Formats all six fields at fixed width, so comparing two Show results prints readable dates on
// failure.
std::string Show(const DateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", t.Year, t.Month, t.Day, t.Hour, t.Min, t.Sec);
  return buf;
}

int32_t Julian(int y, int m, int d) {
  int32_t jd;
  DateToJulian(y, m, d, jd);
  return jd;
}

// Reads a day number back through JulianToDate and shows it like a DateTime.
std::string DateOf(int32_t jd) {
  int16_t y;
  uint16_t m, d;
  JulianToDate(jd, y, m, d);
  return Show(At(y, m, d));
}

template <typename Row, size_t N, typename F>
void ForEachRow(const Row (&rows)[N], F check) {
  for (size_t i = 0; i < N; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    check(rows[i]);
  }
}

// The day after t, by the civil calendar's own rule.
DateTime NextDay(DateTime t) {
  // Applies the full Gregorian rule, independent of the code under test: 1900 and 2100 are not
  // leap years, while 1600 and 2000 are.
  const bool leap = (t.Year % 4 == 0 && t.Year % 100 != 0) || t.Year % 400 == 0;
  // DaysPerMonth supplies every month except February.
  const int len = t.Month == 2 ? (leap ? 29 : 28) : DaysPerMonth[t.Month];
  if (++t.Day > len) {
    t.Day = 1;
    if (++t.Month > 12) {
      t.Month = 1;
      ++t.Year;
    }
  }
  return t;
}

// ---- Julian day numbers ----

struct JulianCase {
  int y, m, d;
  int32_t jd;
};

// The rows cover century years on both sides of the leap rule, the packed range ends 1980 and
// 2107, the int32_t Unix limit 2038-01-19, and the range ends 0000-03-01 and 9999-12-31.
const JulianCase kJulian[] = {
    {1970, 1, 1, 2440588},  {2000, 1, 1, 2451545},  {2000, 2, 29, 2451604}, {2000, 3, 1, 2451605},
    {1999, 12, 31, 2451544}, {1980, 1, 1, 2444240},  {2107, 12, 31, 2490990}, {1900, 2, 28, 2415079},
    {1900, 3, 1, 2415080},  {2100, 2, 28, 2488128}, {2100, 3, 1, 2488129},  {1600, 2, 29, 2305507},
    {2024, 2, 29, 2460370}, {2038, 1, 19, 2465443}, {0, 3, 1, 1721120},     {9999, 12, 31, 5373484},
};

TEST(DateTime, JulianDayNumbersBothWays) {
  ForEachRow(kJulian, [](const JulianCase& c) {
    EXPECT_EQ(Julian(c.y, c.m, c.d), c.jd);
    EXPECT_EQ(DateOf(c.jd), Show(At(c.y, c.m, c.d)));
  });
  // Across a leap day the day numbers step by exactly one.
  EXPECT_EQ(Julian(2000, 3, 1) - Julian(2000, 2, 29), 1);
}

// Every day from 0000-03-01 to the end of 9999, against the calendar rule.
TEST(DateTime, JulianSweepFollowsTheCalendar) {
  DateTime t = At(0, 3, 1);
  // jd and t advance together, so 3652365 days (5373484 - 1721120 + 1) are compared in both
  // directions.
  for (int32_t jd = 1721120; jd <= 5373484; ++jd, t = NextDay(t)) {
    int16_t y;
    uint16_t m, d;
    JulianToDate(jd, y, m, d);
    if (Julian(t.Year, t.Month, t.Day) != jd || y != t.Year || m != t.Month || d != t.Day) {
      // Reports only the first mismatch and then stops, so a broken rule gives one failure rather
      // than millions.
      ADD_FAILURE() << "day " << jd << " " << Show(t) << " reads back as " << DateOf(jd);
      return;
    }
  }
}

// The Unix, packed and text routines agree day by day over 1970..2038.
TEST(DateTime, ConversionsAgreeEveryDayOfTheUnixRange) {
  DateTime t = At(1970, 1, 1);
  // The sweep ends at 2465442, 2038-01-18, because noon on 2038-01-19 lies past the largest
  // int32_t second.
  for (int32_t jd = 2440588; jd <= 2465442; ++jd, t = NextDay(t)) {
    // The time is 12:00:10 on day jd; ten seconds is even, so packing keeps it unchanged.
    const int32_t noon = (jd - 2440588) * 86400 + 43210;
    DateTime back;
    UnixToDateTime(noon, back);
    int32_t secs;
    DateTime at = t;
    at.Hour = 12;
    at.Sec = 10;
    DateTimeToUnix(at, secs);
    // The packed checks start at 1980, the format's first year.
    const bool packable = t.Year >= 1980;
    const int32_t packed = PackDateTime(at);
    // JD % 7 is 0 on a Monday, and adding 2 moves it to WeekdayOf's Saturday-based count: 2451545,
    // a Saturday, gives (5 + 2) % 7 = 0.
    const bool ok = Show(back) == Show(at) && secs == noon && UnixSeconds(at) == noon &&
                    (!packable || (Show(UnpackDateTime(packed)) == Show(at) && PackedToUnix(packed) == noon &&
                                   PackedDateText(packed, 3) == JulianDateText(jd, 3) &&
                                   WeekdayOf(packed) == (jd % 7 + 2) % 7));
    if (!ok) {
      ADD_FAILURE() << Show(at) << ": unix " << noon << " reads back as " << Show(back) << ", gives " << secs
                    << " and " << UnixSeconds(at);
      return;
    }
  }
  // After every conversion, including all leap years of the range, the shared February length is
  // still 28.
  EXPECT_EQ(DaysPerMonth[2], 28);
}

// ---- Packed date and time ----

struct PackedCase {
  DateTime t;
  int32_t packed;
  DateTime back;
};

// Row 2 loses its odd second. The 2107 value exceeds INT32_MAX, so it is written unsigned. The
// 2044 row sets bit 31 and packs as a negative number. The 2108 row packs to 1980, because 128
// wraps in the seven-bit year.
const PackedCase kPacked[] = {
    {At(2024, 3, 15, 13, 45, 30), 1483697583, At(2024, 3, 15, 13, 45, 30)},
    {At(2024, 3, 15, 13, 45, 31), 1483697583, At(2024, 3, 15, 13, 45, 30)},
    {At(1980, 1, 1), 2162688, At(1980, 1, 1)},
    {At(2107, 12, 31, 23, 59, 59), static_cast<int32_t>(4288659325u), At(2107, 12, 31, 23, 59, 58)},
    {At(2044, 7, 4, 6, 30), -2132528192, At(2044, 7, 4, 6, 30)},  // year bit 31 set
    {At(2108, 1, 1), 2162688, At(1980, 1, 1)},                      // seven bits of the year
};

TEST(DateTime, PackingKeepsFieldsAndHalvesSeconds) {
  ForEachRow(kPacked, [](const PackedCase& c) {
    EXPECT_EQ(PackDateTime(c.t), c.packed);
    EXPECT_EQ(Show(UnpackDateTime(c.packed)), Show(c.back));
  });
  // The first row in hex shows the date half 0x586F and the time half 0x6DAF.
  EXPECT_EQ(PackDateTime(At(2024, 3, 15, 13, 45, 30)), 0x586F6DAF);
}

TEST(DateTime, WeekdayCountsFromSaturday) {
  EXPECT_EQ(WeekdayOf(PackDateTime(At(2024, 1, 1))), 2);   // Monday
  EXPECT_EQ(WeekdayOf(PackDateTime(At(2024, 3, 15))), 6);  // Friday
  EXPECT_EQ(WeekdayOf(PackDateTime(At(1999, 3, 1))), 2);   // Monday
  EXPECT_EQ(WeekdayOf(PackDateTime(At(2000, 2, 26))), 0);  // Saturday
  // The last packable day is checked against the same day-number rule the sweep uses.
  EXPECT_EQ(WeekdayOf(PackDateTime(At(2107, 12, 31))), (2490990 % 7 + 2) % 7);
}

// ---- Unix seconds ----

struct UnixCase {
  int32_t secs;
  DateTime t;
};

// The rows cover leap days in 1972, 2000 and 2024, the last second before 2000, the int32_t limits
// in both directions, and -1, which takes the negative branch.
const UnixCase kUnix[] = {
    {0, At(1970, 1, 1)},
    {94651200, At(1972, 12, 31, 12)},
    {68255999, At(1972, 2, 29, 23, 59, 59)},
    {951782400, At(2000, 2, 29)},
    {951868800, At(2000, 3, 1)},
    {946684799, At(1999, 12, 31, 23, 59, 59)},
    {315532800, At(1980, 1, 1)},
    {1709208000, At(2024, 2, 29, 12)},
    {2147483647, At(2038, 1, 19, 3, 14, 7)},
    {-1, At(1969, 12, 31, 23, 59, 59)},
    {-2147483647 - 1, At(1901, 12, 13, 20, 45, 52)},
};

TEST(DateTime, UnixSecondsBothWays) {
  ForEachRow(kUnix, [](const UnixCase& c) {
    DateTime t;
    UnixToDateTime(c.secs, t);
    EXPECT_EQ(Show(t), Show(c.t));
    // Each direction is followed by a check that the shared table is still unchanged.
    EXPECT_EQ(DaysPerMonth[2], 28);
    // Preset to a value no row expects, so an output left unset would fail.
    int32_t secs = 12345;
    DateTimeToUnix(c.t, secs);
    EXPECT_EQ(secs, c.secs);
    EXPECT_EQ(DaysPerMonth[2], 28);
    EXPECT_EQ(UnixSeconds(c.t), c.secs);
  });
  EXPECT_EQ(PackedToUnix(PackDateTime(At(2000, 3, 1))), 951868800);
}

TEST(DateTime, MonthsPastDecemberStayInTheTable) {
  int32_t secs;
  // Month 200 counts at most the twelve months of 1970 and month 0 counts none, so both give
  // exactly one year.
  DateTimeToUnix(At(1970, 200, 1), secs);
  EXPECT_EQ(secs, 365 * 86400);  // the twelve months of 1970, no more
  DateTimeToUnix(At(1971, 0, 1), secs);
  EXPECT_EQ(secs, 365 * 86400);
}

// ---- Timer ----

struct TimerCase {
  int32_t stamp, now;
  bool done;
};

// Stamps are hundredths within the hour: 359000 is 59:50, and adding 20 seconds reaches 361000,
// past the hour's 360000.
const TimerCase kTimer[] = {
    {359000 + 2000, 359500, false},  // set at 59:50 for 20 s, polled at 59:55
    {359000 + 2000, 500, false},     // 00:05 of the next hour
    {359000 + 2000, 1000, true},     // 00:10
    {359000 + 2000, 1500, true},
    {100000, 99999, false},
    {100000, 100000, true},
    {100 + 70000, 100, true},        // more than 65536 ahead reads as done at once
    {359000, 300000, false},         // 49 minutes on, the hour is not noticed
};

TEST(DateTime, TimerAcrossTheHour) {
  ForEachRow(kTimer, [](const TimerCase& c) { EXPECT_EQ(TimerDoneAt(c.stamp, c.now), c.done); });
}

TEST(DateTime, TimerOnTheClock) {
  const int32_t now = TimerNow();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 360000);
  // A zero delay is due at the next reading. 60000 lies inside the 65536 window, so no turn of the
  // hour is assumed.
  EXPECT_TRUE(TimerDone(TimerSet(0)));
  EXPECT_FALSE(TimerDone(TimerSet(60000)));  // ten minutes away
}

// ---- The local clock, for plausibility ----

TEST(DateTime, ClockReadingsArePlausible) {
  DateTime t;
  NowDateTime(t);
  // Only plausibility is checked; the year must also fall in the packed range for NowPacked to
  // read back.
  EXPECT_GE(t.Year, 2024);
  EXPECT_LE(t.Year, 2107);
  EXPECT_GE(t.Month, 1);
  EXPECT_LE(t.Month, 12);
  EXPECT_GE(t.Day, 1);
  EXPECT_LE(t.Day, 31);
  EXPECT_LE(t.Hour, 23);
  EXPECT_LE(t.Min, 59);
  // 60 allows for a leap second.
  EXPECT_LE(t.Sec, 60);
  const int32_t today = TodayJulian();
  // This is the UTC day from time(); the local day is allowed to differ by one either way through
  // the time zone.
  const int32_t utcDay = static_cast<int32_t>(time(nullptr) / 86400) + 2440588;
  EXPECT_LE(today - utcDay, 1);
  EXPECT_GE(today - utcDay, -1);
  const DateTime p = UnpackDateTime(NowPacked());
  // NowPacked and NowDateTime read the clock separately and packing halves the seconds, so
  // readings up to a minute apart are accepted.
  EXPECT_LE(std::abs(UnixSeconds(p) - UnixSeconds(t)), 60) << Show(p) << " vs " << Show(t);
  const int32_t secs = SecondsToday(), mins = MinutesToday();
  EXPECT_GE(secs, 0);
  EXPECT_LT(secs, 86400);
  EXPECT_GE(mins, 0);
  EXPECT_LT(mins, 1440);
}

// ---- Texts ----

struct CountCase {
  int32_t n;
  std::string hhmm, hms;
};

// Each count must give the same text from both HH:MM routines, plus the full H:M:S text.
const CountCase kCounts[] = {
    {3725, "01:02", "01:02:05"}, {0, "00:00", "00:00:00"},   {86399, "23:59", "23:59:59"},
    {59, "00:00", "00:00:59"},   {360000, "10:00", "10:00:00"},  // 100 hours keep two digits
};

TEST(DateTimeText, ClockTextsOfCounts) {
  ForEachRow(kCounts, [](const CountCase& c) {
    EXPECT_EQ(SecsToHHMM(c.n).Str(), c.hhmm);
    EXPECT_EQ(SecsToHM(c.n).Str(), c.hhmm);
    EXPECT_EQ(SecsToHMS(c.n).Str(), c.hms);
  });
  EXPECT_EQ(MinsToHM(1439).Str(), "23:59");
  EXPECT_EQ(MinsToHM(0).Str(), "00:00");
  EXPECT_EQ(MinsToHM(65).Str(), "01:05");
}

struct DateTextCase {
  int32_t jd;
  DateTime t;
  std::string style1, style2, style3;
};

// The 2107 row shows only the last two digits of the year, "07", and the 2019 row sits just below
// the Julian pivot of 20.
const DateTextCase kDateTexts[] = {
    {2460375, At(2024, 3, 5), "03/05/24", "05/03/24", "24/03/05"},
    {2451545, At(2000, 1, 1), "01/01/00", "01/01/00", "00/01/01"},
    {2444240, At(1980, 1, 1), "01/01/80", "01/01/80", "80/01/01"},
    {2490990, At(2107, 12, 31), "12/31/07", "31/12/07", "07/12/31"},
    {2458849, At(2019, 12, 31), "12/31/19", "31/12/19", "19/12/31"},
};

TEST(DateTimeText, DateTextsInEachStyle) {
  ForEachRow(kDateTexts, [](const DateTextCase& c) {
    const int32_t packed = PackDateTime(c.t);
    // Styles 0 and 4 lie outside 1-3 and must give an empty text from both routines.
    const std::string want[] = {"", c.style1, c.style2, c.style3, ""};
    for (uint8_t style = 0; style <= 4; ++style) {
      EXPECT_EQ(PackedDateText(packed, style).Str(), want[style]) << "style " << int{style};
      EXPECT_EQ(JulianDateText(c.jd, style).Str(), want[style]) << "style " << int{style};
    }
  });
}

struct ParseCase {
  std::string text;
  DateTime julianDate, packedDate;
};

// Each text is read with two pivots, 20 for the day number and 80 for the packed date, so
// "01/01/20" is 1920 for one and 2020 for the other.
const ParseCase kParse[] = {
    {"01/01/00", At(2000, 1, 1), At(2000, 1, 1)},
    {"01/01/19", At(2019, 1, 1), At(2019, 1, 1)},
    {"01/01/20", At(1920, 1, 1), At(2020, 1, 1)},
    {"12/31/79", At(1979, 12, 31), At(2079, 12, 31)},
    {"01/01/80", At(1980, 1, 1), At(1980, 1, 1)},
    {"02/29/96", At(1996, 2, 29), At(1996, 2, 29)},
    {"03-05-24", At(1924, 3, 5), At(2024, 3, 5)},  // separators are not looked at
    {" 3/ 5/24", At(1924, 3, 5), At(2024, 3, 5)},
};

TEST(DateTimeText, DateTextsReadBack) {
  ForEachRow(kParse, [](const ParseCase& c) {
    EXPECT_EQ(DateOf(DateTextToJulian(c.text)), Show(c.julianDate));
    EXPECT_EQ(Show(UnpackDateTime(DateTextToPacked(c.text))), Show(c.packedDate));
  });
  EXPECT_EQ(DateTextToJulian("01/01/00"), 2451545);
  // Every style-1 text of the dates above reads back to its own date.
  ForEachRow(kDateTexts, [](const DateTextCase& c) {
    // Only years the pivot maps back to their own century are checked: 1980-2079 for packed dates,
    // 1920-2019 for day numbers.
    if (c.t.Year < 2080) {
      EXPECT_EQ(Show(UnpackDateTime(DateTextToPacked(c.style1))), Show(c.t));
    }
    if (c.t.Year >= 1920 && c.t.Year < 2020) {
      EXPECT_EQ(DateTextToJulian(c.style1), c.jd);
    }
  });
}

TEST(DateTimeText, ValidDateTextLooksAtMonthAndDayOnly) {
  // February 31 and an unreadable year both pass, since only columns 1-2 and 4-5 are read; the
  // empty text reads its month as 0.
  const std::pair<const char*, bool> cases[] = {
      {"13/01/99", false}, {"00/10/99", false}, {"02/31/99", true}, {"12/31/99", true},
      {"01/32/99", false}, {"01/00/99", false}, {"01/01/xx", true}, {"", false},
      {"-1/01/99", false}, {" 1/ 1/99", true},
  };
  ForEachRow(cases, [](const std::pair<const char*, bool>& c) { EXPECT_EQ(ValidDateText(c.first), c.second); });
}

struct TimeTextCase {
  int h, m, s;
  std::string clock24, clock12, withSecs;
};

// The seconds column shows values after halving: 1 reads as 00, 9 as 08 and 59 as 58.
const TimeTextCase kTimes[] = {
    {0, 5, 0, "00:05", "12:05a", "00:05:00"},    {11, 59, 58, "11:59", "11:59a", "11:59:58"},
    {12, 30, 1, "12:30", "12:30p", "12:30:00"},  {13, 7, 9, "13:07", "01:07p", "13:07:08"},
    {23, 59, 59, "23:59", "11:59p", "23:59:58"},
};

TEST(DateTimeText, TimeTextsInEachStyle) {
  ForEachRow(kTimes, [](const TimeTextCase& c) {
    const int32_t packed = PackDateTime(At(2024, 3, 5, c.h, c.m, c.s));
    EXPECT_EQ(PackedTimeText(packed, false).Str(), c.clock24);
    EXPECT_EQ(PackedTimeText(packed, true).Str(), c.clock12);
    EXPECT_EQ(PackedTimeStyled(packed, 0).Str(), c.clock24);
    EXPECT_EQ(PackedTimeStyled(packed, 1).Str(), c.clock12);
    EXPECT_EQ(PackedTimeStyled(packed, 2).Str(), c.withSecs);
    EXPECT_EQ(PackedTimeStyled(packed, 3).Str(), "");
  });
}

TEST(DateTimeText, MasksFillEveryField) {
  const DateTime t = At(2024, 3, 5, 14, 7, 9);
  // Field names match in any case, as "dd.mm.yy" shows, and every other character of the mask
  // passes through.
  const std::pair<const char*, const char*> cases[] = {
      {"YYYY-MM-DD HH:II:SS (NNN)", "2024-03-05 14:07:09 (Mar)"},
      {"dd.mm.yy", "05.03.24"},
      {"nnn yyyy, yy", "Mar 2024, 24"},
      {"no fields", "no fields"},
      {"Address", "A05re09"},  // fields inside words too
      {"", ""},
  };
  ForEachRow(cases, [&](const std::pair<const char*, const char*>& c) {
    EXPECT_EQ(FormatDateMask(t, c.first).Str(), c.second);
  });
  EXPECT_EQ(FormatDateMask(At(2024, 12, 1), "NNN").Str(), "Dec");
  EXPECT_EQ(FormatDateMask(At(2024, 13, 1), "NNN MM").Str(), "??? 13");
  EXPECT_EQ(FormatDateMask(At(2024, 0, 1), "NNN").Str(), "???");
}

TEST(DateTimeText, DurationsShowAllFourParts) {
  EXPECT_EQ(DurationText(90061).Str(), "1d 1h 1m 1s");
  EXPECT_EQ(DurationText(59).Str(), "0d 0h 0m 59s");
  EXPECT_EQ(DurationText(0).Str(), "0d 0h 0m 0s");
  EXPECT_EQ(DurationText(400 * 86400 + 3599).Str(), "400d 0h 59m 59s");
}

TEST(DateTimeText, UnixTexts) {
  // The rows are the 2000 leap day, the epoch, the int32_t limit and a noon in 1972; the long text
  // shows hour and minute only.
  const std::tuple<int32_t, const char*, const char*> cases[] = {
      {951782400, "00:00 29-02-2000", "29-02-2000"},
      {0, "00:00 01-01-1970", "01-01-1970"},
      {2147483647, "03:14 19-01-2038", "19-01-2038"},
      {94651200, "12:00 31-12-1972", "31-12-1972"},
  };
  ForEachRow(cases, [](const std::tuple<int32_t, const char*, const char*>& c) {
    EXPECT_EQ(UnixToText(std::get<0>(c)).Str(), std::get<1>(c));
    EXPECT_EQ(UnixToDateText(std::get<0>(c)).Str(), std::get<2>(c));
  });
}

TEST(DateTimeText, ZeroPaddingAndNumbers) {
  EXPECT_EQ(ZeroPad2(5).Str(), "05");
  EXPECT_EQ(ZeroPad2(0).Str(), "00");
  EXPECT_EQ(ZeroPad2(42).Str(), "42");
  EXPECT_EQ(ZeroPad2(123).Str(), "12");
  EXPECT_EQ(ZeroPadWidth(5, 2).Str(), "05");
  EXPECT_EQ(ZeroPadWidth(5, 4).Str(), "0  5");  // only the first column
  EXPECT_EQ(ZeroPadWidth(123, 2).Str(), "123");  // the width does not cut the number
  EXPECT_EQ(ZeroPadWidth(12345, 4).Str(), "12345");
  EXPECT_EQ(ZeroPadWidth(-2147483647 - 1, 4).Str(), "-214748364");  // only the ten-character limit
  EXPECT_EQ(ZeroPadWidth(5, 20).Str(), "0         ");  // ten characters kept
  EXPECT_EQ(ZeroPadWidth(2024, 4).Str(), "2024");
  // NumValue reads "$" as a hex prefix and skips leading spaces, and it gives 0 for trailing
  // letters or an empty text.
  EXPECT_EQ(NumValue("$1F"), 31);
  EXPECT_EQ(NumValue("  -12"), -12);
  EXPECT_EQ(NumValue("12a"), 0);
  EXPECT_EQ(NumValue(""), 0);
}

TEST(DateTimeText, DaysAgo) {
  // Read today on both sides, so a midnight in between cannot fail the test.
  auto within = [](int32_t got, int32_t before, int32_t after) { return got == before || got == after; };
  int32_t t0 = TodayJulian();
  int32_t got = DaysAgo(t0 - 5, 1);
  EXPECT_TRUE(within(got, 5, TodayJulian() - t0 + 5));

  // Packed dates count from their own year, past the two-digit pivots too.
  for (const DateTime& t : {At(2021, 6, 1), At(1985, 2, 28), At(2107, 12, 31)}) {
    SCOPED_TRACE(Show(t));
    // The expected count comes from DateToJulian on the full year, independent of DaysAgo.
    const int32_t jd = Julian(t.Year, t.Month, t.Day);
    t0 = TodayJulian();
    got = DaysAgo(PackDateTime(t), 2);
    EXPECT_TRUE(within(got, t0 - jd, TodayJulian() - jd));
  }
  // Kind 3 is not a known kind, so it gives 0 whatever the value.
  EXPECT_EQ(DaysAgo(12345, 3), 0);
}

TEST(DateTimeText, Tables) {
  EXPECT_EQ(MonthNames[1].Str(), "Jan");
  EXPECT_EQ(MonthNames[12].Str(), "Dec");
  EXPECT_EQ(DayNames[0].Str(), "Sun");
  EXPECT_EQ(DayNames[6].Str(), "Sat");
  int days = 0;
  for (int m = 1; m <= 12; ++m) days += DaysPerMonth[m];
  // The table holds a common year, with February at 28.
  EXPECT_EQ(days, 365);
}

}  // namespace
