/*
 * Builds an invented racing day as code page 437 report text with a matching race schedule, and
 * writes both as input files. DayBuilder draws the cards from one seeded Random; ReportWriter then
 * turns the finished cards into fixed-width lines appended to the day's text, taking its odds and
 * remarks from the same Random. Adding or removing a draw therefore changes what is generated
 * after it. The cards must be complete before writing starts, because report plans point into
 * them. Separate helpers encode the text, fill in the subscriber tag and produce a data file of a
 * chosen block count.
 */
#include "tools/sample_day.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/decode.h"
#include "data/settings.h"
#include "data/text_io.h"

namespace rozurazi::sample {

namespace {

// ------------------------------------------------------------------ code page 437 pieces

constexpr char kH = '\xC4';  // single horizontal line
constexpr char kV = '\xB3';  // single vertical line
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kTeeDown = '\xC2';
constexpr char kTeeUp = '\xC1';
constexpr char kCross = '\xC5';
constexpr char kTeeRight = '\xC3';
constexpr char kTeeLeft = '\xB4';
constexpr char kDoubleH = '\xCD';
constexpr char kDoubleV = '\xBA';
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleTeeRight = '\xC6';  // single vertical, double horizontal
constexpr char kDoubleTeeLeft = '\xB5';
constexpr char kShade = '\xB0';
constexpr char kMiddleDot = '\xFA';
constexpr std::string_view kHalf = "\xAB";
constexpr std::string_view kQuarter = "\xAC";

// Followed by "@" it opens an E or B section; followed by a space it opens a new page inside a
// report.
constexpr char kFormFeed = '\x0C';
constexpr char kSectionMark = '\x02';
// Three characters that, with the marker written before them, form the four-character span
// WithSubscriberTag overwrites.
constexpr std::string_view kTagPlaceholder = "###";

// Column numbers below are 1-based and run from 1 to this width, with frames closing in the last
// column.
constexpr std::size_t kWidth = 80;
constexpr std::uint16_t kSampleDayNumber = 15340;  // a Saturday late in November
constexpr std::size_t kScheduleLimit = 511;        // lines the program loads

// ------------------------------------------------------------------ small helpers

// splitmix64: the same numbers on every system and compiler, unlike the standard
// distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // The state advances by a fixed odd step and the output is a scrambled copy of it, so the state
  // itself stays a plain counter. The arithmetic relies on unsigned 64-bit wraparound.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n of 1 or less the answer is 0 and no number is taken from the sequence,
  // so such a call leaves later draws where they were.
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: Between(5, 12) has eight possible results.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    // Each position is equally likely, so an entry listed twice in a table comes up twice as
    // often; kInitials and kDirt use this.
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

// Fills with blanks on the right or cuts to the width, so the result is exactly that long and the
// columns after it stay in place.
std::string Pad(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Aligns to the right, but text that is too long keeps its first characters: a three-digit number
// in a width of 2 would lose its last digit. Callers pass values that fit.
std::string Right(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), ' ') + std::string(s);
}

std::string Num(long value) { return std::to_string(value); }

// Takes the last two digits, so a year can be passed as it is: 2015 gives "15", and 5 gives "05".
std::string TwoDigits(int value) {
  std::string s = std::to_string(value % 100);
  return s.size() < 2 ? "0" + s : s;
}

// A comma goes before a digit when the digits left, itself included, are a multiple of three: for
// 62000 that is at index 2, giving "$62,000".
std::string Money(long value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return "$" + out;
}

// Changes ASCII letters only; apostrophes and code page 437 bytes pass through untouched.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// A line of fixed width; text is put at 1-based columns and cut at the right edge.
class Row {
 public:
  explicit Row(char fill = ' ') : text_(kWidth, fill) {}
  // Later calls overwrite earlier ones, so borders are set after the text they must survive.
  // Returning the row lets calls be chained.
  Row& Put(std::size_t column, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && column - 1 + i < text_.size(); ++i) text_[column - 1 + i] = s[i];
    return *this;
  }
  // Unlike Put, this does not check the column, which must be from 1 to kWidth.
  Row& Set(std::size_t column, char c) {
    text_[column - 1] = c;
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

std::string Rule(char left, char fill, char right) { return Row(fill).Set(1, left).Set(kWidth, right).str(); }

// The sides are set last, so long content is cut to the 78 columns between them instead of
// breaking the frame.
std::string Boxed(char side, std::string_view content) {
  return Row().Put(2, content).Set(1, side).Set(kWidth, side).str();
}

// Odds to one in tenths as the odds columns show them: " 3.5", "12.0", "  .5".
std::string OddsField(int tenths) {
  // The clamp keeps the result at four characters: 999 gives "99.9", and the lowest value, 1,
  // gives "  .1".
  tenths = std::clamp(tenths, 1, 999);
  std::string s = Right(Num(tenths / 10) + "." + Num(tenths % 10), 4);
  // Drops the zero before the point: 5 is first " 0.5" and becomes "  .5". The blank in front
  // shows that the zero is the whole integer part, so "10.5" keeps its zero.
  if (s[0] == ' ' && s[1] == '0') s[1] = ' ';
  return s;
}

// Odds in past performances: "4.1" below ten, " 12" above.
std::string ShortOdds(int tenths) {
  // Three characters in both branches: 41 gives "4.1", while 120 loses its tenths and gives " 12".
  if (tenths < 100) return Num(tenths / 10) + "." + Num(tenths % 10);
  return Right(Num(std::min(tenths / 10, 999)), 3);
}

// Tenths of seconds as "22.4" or "1:10.6".
std::string RaceTime(int tenths) {
  // 706 is 70 whole seconds and 6 tenths, written "1:10.6"; the seconds get a leading zero only
  // after a minute part.
  int seconds = tenths / 10;
  std::string fraction = "." + Num(tenths % 10);
  if (seconds < 60) return Num(seconds) + fraction;
  return Num(seconds / 60) + ":" + TwoDigits(seconds % 60) + fraction;
}

// Minutes after midnight as a right-aligned 12-hour post time, " 1:05" or "12:18".
std::string PostTime(int minutes) {
  // 785 minutes is hour 13, which becomes 1 and gives " 1:05". Noon leaves a remainder of 0 and
  // must read as 12.
  int hour = (minutes / 60) % 12;
  if (hour == 0) hour = 12;
  return Right(Num(hour) + ":" + TwoDigits(minutes % 60), 5);
}

// ------------------------------------------------------------------ calendar

struct Date {
  int year;
  int month;  // 1..12
  int day;
};

// Counts days from 1 January 1970 in the Gregorian calendar. Years are taken to start in March, so
// a leap day falls at the end and month lengths follow one formula. For 28 November 1973 the era
// is 4, the year of the era 373 and the day of the year 272, which gives 1427.
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based year; January and February are moved
// back into the following calendar year at the end.
Date CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Date{static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// Day numbers count from this date: 15340 days later is 28 November 2015.
const long kDayZero = DaysFromCivil(1973, 11, 28);  // a Wednesday
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Starts at Wednesday because day 0 is one; the index is the day number modulo 7, so 15340 gives
// 3, "Sat". The day number must not be negative.
constexpr std::array<const char*, 7> kWeekdays = {"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"};

Date DateOf(int dayNumber) { return CivilFromDays(kDayZero + dayNumber); }

std::string LongDate(int dayNumber) {  // "Sat 28-Nov-2015"
  Date d = DateOf(dayNumber);
  return std::string(kWeekdays[static_cast<std::size_t>(dayNumber % 7)]) + " " + TwoDigits(d.day) + "-" +
         kMonths[static_cast<std::size_t>(d.month - 1)] + "-" + Num(d.year);
}

std::string ShortDate(int dayNumber) {  // "12Nov15"
  Date d = DateOf(dayNumber);
  return TwoDigits(d.day) + kMonths[static_cast<std::size_t>(d.month - 1)] + TwoDigits(d.year);
}

std::string DayMonth(int dayNumber) {  // "12Nov"
  Date d = DateOf(dayNumber);
  return TwoDigits(d.day) + kMonths[static_cast<std::size_t>(d.month - 1)];
}

std::string MonthDay(int dayNumber) {  // "1128", used in report keys
  Date d = DateOf(dayNumber);
  return TwoDigits(d.month) + TwoDigits(d.day);
}

// ------------------------------------------------------------------ invented names

constexpr std::array kNameFirst = {
    "Copper", "Silver",  "Midnight", "Velvet",  "Northern", "Quiet",  "Brave",   "Lucky",     "Royal",   "Hidden",
    "Golden", "Crimson", "Wild",     "Misty",   "Iron",     "Cedar",  "Harbor",  "Autumn",    "Winter",  "Summer",
    "Shadow", "Bold",    "Rapid",    "Distant", "Secret",   "Stormy", "Sunny",   "Frosty",    "Gentle",  "Proud",
    "Rustic", "Amber",   "Cobalt",   "Scarlet", "Ivory",    "Jade",   "Saffron", "Maple",     "Prairie", "Canyon",
    "River",  "Meadow",  "Thunder",  "Marble",  "Tin",      "Paper",  "Lantern", "Captain's", "Duke's",  "Lady's"};
constexpr std::array kNameSecond = {
    "Lantern", "Talisman", "Ledger", "Whisper", "Compass", "Pennant",  "Echo",   "Ransom",  "Verdict", "Charm",
    "Rhythm",  "Ember",    "Anthem", "Legend",  "Voyage",  "Promise",  "Quest",  "Sonnet",  "Tempo",   "Signal",
    "Crown",   "Arrow",    "Dancer", "Runner",  "Spirit",  "Venture",  "Gambit", "Horizon", "Orchard", "Parade",
    "Riddle",  "Sparrow",  "Falcon", "Warden",  "Pilot",   "Meridian", "Outlaw", "Ballad",  "Bandit",  "Beacon",
    "Cipher",  "Dynamo",   "Fable",  "Glory",   "Jubilee", "Kestrel",  "Mirage", "Nomad",   "Oracle",  "Pioneer"};
constexpr std::array kSurnameHead = {"Bar", "Cal",  "Dor", "Fen", "Gal", "Har", "Kel", "Lor", "Mar", "Nor",
                                     "Pel", "Quin", "Ros", "Sal", "Tor", "Val", "Wen", "Yar", "Zel", "Bren",
                                     "Cor", "Dal",  "Eld", "Fal", "Gor", "Hul", "Jor", "Kav", "Lin", "Mor"};
constexpr std::array kSurnameTail = {"dane", "vey", "mont", "vik",  "aro",  "ella", "ston", "rick", "ardo", "quist",
                                     "ovan", "ez",  "ini",  "berg", "ford", "ane",  "ado",  "ette", "holm", "ner"};
constexpr std::array kInitials = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'M',
                                  'N', 'P', 'R', 'S', 'T', 'V', 'W', 'J', 'M', 'R', 'D', 'C'};
constexpr std::array kOwnerKinds = {" Stable", " Farm", " Racing", " Thoroughbreds"};
constexpr std::array kSexes = {"B.g.", "Dk.b.c.", "Ch.f.", "B.m.", "Gr.g.", "Ro.f."};
constexpr std::array kStakesNames = {"Harbor Cup",     "Autumn Mile",  "Cedar Oaks",    "Copper Handicap",
                                     "Lantern Stakes", "Prairie Mile", "Juvenile Dash", "Meadow Oaks",
                                     "Frost Sprint",   "Canyon Cup",   "Falcon Stakes", "Ivory Handicap"};

std::string HorseName(Random& rnd) { return std::string(rnd.Pick(kNameFirst)) + " " + rnd.Pick(kNameSecond); }
std::string Surname(Random& rnd) { return std::string(rnd.Pick(kSurnameHead)) + rnd.Pick(kSurnameTail); }
// The initial, point and blank are always three characters, which SurnameOf relies on to cut them
// off again.
std::string PersonName(Random& rnd) { return std::string(1, rnd.Pick(kInitials)) + ". " + Surname(rnd); }
std::string SurnameOf(const std::string& person) { return person.size() > 3 ? person.substr(3) : person; }

// ------------------------------------------------------------------ the day's races

// Post times stay between 11:00 and 22:59, so the 12-hour times of the schedule read
// unambiguously (11 is the morning, 1 to 10 the afternoon and evening).
struct TrackInfo {
  // Three characters, as in the group table: report keys, schedule lines and performance lines
  // give the code exactly that much room.
  const char* code;
  const char* name;
  int races;
  int firstPost;  // minutes after midnight, Eastern time
  bool turf;      // the track has a turf course
  bool hasA;
  bool hasX;
};

// The standard day: twelve tracks over as many groups of the built-in table, two of them
// in one group, and "Zzz", which no group lists. 113 races in all.
constexpr std::array<TrackInfo, 14> kStandardTracks = {{
    {"Aqu", "Aqueduct", 9, 12 * 60 + 20, true, true, true},
    {"CDx", "Churchill Downs", 10, 12 * 60 + 45, true, true, true},
    {"Dmr", "Del Mar", 8, 16 * 60 + 0, true, true, true},
    {"FGx", "Fair Grounds", 9, 13 * 60 + 8, true, true, true},
    {"GGx", "Golden Gate Fields", 8, 15 * 60 + 45, true, true, true},
    {"GPx", "Gulfstream Park", 10, 12 * 60 + 35, true, true, true},
    {"Haw", "Hawthorne", 7, 14 * 60 + 5, false, true, true},
    {"LAx", "Los Alamitos", 7, 19 * 60 + 0, false, true, true},
    {"Lrl", "Laurel Park", 9, 12 * 60 + 25, true, true, true},
    {"Pen", "Penn National", 8, 18 * 60 + 30, false, true, true},
    {"Tam", "Tampa Bay Downs", 9, 12 * 60 + 26, true, true, false},  // no main-track report
    {"WOx", "Woodbine", 9, 13 * 60 + 10, true, true, true},
    {"Zia", "Zia Park", 7, 15 * 60 + 15, false, false, true},  // a main-track report without its A report
    {"Zzz", "Zephyr Downs", 3, 17 * 60 + 40, false, true, true},
}};

// One past race of a horse. The day is a day number like the card's own, so differences between
// two of them are days of rest.
struct Performance {
  int day = 0;
  std::string track;
  int race = 0;
  int distance = 0;  // tenths of a furlong
  bool turf = false;
  std::string condition;
  std::string cls;
  int frac1 = 0, frac2 = 0, final = 0;  // tenths of seconds
  int figure = 0;
  int finish = 0;
  std::string margin;
  std::string jockey;
  int odds = 0;  // tenths
};

// What separates a performance from the more recent one printed above it.
enum class Gap { None, Layoff, Scratched };

// perfs and gapBefore grow together and have the same length. The first gap is None, because there
// is no more recent performance for it to separate.
struct Horse {
  int number = 0;
  std::string name, sex, sire, dam, damSire, trainer, jockey, owner;
  int age = 0;
  int weight = 0;
  int strength = 0;                // drives odds and figures
  std::vector<Performance> perfs;  // most recent first
  std::vector<Gap> gapBefore;      // for perfs[i], a gap line above it
  int starts = 0, wins = 0, places = 0, shows = 0;
  long earnings = 0;
  std::string work;
};

struct Race {
  int number = 0;
  int post = 0;
  int distance = 0;
  bool turf = false;
  std::string cls;        // "Alw 62000n1x"
  std::string classText;  // "Allowance"
  long purse = 0;
  std::vector<Horse> horses;
  int scratched = -1;  // index of a horse marked scratched in the odds blocks
};

struct Card {
  std::string code;
  std::string name;
  // Consulted by the standard day only; the large day writes all four kinds for its cards.
  bool hasA = true;
  bool hasX = true;
  std::vector<Race> races;
};

// How a race's field is drawn: the number of horses and the range of past performances.
struct Shape {
  int horses;
  // A minimum above zero rules out first-time starters and also overrides the cap on a maiden's
  // past performances.
  int minPerfs;
  int maxPerfs;
};

struct DistanceInfo {
  int tenths;
  const char* longText;
  const char* shortText;
  bool route;
};

// Distances in tenths of a furlong, so 80 is eight furlongs, one mile. The short texts with a half
// sign are split into two literals because the "f" after \xAB would otherwise be read as another
// hex digit.
const std::array<DistanceInfo, 9> kDistances = {{
    {50, "5 Furlongs", "5f", false},
    {55, "5\xAB Furlongs",
     "5\xAB"
     "f",
     false},
    {60, "6 Furlongs", "6f", false},
    {65, "6\xAB Furlongs",
     "6\xAB"
     "f",
     false},
    {70, "7 Furlongs", "7f", false},
    {80, "1 Mile", "1m", true},
    {83, "1 Mile 70 Yards", "1m70", true},
    {85, "1 1/16 Miles", "1 1/16", true},
    {90, "1 1/8 Miles", "1 1/8", true},
}};

// A value that is not in the table falls back to the 6 furlong entry.
const DistanceInfo& Distance(int tenths) {
  for (const DistanceInfo& d : kDistances) {
    if (d.tenths == tenths) return d;
  }
  return kDistances[2];
}

// Reads the rows of the group table as four-character cells: the first cell is skipped, then a
// three-character code stands at offsets 4, 8, 12 and so on. A blank at the start of a cell means
// no track there.
std::vector<std::string> AllGroupTrackCodes() {
  std::vector<std::string> codes;
  for (const char* row : kDefaultTrackGroups) {
    std::string_view text(row);
    for (std::size_t i = 4; i + 3 <= text.size(); i += 4) {
      if (text[i] != ' ') codes.emplace_back(text.substr(i, 3));
    }
  }
  return codes;
}

// Draws cards, races and horses. It owns the day's random sequence, which the report writer later
// continues through rnd().
class DayBuilder {
 public:
  DayBuilder(std::uint32_t seed, int dayNumber) : rnd_(seed), day_(dayNumber) {}

  // Entry i of forced sets the shape of race i + 1; races past the end of the list get a drawn
  // field of 5 to 12 horses with 0 to 14 performances.
  Card MakeCard(const std::string& code, const std::string& name, int races, int firstPost, bool turf,
                const std::vector<Shape>& forced) {
    Card card;
    card.code = code;
    card.name = name;
    // Each card has its own pool of 10 jockeys and 14 trainers, so the same people recur across
    // its races and past performances.
    std::vector<std::string> jockeys, trainers;
    for (int i = 0; i < 10; ++i) jockeys.push_back(PersonName(rnd_));
    for (int i = 0; i < 14; ++i) trainers.push_back(PersonName(rnd_));
    int post = firstPost;
    for (int r = 1; r <= races; ++r) {
      Race race;
      race.number = r;
      race.post = post;
      post += rnd_.Between(25, 33);
      // A track without a turf course takes no draw here, because the second operand is skipped.
      race.turf = turf && rnd_.Chance(30);
      race.distance = race.turf ? std::array<int, 5>{55, 80, 83, 85, 90}[static_cast<std::size_t>(rnd_.Below(5))]
                                : kDistances[static_cast<std::size_t>(rnd_.Below(9))].tenths;
      Shape shape{rnd_.Between(5, 12), 0, 14};
      bool isForced = static_cast<std::size_t>(r - 1) < forced.size();
      if (isForced) shape = forced[static_cast<std::size_t>(r - 1)];
      DrawClass(race, !isForced);  // long-raced fields are no maiden races
      // Of the classes DrawClass produces, only "Msw" and "MdCl" start with an M.
      bool maiden = race.cls.rfind('M', 0) == 0;
      for (int h = 1; h <= shape.horses; ++h) {
        race.horses.push_back(MakeHorse(h, race, shape, maiden, code, jockeys, trainers));
      }
      // Holds an index into horses, not a program number. Needing six horses leaves at least five
      // runners, so the rankings in the reports are never empty.
      if (race.horses.size() >= 6 && rnd_.Chance(25)) race.scratched = rnd_.Below(static_cast<int>(race.horses.size()));
      card.races.push_back(std::move(race));
    }
    return card;
  }

  Random& rnd() { return rnd_; }

 private:
  // Sets the purse, the short class code for performance lines and the long text for race frames
  // together, so that the three agree.
  void DrawClass(Race& race, bool maidenAllowed) {
    // Cases 0 and 1 are the maiden classes, which the narrower range leaves out. Claiming races
    // hold two cases and are twice as likely as the other kinds.
    switch (maidenAllowed ? rnd_.Below(7) : rnd_.Between(2, 6)) {
      case 0:
        race.purse = rnd_.Between(40, 80) * 1000L;
        race.cls = "Msw " + Num(race.purse);
        race.classText = "Maiden Special Weight";
        break;
      case 1: {
        int price = rnd_.Between(2, 8) * 5000;
        // The purse is built on top of the claiming price, so it is always above it.
        race.purse = price + rnd_.Between(5, 15) * 1000L;
        race.cls = "MdCl " + Num(price);
        race.classText = "Maiden Claiming " + Money(price);
        break;
      }
      case 2:
      case 3: {
        int price = rnd_.Between(1, 10) * 4000;
        race.purse = price + rnd_.Between(8, 20) * 1000L;
        race.cls = "Clm " + Num(price) + (rnd_.Chance(40) ? "n2L" : "");
        race.classText = "Claiming " + Money(price);
        break;
      }
      case 4:
        race.purse = rnd_.Between(45, 90) * 1000L;
        race.cls = "Alw " + Num(race.purse) + (rnd_.Chance(50) ? "n1x" : "n2x");
        race.classText = "Allowance";
        break;
      case 5:
        race.purse = rnd_.Between(60, 110) * 1000L;
        race.cls = "OC " + Num(race.purse) + "n2x";
        race.classText = "Allowance Optional Claiming";
        break;
      default: {
        race.purse = rnd_.Between(10, 40) * 10000L;
        race.cls = "Stk " + Num(race.purse);
        race.classText = std::string("Stakes: The ") + rnd_.Pick(kStakesNames);
        break;
      }
    }
  }

  // The history is built from the most recent race backwards, and totals such as starts are then
  // drawn to be no smaller than the performances listed.
  Horse MakeHorse(int number, const Race& race, const Shape& shape, bool maiden, const std::string& code,
                  const std::vector<std::string>& jockeys, const std::vector<std::string>& trainers) {
    Horse h;
    h.number = number;
    h.name = HorseName(rnd_);
    h.sex = rnd_.Pick(kSexes);
    h.age = rnd_.Between(2, 7);
    h.sire = HorseName(rnd_);
    h.dam = HorseName(rnd_);
    h.damSire = HorseName(rnd_);
    h.trainer = trainers[static_cast<std::size_t>(rnd_.Below(static_cast<int>(trainers.size())))];
    h.jockey = jockeys[static_cast<std::size_t>(rnd_.Below(static_cast<int>(jockeys.size())))];
    h.owner = Surname(rnd_) + rnd_.Pick(kOwnerKinds);
    h.weight = rnd_.Between(114, 124);
    h.strength = rnd_.Between(20, 200);
    int count = rnd_.Between(shape.minPerfs, shape.maxPerfs);
    if (shape.minPerfs == 0 && rnd_.Chance(8)) count = 0;  // a first-time starter
    if (maiden) count = std::min(count, rnd_.Between(0, 5));
    // Comes after the maiden cap, so the shape's minimum has the last word.
    count = std::max(count, shape.minPerfs);
    int when = day_ - rnd_.Between(12, 40);
    int gaps = 0;
    for (int i = 0; i < count; ++i) {
      Gap gap = Gap::None;
      if (i > 0) {
        // The ranges leave out 46 to 60 days, so a rest is clearly either ordinary or a layoff.
        int rest = rnd_.Chance(12) ? rnd_.Between(61, 200) : rnd_.Between(14, 45);
        when -= rest;
        // At most two gap lines are given to a horse, which bounds the height of its printed
        // block; a third long rest goes unmarked.
        if (gaps < 2 && rest > 60) gap = Gap::Layoff;
        // Reached with no gap set and the limit not met, so the rest is an ordinary one of 14 to
        // 45 days. HorseBlock needs that length to date the scratch between the two races.
        if (gaps < 2 && gap == Gap::None && rnd_.Chance(4)) gap = Gap::Scratched;
        if (gap != Gap::None) ++gaps;
      }
      h.perfs.push_back(MakePerformance(when, h, race, maiden, code, jockeys));
      h.gapBefore.push_back(gap);
    }
    h.starts = count + rnd_.Between(0, 12);
    // Each count takes at most a third of the starts still unassigned, so wins, places and shows
    // never add up to more than starts. A horse with no starts gets zeros and earns nothing.
    h.wins = maiden ? 0 : rnd_.Below(h.starts / 3 + 1);
    h.places = rnd_.Below((h.starts - h.wins) / 3 + 1);
    h.shows = rnd_.Below((h.starts - h.wins - h.places) / 3 + 1);
    h.earnings = static_cast<long>(h.wins) * rnd_.Between(12, 40) * 1000L +
                 (static_cast<long>(h.places) + h.shows) * rnd_.Between(3, 9) * 1000L;
    // The rank is at most 20 and the number of works at least 21, so the rank always lies within
    // the field.
    h.work = "Work " + DayMonth(day_ - rnd_.Between(3, 20)) + " " + code + " " + Num(rnd_.Between(3, 5)) +
             "f ft :" + Num(rnd_.Between(35, 62)) + "." + Num(rnd_.Below(10)) + (rnd_.Chance(30) ? " B " : " b ") +
             Num(rnd_.Between(1, 20)) + "/" + Num(rnd_.Between(21, 60));
    return h;
  }

  // Strength drives the figure, finish and odds, so a strong horse shows better past races and
  // shorter prices, with random spread on top.
  Performance MakePerformance(int when, const Horse& h, const Race& today, bool maiden, const std::string& code,
                              const std::vector<std::string>& jockeys) {
    // Built on the first call and shared by later ones, since the group table does not change.
    static const std::vector<std::string> kCodes = AllGroupTrackCodes();
    Performance p;
    p.day = when;
    p.track = rnd_.Chance(70) ? code : kCodes[static_cast<std::size_t>(rnd_.Below(static_cast<int>(kCodes.size())))];
    p.race = rnd_.Between(1, 11);
    p.turf = today.turf ? rnd_.Chance(70) : rnd_.Chance(15);
    p.distance = kDistances[static_cast<std::size_t>(rnd_.Below(9))].tenths;
    // "ft" is listed twice, which makes it half of the dirt conditions.
    static const std::array<const char*, 4> kDirt = {"ft", "ft", "gd", "sy"};
    static const std::array<const char*, 3> kTurf = {"fm", "gd", "yl"};
    p.condition = p.turf ? rnd_.Pick(kTurf) : rnd_.Pick(kDirt);
    p.cls =
        rnd_.Chance(50) ? today.cls : std::string(rnd_.Chance(50) ? "Clm " : "Alw ") + Num(rnd_.Between(8, 70) * 1000L);
    const DistanceInfo& d = Distance(p.distance);
    if (d.route) {
      // Routes get a first fraction of 46.0 to 49.5 seconds and sprints 21.5 to 23.5; the second
      // is a running time, so it is added to the first.
      p.frac1 = rnd_.Between(460, 495);
      p.frac2 = p.frac1 + rnd_.Between(235, 260);
    } else {
      p.frac1 = rnd_.Between(215, 235);
      p.frac2 = p.frac1 + rnd_.Between(225, 245);
    }
    // The pace is 11.8 to 12.6 seconds a furlong: 60 tenths of a furlong at 120 gives 720, or
    // 1:12.0.
    p.final = p.distance * rnd_.Between(118, 126) / 10;
    // Keeps the final time at least six seconds behind the second fraction, so the three times
    // stay in rising order.
    p.final = std::max(p.final, p.frac2 + 60);
    p.figure = std::clamp(h.strength / 3 + rnd_.Between(30, 50), 40, 99);
    // Strength 200 draws from 1 to 2, strength 20 from 1 to 9.
    p.finish = std::min(1 + rnd_.Below(2 + (200 - h.strength) / 25), 12);
    if (maiden) p.finish = std::max(p.finish, 2);  // a maiden has won no race
    static const std::array<std::string, 12> kMargins = {
        "nk", "hd", "ns", std::string(kHalf), "1", "1" + std::string(kHalf), "2", "3" + std::string(kQuarter), "4",
        "5",  "8",  "12"};
    p.margin = rnd_.Pick(kMargins);
    p.jockey = SurnameOf(jockeys[static_cast<std::size_t>(rnd_.Below(static_cast<int>(jockeys.size())))]);
    // Strength 200 gives 1.5 to 6.0 to one, strength 20 gives 15.0 to 60.0.
    p.odds = std::clamp((220 - h.strength) * rnd_.Between(3, 12) / 4, 3, 999);
    return p;
  }

  Random rnd_;
  int day_;
};

// ------------------------------------------------------------------ odds

// The two odds columns of one horse in one report. Column A is a fair line (its shares
// add up to about one); column B carries a bookmaker's margin.
struct OddsPair {
  int a;
  int b;
};

// Integer division rounded to the nearest, halves upwards: 5 over 2 gives 3. It expects a
// numerator that is not negative and a positive divisor.
int RoundedDiv(long num, long den) { return static_cast<int>((2 * num + den) / (2 * den)); }

// Turns strengths into shares of a pool and the shares into odds, in the order of the horses. A
// scratched horse still counts in the pool. The strengths get new noise on each call, so one race
// has slightly different odds in each report.
std::vector<OddsPair> OddsFor(const Race& race, Random& rnd, int marginPercent) {
  std::vector<long> weights;
  long total = 0;
  for (const Horse& h : race.horses) {
    // The floor keeps a weak horse with bad noise from a tiny share, and the divisors below from
    // reaching zero.
    long w = std::max(10L, static_cast<long>(h.strength) + rnd.Between(-15, 15));
    weights.push_back(w);
    total += w;
  }
  std::vector<OddsPair> out;
  for (long w : weights) {
    // fair odds: total/w - 1; the line with a margin: 100 * total / (w * margin) - 1
    int a = RoundedDiv(10 * (total - w), w);
    // With a weight of 100 in a pool of 400 the fair odds are 30, or 3.0 to one. At a margin of
    // 120 this is 280000 over 12000, rounded to 23, or 2.3 to one.
    long num = 1000 * total - 10L * marginPercent * w;
    // The numerator is zero or less when the horse's share times the margin reaches the whole
    // pool; such a favourite gets the shortest price, 0.2 to one.
    int b = num <= 0 ? 2 : RoundedDiv(num, static_cast<long>(marginPercent) * w);
    out.push_back({std::clamp(a, 1, 999), std::clamp(b, 2, 999)});
  }
  return out;
}

// Picks the customary fractional price closest to the odds: 23 is 2 away from 25 and 3 away from
// 20, so it reads "5-2".
std::string MorningLine(int tenths) {
  struct Price {
    int tenths;
    const char* text;
  };
  static const std::array<Price, 24> kPrices = {
      {{2, "1-5"},    {4, "2-5"},    {5, "1-2"},    {6, "3-5"},    {8, "4-5"},    {10, "1-1"},
       {12, "6-5"},   {15, "3-2"},   {18, "9-5"},   {20, "2-1"},   {25, "5-2"},   {30, "3-1"},
       {35, "7-2"},   {40, "4-1"},   {45, "9-2"},   {50, "5-1"},   {60, "6-1"},   {80, "8-1"},
       {100, "10-1"}, {120, "12-1"}, {150, "15-1"}, {200, "20-1"}, {300, "30-1"}, {500, "50-1"}}};
  const Price* best = &kPrices[0];
  for (const Price& p : kPrices) {
    // The comparison is strict and the table rises, so a tie keeps the shorter price: 7 lies
    // between 6 and 8 and gives "3-5".
    if (std::abs(p.tenths - tenths) < std::abs(best->tenths - tenths)) best = &p;
  }
  return best->text;
}

// ------------------------------------------------------------------ the report text

enum class Kind { A, X, E, B };

struct KindInfo {
  char letter;
  const char* pair;  // characters 2-3 of every key of the kind
  const char* name;
  const char* banner;
  const char* subtitle;
  char mark;  // the byte that opens the section-start line
};

// The order must match Kind, because InfoOf uses the enum value as the index.
constexpr std::array<KindInfo, 4> kKinds = {{
    {'A', "RA", "Rozurazi-A", "ROZURAZI-A", "Fair odds and race analysis", kSectionMark},
    {'X', "MT", "Main Track", "MAIN TRACK", "Odds for the main-track races", kSectionMark},
    {'E', "PF", "Performances", "PERFORMANCES", "Past performances, most recent first", kFormFeed},
    {'B', "RB", "Rozurazi-B", "ROZURAZI-B", "Wagering lines and exotic keys", kFormFeed},
}};

const KindInfo& InfoOf(Kind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// The card is borrowed: it must outlive the plan, and the vector holding it must not grow in the
// meantime.
struct ReportPlan {
  Kind kind;
  const Card* card;
  std::size_t firstRace;
  std::size_t lastRace;  // inclusive
  std::string key;
};

// Appends reports to the text it was given. One writer serves a whole day, because it remembers
// whether the subscriber tag has been written.
class ReportWriter {
 public:
  ReportWriter(std::string& out, Random& rnd, int day) : out_(out), rnd_(rnd), day_(day) {}

  void Write(const ReportPlan& plan) {
    switch (plan.kind) {
      case Kind::A:
        WriteA(plan);
        break;
      case Kind::X:
        WriteX(plan);
        break;
      case Kind::E:
        WriteE(plan);
        break;
      case Kind::B:
        WriteB(plan);
        break;
    }
  }

 private:
  void Line(std::string_view s) {
    out_.append(s);
    out_.append("\r\n");
  }
  void Blank() { Line(""); }

  // The first line of a report: the section mark, "@", the key and a title.
  void SectionStart(const ReportPlan& plan) {
    // Both the mark and the "@" right after it are part of the section start; the key runs up to
    // the next blank.
    const KindInfo& info = InfoOf(plan.kind);
    Line(std::string(1, info.mark) + "@" + plan.key + " " + info.name + "  " + plan.card->name + "  " + LongDate(day_));
  }

  // A page break inside a report: a form feed opening a running head.
  void PageBreak(const ReportPlan& plan, std::string_view what) {
    // The blank after the form feed keeps a page break apart from E and B section starts, which
    // have "@" in that place.
    Line(std::string(1, kFormFeed) + " " + plan.card->name + "  " + InfoOf(plan.kind).name + "  " + std::string(what) +
         "  " + LongDate(day_));
  }

  // Texts at the right start at kWidth - 1 minus their length: a date of 15 characters occupies
  // columns 64 to 78, leaving a blank before the border.
  void TitleFrame(const ReportPlan& plan) {
    const KindInfo& info = InfoOf(plan.kind);
    const Card& card = *plan.card;
    Line(Rule(kDoubleTopLeft, kDoubleH, kDoubleTopRight));
    std::string date = LongDate(day_);
    Line(Row()
             .Put(3, std::string(info.banner) + "  " + kMiddleDot + "  " + info.subtitle)
             .Put(kWidth - 1 - date.size(), date)
             .Set(1, kDoubleV)
             .Set(kWidth, kDoubleV)
             .str());
    // A report on one race of a larger card reads "Race 3 of 9"; otherwise the number of races on
    // the card is given. The first post is the card's in both cases.
    std::string races =
        plan.firstRace == plan.lastRace && card.races.size() > 1
            ? "Race " + Num(card.races[plan.firstRace].number) + " of " + Num(static_cast<long>(card.races.size()))
            : Num(static_cast<long>(card.races.size())) + " races";
    std::string right = races + "   First post " + TrimLeft(PostTime(card.races.front().post));
    Line(Row()
             .Put(3, card.name + " (" + card.code + ")")
             .Put(kWidth - 1 - right.size(), right)
             .Set(1, kDoubleV)
             .Set(kWidth, kDoubleV)
             .str());
    Line(Rule(kDoubleBottomLeft, kDoubleH, kDoubleBottomRight));
  }

  static std::string TrimLeft(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
  }

  // Notes under the title; the first report of the day carries the subscriber tag.
  void TitleNotes(std::initializer_list<std::string> lines) {
    if (!tagWritten_) {
      // The marker and the placeholder together reserve the four characters of the tag, so filling
      // it in later does not shift the line.
      Line(" Licensed to subscriber " + std::string(1, kTagSpanMarker) + std::string(kTagPlaceholder) +
           " for private use only.");
      tagWritten_ = true;
    }
    for (const std::string& l : lines) Line(l);
  }

  void RaceFrame(const Race& race) {
    Line(Rule(kTopLeft, kH, kTopRight));
    std::string post = "Post " + PostTime(race.post);
    Line(Row()
             .Put(3, "Race " + Right(Num(race.number), 2) + "   " + Distance(race.distance).longText + "   " +
                         (race.turf ? "Turf" : "Dirt"))
             .Put(44, "Purse " + Money(race.purse))
             .Put(kWidth - 1 - post.size(), post)
             .Set(1, kV)
             .Set(kWidth, kV)
             .str());
    Line(Boxed(kV, " " + race.classText));
    Line(Rule(kBottomLeft, kH, kBottomRight));
  }

  // One odds block: its header, one odds line per horse (the scratched one marked "!"),
  // and its closing line.
  void OddsBlock(const Race& race, int marginPercent) {
    // One call for the whole race, so all horses are priced from the same pool; the index into the
    // result is the horse's index.
    std::vector<OddsPair> odds = OddsFor(race, rnd_, marginPercent);
    Line(Row(kH)
             .Set(1, kTopLeft)
             .Put(3, " # Horse ")
             .Put(27, " Jockey ")
             .Put(45, " Trainer ")
             .Put(63, " Fig ")
             .Set(72, kTeeDown)
             .Set(77, kTeeDown)
             .Set(kWidth, kTopRight)
             .str());
    for (std::size_t i = 0; i < race.horses.size(); ++i) {
      const Horse& h = race.horses[i];
      Row row;
      row.Set(1, kV).Put(3, Right(Num(h.number), 2)).Put(7, Pad(h.name, 19)).Put(27, Pad(h.jockey, 17));
      row.Put(45, Pad(h.trainer, 17)).Put(64, Right(Num(std::clamp(h.strength / 3 + 40, 40, 99)), 3));
      // The odds fields are four wide with the point third, so the points fall in columns 72 and
      // 77, under the header's junctions.
      row.Put(70, OddsField(odds[i].a)).Put(75, OddsField(odds[i].b)).Set(kWidth, kV);
      if (static_cast<int>(i) == race.scratched) row.Set(2, '!');
      Line(row.str());
    }
    Line(Row(kH).Set(1, kBottomLeft).Set(72, kTeeUp).Set(77, kTeeUp).Set(kWidth, kBottomRight).str());
  }

  // Horse indexes from strongest to weakest without the scratched one. Equal strengths keep
  // program order because the sort is stable.
  std::vector<std::size_t> ByStrength(const Race& race) {
    std::vector<std::size_t> order(race.horses.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return race.horses[a].strength > race.horses[b].strength; });
    // With no scratched horse, -1 converts to the largest size_t value, which matches no index, so
    // nothing is removed.
    order.erase(std::remove(order.begin(), order.end(), static_cast<std::size_t>(race.scratched)), order.end());
    return order;
  }

  // Each runner is put at random into one of four running styles; the top choices and remarks
  // follow strength instead.
  void Analysis(const Race& race) {
    std::vector<std::size_t> order = ByStrength(race);
    std::string pace[4];
    static const std::array<const char*, 4> kStyles = {"E", "E/P", "P", "S"};
    for (std::size_t i = 0; i < race.horses.size(); ++i) {
      if (static_cast<int>(i) == race.scratched) continue;
      std::string& s = pace[static_cast<std::size_t>(rnd_.Below(4))];
      s += (s.empty() ? "" : ",") + Num(race.horses[i].number);
    }
    std::string paceLine = " Pace:";
    for (std::size_t i = 0; i < 4; ++i)
      paceLine += std::string("  ") + kStyles[i] + " " + (pace[i].empty() ? "-" : pace[i]);
    Line(paceLine);
    std::string top = " Top choices:";
    for (std::size_t i = 0; i < std::min<std::size_t>(3, order.size()); ++i) {
      const Horse& h = race.horses[order[i]];
      top += (i ? ", " : " ") + Num(h.number) + " " + h.name;
    }
    // Three long names with two-digit numbers can come to 81 characters, one more than a line
    // holds.
    Line(top.substr(0, kWidth));
    static const std::array<const char*, 6> kComments = {
        " is the one to beat and should be tough to run down.", " drops in class and picks up a jockey upgrade.",
        " has trained forwardly since the last start.",         " owns the best late kick in the field.",
        " gets back on the preferred surface today.",           " figures to control a soft early pace.",
    };
    for (std::size_t i = 0; i < std::min<std::size_t>(2, order.size()); ++i) {
      Line(" " + race.horses[order[i]].name + rnd_.Pick(kComments));
    }
    if (race.scratched >= 0) {
      const Horse& s = race.horses[static_cast<std::size_t>(race.scratched)];
      Line(" Scratched: " + Num(s.number) + " " + s.name + ".");
    }
  }

  // The title and notes form the opening page, and each race then starts a page of its own.
  void WriteA(const ReportPlan& plan) {
    const Card& card = *plan.card;
    SectionStart(plan);
    TitleFrame(plan);
    Blank();
    TitleNotes({" Column one of each odds block is the Rozurazi fair line, column two the",
                " morning line. Horses marked ! are scratched.",
                " Track forecast: " + std::string(rnd_.Chance(70) ? "fast" : "good") + ", rail at " +
                    Num(rnd_.Between(0, 12)) + " feet."});
    for (std::size_t r = plan.firstRace; r <= plan.lastRace; ++r) {
      const Race& race = card.races[r];
      PageBreak(plan, "Race " + Num(race.number));
      Blank();
      RaceFrame(race);
      Blank();
      Line(" Rozurazi fair odds (left) and morning line (right)");
      OddsBlock(race, rnd_.Between(115, 125));
      Blank();
      Analysis(race);
    }
  }

  void WriteX(const ReportPlan& plan) {
    const Card& card = *plan.card;
    SectionStart(plan);
    TitleFrame(plan);
    Blank();
    TitleNotes({" Lines for the races on the main (dirt) track. Column one is the fair line,",
                " column two the line if turf races come off the turf onto the main track."});
    PageBreak(plan, "Card");
    Blank();
    bool any = false;
    for (std::size_t r = plan.firstRace; r <= plan.lastRace; ++r) {
      const Race& race = card.races[r];
      // Turf races are passed over, so a report on a single turf race consists of the title and
      // the closing remark below.
      if (race.turf) continue;
      any = true;
      Line(" Race " + Right(Num(race.number), 2) + "   " + Distance(race.distance).longText + "   Post " +
           PostTime(race.post) + "   " + race.classText);
      OddsBlock(race, rnd_.Between(112, 120));
      Blank();
    }
    if (!any) Line(" No main-track races in this report.");
  }

  // The first race follows the title on the same page; page breaks come only before the later
  // ones.
  void WriteE(const ReportPlan& plan) {
    const Card& card = *plan.card;
    SectionStart(plan);
    TitleFrame(plan);
    Blank();
    // No notes of its own, but the call is still needed: this may be the first report of the day,
    // which must carry the tag.
    TitleNotes({});
    for (std::size_t r = plan.firstRace; r <= plan.lastRace; ++r) {
      const Race& race = card.races[r];
      if (r != plan.firstRace) {
        PageBreak(plan, "Race " + Num(race.number));
        Blank();
      }
      RaceFrame(race);
      // Priced once for the race, outside the horse loop; only the column with the margin is used,
      // as the morning line.
      std::vector<OddsPair> line = OddsFor(race, rnd_, 120);
      for (std::size_t i = 0; i < race.horses.size(); ++i) {
        Blank();
        HorseBlock(race.horses[i], race, "ML " + MorningLine(line[i].b));
      }
      Blank();
    }
  }

  // The heading has room for the longest name of the tables: a blank, two digits, two blanks, 18
  // letters and a blank run from column 18 to 41, just short of the junction.
  void HorseBlock(const Horse& h, const Race& race, const std::string& ml) {
    // Block-start line: the corner, eight lines, a junction and seven lines open the
    // block; the junctions at 10, 42 and 64 head the columns of the performance lines.
    Line(Row(kH)
             .Set(1, kTopLeft)
             .Set(10, kTeeDown)
             .Put(18, " " + Right(Num(h.number), 2) + "  " + Upper(h.name) + " ")
             .Set(42, kTeeDown)
             .Put(44, " " + ml + " ")
             .Set(64, kTeeDown)
             .Put(66, " " + Num(h.weight) + " lb ")
             .Set(kWidth, kTopRight)
             .str());
    Line(Boxed(kV, " " + h.sex + Num(h.age) + " " + h.sire + " - " + h.dam + ", by " + h.damSire));
    Line(Boxed(kV, " Tr: " + h.trainer + "   Jky: " + h.jockey + "   Own: " + h.owner));
    Line(Boxed(kV, " Life " + Num(h.starts) + ": " + Num(h.wins) + "-" + Num(h.places) + "-" + Num(h.shows) + " " +
                       Money(h.earnings) + "   " + race.cls + (race.turf ? "   Turf" : "   Dirt")));
    Line(Row(kH).Set(1, kTeeRight).Set(10, kCross).Set(42, kCross).Set(64, kCross).Set(kWidth, kTeeLeft).str());
    if (h.perfs.empty()) Line(Boxed(kV, " First-time starter."));
    for (std::size_t i = 0; i < h.perfs.size(); ++i) {
      const Performance& p = h.perfs[i];
      if (h.gapBefore[i] == Gap::Layoff) {
        // The previous entry is the more recent race, so the difference is positive. The index is
        // at least 1 here, because the first performance has no gap.
        int days = h.perfs[i - 1].day - p.day;
        Line(Row(kDoubleH)
                 .Set(1, kDoubleTeeRight)
                 .Put(12, " " + Num(days) + " days off ")
                 .Set(kWidth, kDoubleTeeLeft)
                 .str());
      } else if (h.gapBefore[i] == Gap::Scratched) {
        // Here p is the older race. Rests marked this way last at least 14 days, so a date seven
        // days after it falls before the race printed above.
        Line(Row()
                 .Set(1, kV)
                 .Put(2, std::string(8, kShade))
                 .Put(12, "Scratched " + ShortDate(p.day + 7) + " " + p.track + " (vet)")
                 .Set(kWidth, kV)
                 .str());
      }
      // Performance line: the vertical line at 42 and at 64 marks it.
      Row row;
      row.Set(1, kV).Put(2, ShortDate(p.day)).Set(10, kV);
      // The fields add up to 31 characters, columns 11 to 41, with the class cut at 13. Widening
      // one of them would put text under the line at 42.
      row.Put(11, Pad(p.track, 3) + Right(Num(p.race), 2) + " " + Pad(Distance(p.distance).shortText, 6) + " " +
                      (p.turf ? "T" : " ") + " " + p.condition + " " + p.cls.substr(0, 13));
      row.Set(42, kV);
      // 4, 7, 7, a blank and 2 make 21 characters, which fill columns 43 to 63 exactly.
      row.Put(43, Right(RaceTime(p.frac1), 4) + Right(RaceTime(p.frac2), 7) + Right(RaceTime(p.final), 7) + " " +
                      Right(Num(p.figure), 2));
      row.Set(64, kV);
      // 15 characters, columns 65 to 79, up to the right border; the jockey's surname is cut to
      // five letters.
      row.Put(65,
              Right(Num(p.finish), 2) + " " + Pad(p.margin, 3) + Pad(p.jockey, 5) + " " + Right(ShortOdds(p.odds), 3));
      row.Set(kWidth, kV);
      Line(row.str());
    }
    // Block-end line: corner, eight lines, junction, twelve lines, corner.
    Line(std::string(1, kBottomLeft) + std::string(8, kH) + kTeeUp + std::string(12, kH) + kBottomRight + "  " +
         h.work);
  }

  void WriteB(const ReportPlan& plan) {
    const Card& card = *plan.card;
    SectionStart(plan);
    TitleFrame(plan);
    Blank();
    TitleNotes({" Column one is the Rozurazi-B win line, column two the lowest price worth a bet."});
    Blank();
    for (std::size_t r = plan.firstRace; r <= plan.lastRace; ++r) {
      const Race& race = card.races[r];
      Line(" Race " + Right(Num(race.number), 2) + "   " + Distance(race.distance).longText +
           (race.turf ? " (Turf)" : "") + "   Post " + PostTime(race.post));
      // A margin below 100 makes the second column longer than the fair odds: a quarter share at
      // 3.0 to one becomes 4.0 at 80, the price a bet should at least pay.
      OddsBlock(race, rnd_.Between(80, 92));
      std::vector<std::size_t> order = ByStrength(race);
      // The strongest runner is named over the next three at most, which relies on the field
      // having a runner left after scratches.
      std::string keys = " Exacta: " + Num(race.horses[order[0]].number) + " over";
      for (std::size_t i = 1; i < std::min<std::size_t>(4, order.size()); ++i) {
        keys += (i > 1 ? "," : " ") + Num(race.horses[order[i]].number);
      }
      Line(keys + "    Best value: " + race.horses[order[order.size() > 2 ? 2 : 0]].name);
      Blank();
    }
  }

  std::string& out_;
  Random& rnd_;
  int day_;
  bool tagWritten_ = false;
};

// Letter, pair, track code and month and day: an A report for Aqu on 28 November gets
// "ARAAqu1128", ten characters before the suffix.
std::string MakeKey(Kind kind, const Card& card, int day, std::string_view suffix) {
  const KindInfo& info = InfoOf(kind);
  return std::string(1, info.letter) + info.pair + card.code + MonthDay(day) + std::string(suffix);
}

// One line of the schedule with the values it is sorted by, so that the text need not be parsed
// again.
struct ScheduleEntry {
  int post;
  std::size_t order;  // card index and race, to keep equal post times in a fixed order
  std::string line;
};

// The fields have fixed widths, so the columns line up; 83 tenths of a furlong reads "8.3f".
std::string ScheduleLine(const Card& card, const Race& race) {
  std::string line = std::string(8, ' ') + PostTime(race.post) + " - " + Right(Num(race.number), 2) + " " + card.code +
                     "  -  " + Num(race.distance / 10) + "." + Num(race.distance % 10) + "f " +
                     (race.turf ? "T" : " ") + std::string(7, ' ');
  return line;
}

// Merges the races of all cards into one list by post time.
std::string MakeSchedule(const std::vector<Card>& cards) {
  std::vector<ScheduleEntry> entries;
  for (std::size_t c = 0; c < cards.size(); ++c) {
    for (const Race& race : cards[c].races) {
      // A hundred numbers are set aside for each card, so equal post times sort by card first and
      // then by race.
      entries.push_back({race.post, c * 100 + static_cast<std::size_t>(race.number), ScheduleLine(cards[c], race)});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const ScheduleEntry& a, const ScheduleEntry& b) {
    return a.post != b.post ? a.post < b.post : a.order < b.order;
  });
  // Cutting after the sort drops the latest races of the day, not those of the last cards.
  if (entries.size() > kScheduleLimit) entries.resize(kScheduleLimit);
  std::string out;
  for (const ScheduleEntry& e : entries) out += e.line + "\r\n";
  return out;
}

Day StandardDay(std::uint32_t seed) {
  DayBuilder builder(seed, kSampleDayNumber);
  std::vector<Card> cards;
  for (std::size_t t = 0; t < kStandardTracks.size(); ++t) {
    const TrackInfo& info = kStandardTracks[t];
    // A horse takes seven lines plus its performances and any gap lines. Fourteen horses with 14
    // each come to at least 294 lines, twelve with 9 to 192, and seven with 8 to 105.
    std::vector<Shape> forced;
    // The first track's opening races give pages that the print layouts spread over four,
    // three and two groups of 90 lines.
    if (t == 0) forced = {{14, 14, 14}, {12, 9, 9}, {7, 8, 8}};
    cards.push_back(builder.MakeCard(info.code, info.name, info.races, info.firstPost, info.turf, forced));
    cards.back().hasA = info.hasA;
    cards.back().hasX = info.hasX;
  }
  // Something to scratch in the first report, whatever the seed.
  Race& first = cards.front().races.front();
  // The forced first race has 14 horses, so this marks the one at index 12, number 13. A scratch
  // already drawn is left alone.
  if (first.scratched < 0) first.scratched = static_cast<int>(first.horses.size()) - 2;

  Day day;
  day.dayNumber = kSampleDayNumber;
  // Created after the last card is drawn; it continues the builder's random sequence.
  ReportWriter writer(day.text, builder.rnd(), kSampleDayNumber);
  for (const Card& card : cards) {
    for (Kind kind : {Kind::A, Kind::X, Kind::E, Kind::B}) {
      if ((kind == Kind::A && !card.hasA) || (kind == Kind::X && !card.hasX)) continue;
      writer.Write({kind, &card, 0, card.races.size() - 1, MakeKey(kind, card, kSampleDayNumber, "")});
    }
  }
  day.schedule = MakeSchedule(cards);
  return day;
}

// A day of `count` reports, one per race and kind, over as many tracks as needed; when
// every track of the table is used, the cards repeat under keys with a letter added.
Day LargeDay(std::uint32_t seed, int count) {
  // Here count must be above zero: with zero no card is drawn and the division for the rounds has
  // nothing to divide by. MakeSampleDay ensures this.
  DayBuilder builder(seed, kSampleDayNumber);
  std::vector<std::string> codes = AllGroupTrackCodes();
  codes.push_back("Zzz");
  std::sort(codes.begin(), codes.end());

  auto nameOf = [](const std::string& code) {
    for (const TrackInfo& t : kStandardTracks) {
      if (code == t.code) return std::string(t.name);
    }
    return code + " Race Course";
  };

  // Cards are drawn until they hold enough races; a race gives four reports per round.
  std::vector<Card> cards;
  std::size_t races = 0;
  // Stops at the first card that brings the races to a quarter of the count: 100 reports need 25
  // races, which takes three or four cards of 8 to 11.
  for (std::size_t i = 0; i < codes.size() && races * 4 < static_cast<std::size_t>(count); ++i) {
    // Spreads first posts from 11:30 over four and a half hours: the second card starts at 12:17,
    // and the seventh wraps round to 11:42.
    int firstPost = 11 * 60 + 30 + static_cast<int>((i * 47) % 270);
    cards.push_back(builder.MakeCard(codes[i], nameOf(codes[i]), builder.rnd().Between(8, 11), firstPost,
                                     builder.rnd().Chance(60), {}));
    races += cards.back().races.size();
  }
  // Division rounded up: 100 reports from 9 races, 36 to a round, take 3 rounds.
  std::size_t rounds = (static_cast<std::size_t>(count) + races * 4 - 1) / (races * 4);
  // The first round has no letter and the other 26 use "a" to "z", so this is also the last round
  // with a letter left. A count beyond that yields fewer reports than asked for.
  rounds = std::min<std::size_t>(rounds, 27);  // keys stay within 15 characters

  Day day;
  day.dayNumber = kSampleDayNumber;
  ReportWriter writer(day.text, builder.rnd(), kSampleDayNumber);
  int written = 0;
  for (const Card& card : cards) {
    for (std::size_t r = 0; r < card.races.size(); ++r) {
      for (std::size_t round = 0; round < rounds; ++round) {
        // The race number keeps keys of one card apart and the letter keeps rounds apart: "R03",
        // then "R03a", "R03b".
        std::string suffix = "R" + TwoDigits(card.races[r].number);
        if (round > 0) suffix += static_cast<char>('a' + round - 1);
        for (Kind kind : {Kind::A, Kind::X, Kind::E, Kind::B}) {
          // Leaves the loop over kinds only; the remaining rounds and races run through without
          // writing. The last race written may therefore lack some of its kinds.
          if (written == count) break;
          writer.Write({kind, &card, r, r, MakeKey(kind, card, kSampleDayNumber, suffix)});
          ++written;
        }
      }
    }
  }
  // Lists each race of the drawn cards once, however many rounds of reports were written for it.
  day.schedule = MakeSchedule(cards);
  return day;
}

}  // namespace

// A report count of zero or less selects the standard day.
Day MakeSampleDay(const Options& options) {
  if (options.reports > 0) return LargeDay(options.seed, options.reports);
  return StandardDay(options.seed);
}

std::string EncodeDataFile(std::string_view text, std::uint16_t dayNumber) {
  // The qualified name is needed: without it the call would find this function itself and recurse.
  std::string out = rozurazi::EncodeDataFile(text, dayNumber);
  constexpr std::string_view kSignature = "Rozurazi daily data (sample)";
  // Overwrites 28 bytes, 16 to 43, in place, so the length does not change; the encoded file must
  // be at least 44 bytes long.
  std::copy(kSignature.begin(), kSignature.end(), out.begin() + 16);
  return out;
}

// Writes the file block by block from one buffer, so its size is not limited by memory. The text
// must not be empty, since its first character is read before any length check.
void WriteRepeatedDataFile(const std::string& path, std::string_view text, std::uint16_t blocks) {
  std::string block(kDataBlockSize, '\0');
  // The block count is stored low byte first: 300 becomes 0x2C, 0x01. The day number follows in
  // the same order.
  block[0] = static_cast<char>(blocks & 0xFF);
  block[1] = static_cast<char>(blocks >> 8);
  block[2] = '\xEA';  // day 15338
  block[3] = '\x3B';
  ReplacingWriter out(path, Replacement::Atomic);
  out.Write(block);
  // Kept across blocks, so the text runs on over a block boundary and starts again only after its
  // last character.
  std::size_t at = 0;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    for (char& c : block) {
      c = static_cast<char>(SwapAndInvert(static_cast<unsigned char>(text[at])));
      if (++at == text.size()) at = 0;
    }
    out.Write(block);
  }
  out.Commit();
}

