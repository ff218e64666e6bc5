// Date and time conversions: calendar dates, Julian day numbers, the packed
// file date and time (seconds / 2 in bits 0-4, minutes 5-10, hours 11-15,
// day 16-20, month 21-24, year - 1980 in 25-31), Unix seconds with no time
// zone applied, the local clock, a timer within the hour, and their texts.
// Nothing here reports errors; the ranges are the caller's to respect:
// Unix seconds 0..2147483647, packed years 1980..2107, Julian day numbers
// from 1721120 (0000-03-01) on.
#pragma once

#include <cstdint>

#include "util/ShortString.h"

struct DateTime {
  uint16_t Year;
  uint16_t Month;  // from 1
  uint16_t Day;    // from 1
  uint16_t Hour;
  uint16_t Min;
  uint16_t Sec;
};

extern const ShortString MonthNames[13];  // [1..12] "Jan".."Dec"
extern const ShortString DayNames[7];     // [0..6] "Sun".."Sat"
extern const uint8_t DaysPerMonth[13];    // [1..12], February 28

// Julian day numbers (1970-01-01 is 2440588).
void DateToJulian(int32_t Year, int32_t Month, int32_t Day, int32_t& JD);
void JulianToDate(int32_t JD, int16_t& Year, uint16_t& Month, uint16_t& Day);

// The local clock.
int32_t NowPacked();
int32_t TodayJulian();
void NowDateTime(DateTime& DT);  // hundredths dropped
int32_t SecondsToday();
int32_t MinutesToday();

DateTime UnpackDateTime(int32_t Packed);
// The packed value of DT; only the low seven bits of Year - 1980 survive.
int32_t PackDateTime(const DateTime& DT);
// 0 Saturday, 1 Sunday ... 6 Friday.
uint8_t WeekdayOf(int32_t Packed);

// Timer in hundredths of a second within the hour: a stamp set with a delay
// of at most 65536 hundredths is done once its time has come, across one
// turn of the hour.
int32_t TimerSet(int32_t Delay);
bool TimerDone(int32_t Stamp);
// The clock reading the timer works on (0..359999), and the rule applied to
// it, apart so that the turn of the hour can be checked.
int32_t TimerNow();
bool TimerDoneAt(int32_t Stamp, int32_t Now);

// Unix seconds. Before 1970 (negative seconds) both directions go through
// the Julian day number.
void UnixToDateTime(int32_t Secs, DateTime& DT);
void DateTimeToUnix(const DateTime& DT, int32_t& Secs);
int32_t UnixSeconds(const DateTime& DT);  // through the Julian day number
int32_t PackedToUnix(int32_t Packed);

// ---- Texts ----
// Date styles: 1 MM/DD/YY, 2 DD/MM/YY, 3 YY/MM/DD (another style gives an
// empty text). Time styles: 0 HH:MM, 1 the 12-hour clock, 2 HH:MM:SS.

ShortString SecsToHHMM(int32_t Secs);
ShortString SecsToHM(int32_t Secs);
ShortString SecsToHMS(int32_t Secs);
ShortString MinsToHM(int32_t Mins);

ShortString PackedDateText(int32_t Packed, uint8_t Style);
ShortString JulianDateText(int32_t JD, uint8_t Style);
// Month, day and two-digit year in columns 1-2, 4-5 and 7-8. Years below 20
// are 20xx for the Julian day, below 80 for the packed date.
int32_t DateTextToJulian(const ShortString& S);
int32_t DateTextToPacked(const ShortString& S);  // at 00:00:00
bool ValidDateText(const ShortString& S);        // month 1-12, day 1-31 only

ShortString PackedTimeText(int32_t Packed, bool TwelveHour);
ShortString PackedTimeStyled(int32_t Packed, uint8_t Style);  // empty above style 2

// Fields, matched ignoring case and replaced in this order: YYYY, YY, MM, DD,
// HH, II (minutes), SS, NNN (month name; "???" for a month outside 1-12).
ShortString FormatDateMask(const DateTime& DT, const ShortString& Mask);
ShortString DurationText(int32_t Secs);    // "1d 1h 1m 1s"
ShortString UnixToText(int32_t Secs);      // "HH:MM DD-MM-YYYY"
ShortString UnixToDateText(int32_t Secs);  // "DD-MM-YYYY"

// N right-aligned in 2 (or Width) columns with spaces; a space in the first
// column becomes "0". ZeroPad2 keeps 2 characters, ZeroPadWidth 10: a wider
// number is not cut to Width.
ShortString ZeroPad2(int32_t N);
ShortString ZeroPadWidth(int32_t N, int32_t Width);
int32_t NumValue(const ShortString& S);
// Days from a date to today: Kind 1 a Julian day number, Kind 2 a packed
// date. Another kind gives 0.
int32_t DaysAgo(int32_t Value, uint8_t Kind);
