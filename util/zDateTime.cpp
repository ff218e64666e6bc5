/*
 * Converts between calendar dates, Julian day numbers, packed 32-bit date-times, Unix seconds and
 * fixed-column texts, and reads the local clock. ReadClock is the only reader of the system clock
 * here, and each "now" function and the hour-wrapping timer take one reading from it. Julian day
 * numbers serve as the hub: dates before 1970, TodayJulian and DaysAgo go through DateToJulian and
 * JulianToDate. Unix seconds from 1970 on use a year-by-year loop with an every-fourth-year leap
 * rule, which matches the calendar for 1901-2099. Texts are ShortStrings, so their positions are
 * 1-based.
 */
#include "util/zDateTime.h"

#include <time.h>

#include <algorithm>

#include "util/zStrings.h"

// Index 0 is an empty entry, so month numbers 1-12 index the table directly; FormatDateMask checks
// the range before reading it.
const ShortString MonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const ShortString DayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const uint8_t DaysPerMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

constexpr int32_t kSecsPerDay = 86400;
// The day number of 1970-01-01, the offset for Unix days in both directions: Unix second -1 lands
// on day 2440587, 1969-12-31.
constexpr int32_t kUnixEpochJulian = 2440588;

// Years counted from 1970: 1972, 1976 ... 2036 (and 2000) are leap years.
bool UnixLeap(uint32_t Y) { return (Y + 2) % 4 == 0; }

// The month's length in a Unix conversion. February's 29 days are given
// here rather than written into the shared table, so no caller ever sees
// the table changed.
int32_t MonthDays(int M, bool Leap) { return (M == 2 && Leap) ? 29 : DaysPerMonth[M]; }

// One clock reading holds both the broken-down time and the hundredths the timer needs, so they
// come from the same instant.
struct Clock {
  DateTime DT;
  int Hundredths;
};

Clock ReadClock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  // localtime_r applies the local time zone; the Unix conversions below apply none.
  localtime_r(&ts.tv_sec, &local);
  Clock c{};
  c.DT.Year = static_cast<uint16_t>(local.tm_year + 1900);
  c.DT.Month = static_cast<uint16_t>(local.tm_mon + 1);
  c.DT.Day = static_cast<uint16_t>(local.tm_mday);
  c.DT.Hour = static_cast<uint16_t>(local.tm_hour);
  c.DT.Min = static_cast<uint16_t>(local.tm_min);
  c.DT.Sec = static_cast<uint16_t>(local.tm_sec);
  // Nanoseconds to hundredths: 999999999 / 10000000 = 99, so Hundredths stays in 0..99.
  c.Hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return c;
}

// Characters 3 and 4 of the year's decimal text.
ShortString YearDigits(int32_t Year) { return Copy(IntToText(Year), 3, 2); }

// Joins the three fields with "/" in the style's order. A style outside 1-3 gives an empty text,
// which both date-text callers return as it is.
ShortString JoinDate(const ShortString& MM, const ShortString& DD, const ShortString& YY,
                     uint8_t Style) {
  switch (Style) {
    case 1: return MM + "/" + DD + "/" + YY;
    case 2: return DD + "/" + MM + "/" + YY;
    case 3: return YY + "/" + MM + "/" + DD;
    default: return {};
  }
}

ShortString Aligned2(int32_t N) { return AlignRight(IntToText(N), '0', 2); }

// A two-digit year read from columns 7-8, below Pivot in this century.
int32_t TextYear(const ShortString& S, int32_t Pivot) {
  // With Pivot 20, "01/01/19" gives 2019 and "01/01/20" gives 1920; with Pivot 80 the latter is
  // 2020.
  const int32_t y = TextToInt(Copy(S, 7, 2));
  return y < Pivot ? y + 2000 : y + 1900;
}

// Reads columns 1-2 and 4-5; the separators in columns 3 and 6 are never read.
int32_t TextMonth(const ShortString& S) { return TextToInt(Copy(S, 1, 2)); }
int32_t TextDay(const ShortString& S) { return TextToInt(Copy(S, 4, 2)); }

}  // namespace