// Replaces the marker and the three characters after it, so the length and line layout stay as
// they were. Each marker in the text starts such a span.
std::string WithSubscriberTag(std::string_view text, std::string_view tag) {
  std::string out(text);
  std::size_t index = 0;  // 0: outside a span, else the tag character to write next
  for (char& c : out) {
    if (c == kTagSpanMarker) index = 1;
    if (index > 0) {
      // A short tag is filled up with blanks and a long one cut after four characters: "AB" gives
      // "AB" and two blanks.
      c = index <= tag.size() ? tag[index - 1] : ' ';
      if (++index > 4) index = 0;
    }
  }
  return out;
}

// Writes the data file with the placeholder still in its text; filling in a tag is left to
// WithSubscriberTag. The data file is committed before the schedule is opened.
void WriteSampleDay(const std::string& dir, const Options& options) {
  Day day = MakeSampleDay(options);
  std::string folder = dir;
  // Either kind of slash counts as an ending. An empty folder stays empty, which makes the file
  // names relative to the current directory instead of the root.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  ReplacingWriter data(folder + "Rozurazi.DAT");
  data.Write(EncodeDataFile(day.text, day.dayNumber));
  data.Commit();
  ReplacingWriter schedule(folder + "DezoDump.LST");
  schedule.Write(day.schedule);
  schedule.Commit();
}

}  // namespace rozurazi::sample
