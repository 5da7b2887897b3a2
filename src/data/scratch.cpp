/*
 * Copies a report line by line but holds each odds block back until its closing line, because the
 * new odds depend on sums over the whole block. Feed parses the unmarked lines and adds up
 * 1/(value + 1) per column; WriteBlock then drops the marked lines and puts the rescaled odds into
 * the others. One unusable value leaves the odds of its whole block as they were, and the reason
 * is kept for UnscaledOddsMessage. Feed must see the lines in file order, and Finish must follow
 * the last one.
 */
#include "data/scratch.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "data/text_io.h"

namespace rozurazi {

namespace {

constexpr std::size_t kOddsLineLength = 80;
// Columns counted from 1 in the report's layout, as indexes from 0.
constexpr std::size_t kHeaderFrameStart = 69;  // columns 70-78
constexpr std::size_t kFieldA = 69;            // columns 70-73
constexpr std::size_t kFieldB = 74;            // columns 75-78
constexpr std::size_t kFieldWidth = 4;
constexpr std::size_t kPointA = 71;  // column 72
constexpr std::size_t kPointB = 76;  // column 77
constexpr char kScratchMark = '!';
// The limit also keeps the digits within a long long and the scale within the 16 entries of
// kPowers.
constexpr int kMaxDigits = 15;  // exact in a double

constexpr char kHeaderFrameBytes[] = "\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4";
constexpr std::string_view kHeaderFrame(kHeaderFrameBytes, sizeof kHeaderFrameBytes - 1);

// A rescaled value over the old one: the field and, when it reads a blank and then "0",
// the zero blanked as well.
void FormatOddsInto(double value, char* out);

// Overwrites four characters in place, so `at` + 4 must lie within the line; the 80 characters
// IsOddsLine asks for ensure that. 0.5 is formatted as " 0.5" and becomes "  .5", while "-0.5" and
// "10.0" keep their zeros.
void PutField(std::string& line, std::size_t at, double value) {
  FormatOddsInto(value, line.data() + at);
  if (line[at] == ' ' && line[at + 1] == '0') line[at + 1] = ' ';
}

}  // namespace

bool IsOddsBlockHeader(std::string_view line) {
  // The length is tested first: substr throws when its start lies past the end of a shorter line.
  return line.size() == kOddsLineLength && line.substr(kHeaderFrameStart, kHeaderFrame.size()) == kHeaderFrame;
}

bool IsOddsLine(std::string_view line) {
  return line.size() == kOddsLineLength && line[kPointA] == '.' && line[kPointB] == '.';
}

std::optional<double> ParseOddsField(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && field[i] == '-') {
    negative = true;
    ++i;
  }
  // The digits are gathered as one whole number and divided once at the end: " 2.5" gives digits
  // 25 and scale 1, so 25 / 10. A second point, a 16th digit or any other character refuses the
  // field.
  long long digits = 0;
  int scale = 0;  // digits after the point
  int count = 0;
  bool point = false;
  for (; i < field.size() && field[i] != ' '; ++i) {
    const char c = field[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9' && count < kMaxDigits) {
      digits = digits * 10 + (c - '0');
      ++count;
      if (point) ++scale;
    } else {
      return std::nullopt;
    }
  }
  while (i < field.size() && field[i] == ' ') ++i;
  // Refuses text that goes on after a blank ("1 2") and fields without a digit ("", "-", ".").
  if (i != field.size() || count == 0) return std::nullopt;
  // The field's few digits over a power of ten: 123 / 10 is the double nearest 12.3.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double value = static_cast<double>(digits) / kPowers[scale];
  return negative ? -value : value;
}