// ---- Julian day numbers ----

void DateToJulian(int32_t Year, int32_t Month, int32_t Day, int32_t& JD) {
  // January and February become months 13 and 14 of the year before, so the leap day falls at the
  // end of the counted year.
  if (Month <= 2) {
    Year -= 1;
    Month += 12;
  }
  // March becomes 0, and (153 * Month + 2) / 5 gives the days before each month of that
  // March-based year: 31 for April, 306 for January.
  Month -= 3;
  // From 0000-03-01 on, the shifted year is never negative, so C, YA and both products stay
  // non-negative. For 2000-01-01: Year 1999, Month 10, C 19 and YA 99 give 693960 + 36159 +
  // 1721426 = 2451545.
  const int32_t C = Year / 100;
  const int32_t YA = Year % 100;
  // The two divisions by 4 work on the products as unsigned 32-bit numbers.
  const uint32_t centuries = static_cast<uint32_t>(146097 * static_cast<int64_t>(C)) / 4;
  const uint32_t years = static_cast<uint32_t>(1461 * static_cast<int64_t>(YA)) / 4;
  const int64_t rest = (153 * static_cast<int64_t>(Month) + 2) / 5 + Day + 1721119;
  JD = static_cast<int32_t>(centuries + years + static_cast<uint32_t>(rest));
}

void JulianToDate(int32_t JD, int16_t& Year, uint16_t& Month, uint16_t& Day) {
  // Reverses DateToJulian in the same March-based year. For 2451545: J 2921703, C 19, D 145863, Y
  // 99, T 307, M 10, Day 1. M at 10 or above is January or February of the next year, so Y becomes
  // 100, M becomes 1, and Year is 100 * 19 + 100 = 2000.
  const int64_t J = 4 * (static_cast<int64_t>(JD) - 1721119) - 1;
  const int64_t C = J / 146097;
  // OR with 3 turns a non-negative x into 4 * (x / 4) + 3, e.g. 145860 becomes 145863.
  const int64_t D = (J % 146097) | 3;
  int64_t Y = D / 1461;
  const int64_t T = ((D % 1461) + 4) / 4;
  const int64_t M5 = 5 * T - 3;
  int64_t M = M5 / 153;
  const int64_t Dd = ((M5 % 153) + 5) / 5;
  if (M >= 10) {
    Y += 1;
    M -= 12;
  }
  M += 3;
  Year = static_cast<int16_t>(static_cast<uint16_t>(100 * C + Y));
  Month = static_cast<uint16_t>(M);
  Day = static_cast<uint16_t>(Dd);
}

// ---- The local clock ----

int32_t NowPacked() { return PackDateTime(ReadClock().DT); }

int32_t TodayJulian() {
  const DateTime dt = ReadClock().DT;
  int32_t jd;
  DateToJulian(dt.Year, dt.Month, dt.Day, jd);
  return jd;
}

void NowDateTime(DateTime& DT) { DT = ReadClock().DT; }

int32_t SecondsToday() {
  const DateTime dt = ReadClock().DT;
  return dt.Hour * 3600 + dt.Min * 60 + dt.Sec;
}

int32_t MinutesToday() {
  const DateTime dt = ReadClock().DT;
  return dt.Hour * 60 + dt.Min;
}

// ---- Packed date and time ----

DateTime UnpackDateTime(int32_t Packed) {
  // Shifts on the unsigned bits, so a set bit 31 (years 2044 on) gives years 2044-2107 rather than
  // a negative year.
  const uint32_t p = static_cast<uint32_t>(Packed);
  DateTime dt{};
  // Only even seconds are stored; 2 * (p & 31) restores 0..62.
  dt.Sec = static_cast<uint16_t>(2 * (p & 31));
  dt.Min = static_cast<uint16_t>((p >> 5) & 63);
  dt.Hour = static_cast<uint16_t>((p >> 11) & 31);
  dt.Day = static_cast<uint16_t>((p >> 16) & 31);
  dt.Month = static_cast<uint16_t>((p >> 21) & 15);
  dt.Year = static_cast<uint16_t>((p >> 25) + 1980);
  return dt;
}