namespace {

// The four characters of FormatOddsField into `out`.
void FormatOddsInto(double value, char* out) {
  // The largest double has 309 digits before the point, so a sign, the point and one decimal still
  // fit.
  char buffer[400];
  std::size_t length = 0;
  // Most values: whole tenths by rounding, unless the value lies so near a half tenth
  // that the product's rounding could tip it; those go the exact way below.
  const double tenths = std::fabs(value) * 10;
  const double whole = std::floor(tenths);
  const double frac = tenths - whole;
  // 12.34 gives tenths near 123.4 and n = 123, hence "12.3"; 2.25 gives 22.5 and takes the exact
  // way. Infinity and NaN fail the first comparison and go there too, so the cast to long long
  // only meets values below about 1e9.
  if (tenths < 1e9 && std::fabs(frac - 0.5) > 1e-6) {
    auto n = static_cast<long long>(frac > 0.5 ? whole + 1 : whole);
    char digits[24];
    std::size_t d = 0;
    // The characters are made from last to first and reversed into buffer afterwards. The do loop
    // runs at least once, so 0.3 still gets its zero before the point.
    digits[d++] = static_cast<char>('0' + n % 10);
    digits[d++] = '.';
    n /= 10;
    do {
      digits[d++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    // A negative value that rounds to zero, such as -0.04, gets no minus sign.
    if (value < 0 && !(d == 3 && digits[0] == '0' && digits[2] == '0')) digits[d++] = '-';
    while (d > 0) buffer[length++] = digits[--d];
  } else {
    // to_chars is independent of the locale, which the window's toolkit sets from the user's.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    length = ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0;
    // The same rule for the exact way: -0.04999999 comes here and is printed as "-0.0".
    if (length == 4 && std::memcmp(buffer, "-0.0", 4) == 0) {
      std::memcpy(buffer, "0.0", 3);
      length = 3;
    }
  }
  // Short text is padded on the left; longer text loses its end, so "123.4" becomes "123." and
  // "-12.5" becomes "-12.". A length of 0 gives four blanks.
  const std::size_t pad = length < kFieldWidth ? kFieldWidth - length : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, buffer, kFieldWidth - pad);
}

}  // namespace

std::string FormatOddsField(double value) {
  char out[kFieldWidth];
  FormatOddsInto(value, out);
  return std::string(out, kFieldWidth);
}

namespace {

// "Race 5" when `line` names a race ("Race 5", "RACE 12"), else empty.
std::string RaceNamedBy(std::string_view line) {
  for (std::size_t at = 0; at + 4 < line.size(); ++at) {
    // A letter just before the "r" means the middle of another word, as in "Trace 5".
    if ((line[at] != 'R' && line[at] != 'r') || (at > 0 && std::isalpha(static_cast<unsigned char>(line[at - 1]))))
      continue;
    std::string word(line.substr(at, 4));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word != "race") continue;
    std::size_t d = at + 4;
    while (d < line.size() && line[d] == ' ') ++d;
    const std::size_t first = d;
    while (d < line.size() && d - first < 3 && std::isdigit(static_cast<unsigned char>(line[d]))) ++d;
    // At least one blank and one digit must follow the word, and at most three digits are taken.
    // Otherwise the search goes on, so "Race card, race 7" gives "Race 7".
    if (d > first && d - at > 4) return "Race " + std::string(line.substr(first, d - first));
  }
  return {};
}

std::string Trimmed(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(field.substr(first, field.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::string UnscaledOddsMessage(const std::vector<UnscaledOddsBlock>& blocks) {
  std::string text;
  for (const UnscaledOddsBlock& b : blocks) {
    if (!text.empty()) text += "\n";
    text += "The odds of " + (b.race.empty() ? std::string("the block") : b.race + ", the block") + " at line " +
            std::to_string(b.headerLine) + ", were not rescaled: " + b.reason + ".";
  }
  if (!text.empty()) text += "\nThe scratched horses are removed; the other odds there stand as they were.";
  return text;
}

void ScratchRecalculator::RefuseBlock(std::string reason) {
  // Only the first reason is kept; the block then stays refused until the next header resets
  // usable_.
  if (usable_) reason_ = std::move(reason);
  usable_ = false;
}

void ScratchRecalculator::Feed(std::string_view line) {
  ++lineNumber_;
  if (!inBlock_) {
    out_.WriteLine(line);
    if (IsOddsBlockHeader(line)) {
      inBlock_ = true;
      usable_ = true;
      reason_.clear();
      headerLine_ = lineNumber_;
      held_.clear();
      lines_.clear();
      sumA_ = sumB_ = 0;
    } else if (std::string race = RaceNamedBy(line); !race.empty()) {
      race_ = std::move(race);
    }
    return;
  }
  const bool scratched = std::memchr(line.data(), kScratchMark, line.size()) != nullptr;
  // A marked line is held whatever its length or layout. The first line that is neither marked nor
  // an odds line ends the block.
  if (!scratched && !IsOddsLine(line)) {
    // The closing line.
    WriteBlock();
    out_.WriteLine(line);
    inBlock_ = false;
    return;
  }
  // The start is kept as an offset, taken before the append, because held_ may move its storage as
  // it grows.
  HeldLine held{held_.size(), line.size(), scratched, 0, 0};
  held_.append(line);
  if (!scratched) {
    const std::optional<double> a = ParseOddsField(line.substr(kFieldA, kFieldWidth));
    const std::optional<double> b = ParseOddsField(line.substr(kFieldB, kFieldWidth));
    // A share 1/(value + 1) needs a number other than -1.
    if (!a || !b) {
      // Quotes the field that failed, and the first of them when both did.
      RefuseBlock("\"" + Trimmed(line.substr(a ? kFieldB : kFieldA, kFieldWidth)) + "\" is not a number");
    } else if (*a == -1 || *b == -1) {
      RefuseBlock("odds of -1 have no share");
    } else {
      held.a = *a;
      held.b = *b;
      sumA_ += 1 / (*a + 1);
      sumB_ += 1 / (*b + 1);
    }
  }
  // Refused lines are held too, so that WriteBlock can still write them unchanged and in their
  // place.
  lines_.push_back(held);
}

void ScratchRecalculator::Finish() {
  if (inBlock_) WriteBlock();
  inBlock_ = false;
}

void ScratchRecalculator::WriteBlock() {
  // Every line is checked before one is written, so a block is rescaled as a whole or not at all.
  if (usable_) {
    for (const HeldLine& h : lines_) {
      if (h.scratched) continue;
      if (!std::isfinite((h.a + 1) * sumA_ - 1) || !std::isfinite((h.b + 1) * sumB_ - 1))
        RefuseBlock("its odds give no finite values");
    }
  }
  if (!usable_) unscaled_.push_back({headerLine_, race_, reason_});
  std::string line;
  for (const HeldLine& h : lines_) {
    const std::string_view text(held_.data() + h.start, h.length);
    // A scratched horse leaves the block even when the others' odds cannot be rescaled;
    // those then stand as they were.
    if (h.scratched) continue;
    if (!usable_) {
      out_.WriteLine(text);
      continue;
    }
    line.assign(text);
    // With odds 1.0 and 3.0 left, the shares 0.5 and 0.25 sum to 0.75. The new odds are 2 * 0.75 -
    // 1 = 0.5 and 4 * 0.75 - 1 = 2.0, whose shares 2/3 and 1/3 add up to one.
    PutField(line, kFieldA, (h.a + 1) * sumA_ - 1);
    PutField(line, kFieldB, (h.b + 1) * sumB_ - 1);
    out_.WriteLine(line);
  }
  held_.clear();
  lines_.clear();
}

std::vector<UnscaledOddsBlock> ScratchRecalc(const std::string& reportPath) {
  LineReader in(reportPath, TextEnd::Ordinary);
  ReplacingWriter out(reportPath);
  ScratchRecalculator recalc(out);
  std::string line;
  while (in.ReadLine(line)) recalc.Feed(line);
  recalc.Finish();
  // The reader is closed first, so the report is no longer open here when the finished file
  // replaces it.
  in.Close();
  out.Commit();
  return recalc.Unscaled();
}

}  // namespace rozurazi