int32_t PackDateTime(const DateTime& DT) {
  // 32-bit arithmetic throughout: fields too large spill into their
  // neighbours, and only seven bits of the year survive.
  const uint32_t date = ((((static_cast<uint32_t>(DT.Year) - 1980) << 4) + DT.Month) << 5) + DT.Day;
  // Halving drops an odd second: 31 reads back as 30. For 2024-03-15 13:45:30 the date is 22639
  // (0x586F), the time 28079 (0x6DAF), and the result 0x586F6DAF.
  const uint32_t time = (((static_cast<uint32_t>(DT.Hour) << 6) + DT.Min) << 5) + DT.Sec / 2;
  // Masking the time to 16 bits keeps an oversized hour out of the date half.
  return static_cast<int32_t>((date << 16) + (time & 0xFFFF));
}

uint8_t WeekdayOf(int32_t Packed) {
  const DateTime dt = UnpackDateTime(Packed);
  const int32_t Y = dt.Year, M = dt.Month, D = dt.Day;
  int32_t N;
  // N moves up by one for each calendar day, and its leap corrections split at March; N % 7 is 0
  // on a Saturday. For 2024-01-01, N = 738760 + 1 + 505 - 15 = 739251, and 739251 % 7 = 2, a
  // Monday.
  if (M < 3)
    N = 365 * Y + D + 31 * (M - 1) + (Y - 1) / 4 - (3 * ((Y - 1) / 100 + 1)) / 4;
  else
    N = 365 * Y + D + 31 * (M - 1) - (4 * M + 23) / 10 + Y / 4 - (3 * (Y / 100 + 1)) / 4;
  return static_cast<uint8_t>(N % 7);
}

// ---- Timer ----

int32_t TimerNow() {
  // Minutes, seconds and hundredths of the current hour, 0..359999. The hour itself is dropped,
  // which is why TimerDoneAt has to detect the turn of the hour.
  const Clock c = ReadClock();
  return (c.DT.Min % 60) * 6000 + (c.DT.Sec % 60) * 100 + c.Hundredths;
}

// The sum is not wrapped, so a stamp can exceed 359999: 359000 + 2000 = 361000.
int32_t TimerSet(int32_t Delay) { return TimerNow() + Delay; }

bool TimerDoneAt(int32_t Stamp, int32_t Now) {
  // A stamp far above the clock was set late in the previous hour.
  if (static_cast<int64_t>(Stamp) - 65536 > Now) Now += 360000;
  // Take stamp 361000. At now 500, 361000 - 65536 > 500, so now becomes 360500 and the stamp is
  // not yet done. At now 1000, now becomes 361000 and it is done. The int64_t cast keeps the
  // subtraction from overflowing.
  return Now >= Stamp;
}

bool TimerDone(int32_t Stamp) { return TimerDoneAt(Stamp, TimerNow()); }

// ---- Unix seconds ----

void UnixToDateTime(int32_t Secs, DateTime& DT) {
  DT = DateTime{};
  if (Secs < 0) {
    // The year loop counts forward from 1970 only: before it, whole days go
    // through the Julian day number instead.
    const int32_t days = static_cast<int32_t>((static_cast<int64_t>(Secs) - (kSecsPerDay - 1)) / kSecsPerDay);
    // The subtraction of 86400 - 1 turns truncating division into flooring, so rest always lies in
    // 0..86399. For -1: days is -1 and rest is 86399, giving 23:59:59 on day 2440587.
    const int32_t rest = static_cast<int32_t>(Secs - static_cast<int64_t>(days) * kSecsPerDay);
    int16_t y;
    JulianToDate(kUnixEpochJulian + days, y, DT.Month, DT.Day);
    DT.Year = static_cast<uint16_t>(y);
    DT.Hour = static_cast<uint16_t>(rest / 3600);
    DT.Min = static_cast<uint16_t>(rest % 3600 / 60);
    DT.Sec = static_cast<uint16_t>(rest % 60);
    return;
  }
  // Whole years from 1970 are taken off until the remainder fits in the current one; the int32_t
  // range needs at most 68 turns.
  int32_t s = Secs;
  uint32_t Y = 0;
  for (;;) {
    const int32_t len = (UnixLeap(Y) ? 366 : 365) * kSecsPerDay;
    if (s < len) break;
    s -= len;
    ++Y;
  }
  const bool leap = UnixLeap(Y);
  int M = 0;
  // Take 68255999. After 1970 and 1971, s is 5183999; January's 2678400 comes off, then February's
  // leap 2505600 exceeds the remaining 2505599. So M stays 1 and Day = 2505599 / 86400 + 1 = 29.
  while (M < 12 && MonthDays(M + 1, leap) * kSecsPerDay <= s) {
    s -= MonthDays(M + 1, leap) * kSecsPerDay;
    ++M;
  }
  DT.Year = static_cast<uint16_t>(Y + 1970);
  DT.Month = static_cast<uint16_t>(M + 1);
  DT.Day = static_cast<uint16_t>(s / kSecsPerDay + 1);
  s %= kSecsPerDay;
  DT.Hour = static_cast<uint16_t>(s / 3600);
  s %= 3600;
  DT.Min = static_cast<uint16_t>(s / 60);
  DT.Sec = static_cast<uint16_t>(s % 60);
}

void DateTimeToUnix(const DateTime& DT, int32_t& Secs) {
  if (DT.Year < 1970) {
    // The leap-day count below assumes years from 1970 on.
    Secs = UnixSeconds(DT);
    return;
  }
  // Counts years since 1970, and UnixLeap marks Y = 2 (1972) and Y = 30 (2000) as leap years.
  const uint32_t Y = DT.Year - 1970u;
  const int M = DT.Month - 1;
  const bool leap = UnixLeap(Y);
  uint32_t days = static_cast<uint32_t>(DT.Day) - 1;
  // Months past December would run off the table.
  for (int m = 1; m <= std::min(M, 12); ++m) days += static_cast<uint32_t>(MonthDays(m, leap));
  uint32_t s = DT.Sec + DT.Min * 60u + DT.Hour * 3600u;
  s += days * kSecsPerDay;
  // Counts 365-day years only; leap days of earlier years are added after.
  s += Y * 31536000u;
  // That year's own 29 February is already in the month sum.
  const uint32_t L = (Y + 2) / 4 - (leap ? 1 : 0);
  // L counts the leap years before this one. For 2000-03-01, Y = 30 gives 32 / 4 - 1 = 7 (1972 to
  // 1996), and the total is 951868800.
  s += L * kSecsPerDay;
  Secs = static_cast<int32_t>(s);
}

int32_t UnixSeconds(const DateTime& DT) {
  int32_t jd;
  DateToJulian(DT.Year, DT.Month, DT.Day, jd);
  // The unsigned product wraps for days before 1970, and the conversion to int32_t brings them
  // back as negative seconds: 1901-12-13 20:45:52 gives -2147483648.
  const uint32_t s = (static_cast<uint32_t>(jd) - kUnixEpochJulian) * kSecsPerDay + DT.Hour * 3600u +
                     DT.Min * 60u + DT.Sec;
  return static_cast<int32_t>(s);
}

int32_t PackedToUnix(int32_t Packed) { return UnixSeconds(UnpackDateTime(Packed)); }

// ---- Clock texts from counts ----

ShortString SecsToHHMM(int32_t Secs) {
  // T counts whole minutes, and the seconds are dropped rather than rounded, so 59 seconds read as
  // 00:00.
  const int32_t T = Secs / 60;
  return TwoDigits(T / 60) + ":" + TwoDigits(T % 60);
}

ShortString SecsToHM(int32_t Secs) { return Aligned2(Secs / 3600) + ":" + Aligned2((Secs % 3600) / 60); }

ShortString SecsToHMS(int32_t Secs) { return SecsToHM(Secs) + ":" + Aligned2(Secs % 60); }

ShortString MinsToHM(int32_t Mins) { return Aligned2(Mins / 60) + ":" + Aligned2(Mins % 60); }

// ---- Date texts ----

ShortString PackedDateText(int32_t Packed, uint8_t Style) {
  const DateTime dt = UnpackDateTime(Packed);
  return JoinDate(TwoDigits(dt.Month), TwoDigits(dt.Day), YearDigits(dt.Year), Style);
}

ShortString JulianDateText(int32_t JD, uint8_t Style) {
  // Turns the day number into a Gregorian date using only integer steps. For 2451545: N 68, L
  // 36465, I 99, L 337, J 11, Day 1, L 1, Month 1, Year 100 * 19 + 99 + 1 = 2000.
  int64_t L = static_cast<int64_t>(JD) + 68569;
  const int64_t N = (4 * L) / 146097;
  L -= (146097 * N + 3) / 4;
  const int64_t I = (4000 * (L + 1)) / 1461001;
  L = L - (1461 * I) / 4 + 31;
  const int64_t J = (80 * L) / 2447;
  const int64_t Day = L - (2447 * J) / 80;
  L = J / 11;
  const int64_t Month = J + 2 - 12 * L;
  const int64_t Year = 100 * (N - 49) + I + L;
  return JoinDate(TwoDigits(static_cast<int32_t>(Month)), TwoDigits(static_cast<int32_t>(Day)),
                  YearDigits(static_cast<int32_t>(Year)), Style);
}

int32_t DateTextToJulian(const ShortString& S) {
  const int32_t Month = TextMonth(S);
  const int32_t Day = TextDay(S);
  const int32_t Year = TextYear(S, 20);
  // Integer division truncates toward zero, so A is -1 for January and February and 0 after: (1 -
  // 14) / 12 = -1, while (3 - 14) / 12 = 0. "01/01/00" gives -32074 + 2483334 + 336 - 51 =
  // 2451545.
  const int32_t A = (Month - 14) / 12;
  return Day - 32075 + (1461 * (Year + 4800 + A)) / 4 + (367 * (Month - 2 - 12 * A)) / 12 -
         (3 * ((Year + 4900 + A) / 100)) / 4;
}

int32_t DateTextToPacked(const ShortString& S) {
  DateTime dt{};
  // Pivot 80 matches the packed range from 1980, so "01/01/20" reads as 2020 here but as 1920 in
  // DateTextToJulian.
  dt.Year = static_cast<uint16_t>(TextYear(S, 80));
  dt.Month = static_cast<uint16_t>(TextMonth(S));
  dt.Day = static_cast<uint16_t>(TextDay(S));
  return PackDateTime(dt);
}

bool ValidDateText(const ShortString& S) {
  // Narrowing to uint8_t turns -1 into 255, which fails the range test. The month's real length
  // and the year are not checked.
  const uint8_t Month = static_cast<uint8_t>(TextMonth(S));
  const uint8_t Day = static_cast<uint8_t>(TextDay(S));
  return Month >= 1 && Month <= 12 && Day >= 1 && Day <= 31;
}

// ---- Time texts ----

ShortString PackedTimeStyled(int32_t Packed, uint8_t Style) {
  const DateTime dt = UnpackDateTime(Packed);
  const ShortString mm = TwoDigits(dt.Min);
  switch (Style) {
    case 0: return TwoDigits(dt.Hour) + ":" + mm;
    case 1: {
      // Hours 12-23 are p.m., and hours 0 and 12 both show as 12: 00:05 gives "12:05a" and 13:07
      // gives "01:07p".
      const bool pm = dt.Hour > 11;
      int32_t shown = pm ? dt.Hour - 12 : dt.Hour;
      if (shown == 0) shown = 12;
      return TwoDigits(shown) + ":" + mm + (pm ? 'p' : 'a');
    }
    // Seconds come from the packed value, so they are always even: 13:07:09 shows as 13:07:08.
    case 2: return TwoDigits(dt.Hour) + ":" + mm + ":" + TwoDigits(dt.Sec);
    default: return {};
  }
}

ShortString PackedTimeText(int32_t Packed, bool TwelveHour) { return PackedTimeStyled(Packed, TwelveHour ? 1 : 0); }

// ---- Masks, durations and Unix texts ----

ShortString FormatDateMask(const DateTime& DT, const ShortString& Mask) {
  const ShortString year = Copy(IntToText(DT.Year), 1, 4);
  const ShortString month = DT.Month >= 1 && DT.Month <= 12 ? MonthNames[DT.Month] : ShortString("???");
  ShortString r = Mask;
  // YYYY goes in before YY, otherwise YY would match inside it. The digits put in are not letters,
  // so later passes cannot match them.
  r = ReplaceText(r, "YYYY", year);
  r = ReplaceText(r, "YY", Copy(year, 3, 2));
  r = ReplaceText(r, "MM", TwoDigits(DT.Month));
  r = ReplaceText(r, "DD", TwoDigits(DT.Day));
  r = ReplaceText(r, "HH", TwoDigits(DT.Hour));
  r = ReplaceText(r, "II", TwoDigits(DT.Min));
  r = ReplaceText(r, "SS", TwoDigits(DT.Sec));
  // The month name goes in last, so its letters are never searched for other fields.
  r = ReplaceText(r, "NNN", month);
  return r;
}

ShortString DurationText(int32_t Secs) {
  // Days are not capped: 400 days plus 3599 seconds give "400d 0h 59m 59s".
  const int32_t D = Secs / 86400;
  int32_t R = Secs % 86400;
  const int32_t H = R / 3600;
  R %= 3600;
  return IntToText(D) + "d " + IntToText(H) + "h " + IntToText(R / 60) + "m " + IntToText(R % 60) + "s";
}

ShortString UnixToText(int32_t Secs) {
  DateTime dt;
  UnixToDateTime(Secs, dt);
  return ZeroPad2(dt.Hour) + ":" + ZeroPad2(dt.Min) + " " + ZeroPadWidth(dt.Day, 2) + "-" +
         ZeroPadWidth(dt.Month, 2) + "-" + ZeroPadWidth(dt.Year, 4);
}

ShortString UnixToDateText(int32_t Secs) {
  DateTime dt;
  UnixToDateTime(Secs, dt);
  return PadLeft(ZeroPadWidth(dt.Day, 2), 2, '0') + "-" + PadLeft(ZeroPadWidth(dt.Month, 2), 2, '0') + "-" +
         ZeroPadWidth(dt.Year, 4);
}

// ---- Numbers ----

ShortString ZeroPad2(int32_t N) { return Copy(ZeroPadWidth(N, 2), 1, 2); }

// A number wider than Width keeps its digits: only the ten-character limit cuts.
ShortString ZeroPadWidth(int32_t N, int32_t Width) {
  const ShortString digits = IntToText(N);
  // Pads with spaces only when the number is shorter than Width, then keeps at most ten
  // characters. 5 at width 4 gives "   5", and -2147483648 keeps its first ten characters.
  ShortString r = Copy(digits.Length() >= Width ? digits : AlignRight(digits, ' ', Width), 1, 10);
  // Only the first column becomes '0', so "   5" turns into "0  5".
  if (r.Length() > 0 && r[1] == ' ') r[1] = '0';
  return r;
}

int32_t NumValue(const ShortString& S) { return TextToInt(S); }

int32_t DaysAgo(int32_t Value, uint8_t Kind) {
  switch (Kind) {
    // The count is positive for dates in the past, and Value is not checked.
    case 1: return TodayJulian() - Value;
    case 2: {
      // The packed date's own year: through its two-digit text every date
      // from 2020 on would count from a century earlier.
      const DateTime dt = UnpackDateTime(Value);
      int32_t jd;
      DateToJulian(dt.Year, dt.Month, dt.Day, jd);
      return TodayJulian() - jd;
    }
    default: return 0;
  }
}
