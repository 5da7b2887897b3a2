// The scratch recalculation: scratched horses leave a report's odds blocks and the odds
// of the horses that remain are rescaled so that each column's shares add up to one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rozurazi {

class LineWriter;

// An odds block opens at a line of exactly 80 characters whose columns 70-78 hold the
// frame bytes C4 C4 C2 C4 C4 C4 C4 C2 C4.
bool IsOddsBlockHeader(std::string_view line);
// Inside a block: a line of exactly 80 characters with "." in columns 72 and 77.
bool IsOddsLine(std::string_view line);

// The number in a four-character odds field: leading blanks, an optional minus, digits
// and at most one point (" 2.5", "12.0", "  .7", "-1.0"). Nothing for any other text.
std::optional<double> ParseOddsField(std::string_view field);

// `value` rounded to one decimal, right-aligned in four characters, cut to its first four
// (100 and more keep "100."); never "-0.0".
std::string FormatOddsField(double value);

// An odds block whose odds could not be rescaled: its marked lines are gone, its other
// lines stand as they were.
struct UnscaledOddsBlock {
  int headerLine;    // the line number of its header, from 1
  std::string race;  // "Race 5", from the last line before it that names a race; empty if none
  std::string reason;
};

// How a report tells the user of a block whose odds were not rescaled.
std::string UnscaledOddsMessage(const std::vector<UnscaledOddsBlock>& blocks);

// Rescales odds block by block as lines are fed in order, writing the result.
class ScratchRecalculator {
 public:
  explicit ScratchRecalculator(LineWriter& out) : out_(out) {}
  void Feed(std::string_view line);
  // The end of the report: a block still open is written as if it had been closed there.
  void Finish();
  // The blocks so far whose odds could not be rescaled.
  const std::vector<UnscaledOddsBlock>& Unscaled() const { return unscaled_; }

 private:
  // A line of the open block: where its text lies in held_, and its values.
  struct HeldLine {
    std::size_t start;
    std::size_t length;
    bool scratched;
    double a;
    double b;
  };
  void WriteBlock();

  void RefuseBlock(std::string reason);

  LineWriter& out_;
  bool inBlock_ = false;
  bool usable_ = true;  // every odds value of the block is a number other than -1
  std::string reason_;  // why not, when it is not
  int lineNumber_ = 0;
  int headerLine_ = 0;
  std::string race_;  // the race the lines so far last named
  std::vector<UnscaledOddsBlock> unscaled_;
  std::string held_;  // the block's lines, end to end
  std::vector<HeldLine> lines_;
  double sumA_ = 0;
  double sumB_ = 0;
};

// Rewrites the report file at `reportPath` through ScratchRecalculator. The result goes to
// a temporary file in the same folder, which replaces the report only once it is complete;
// a failure leaves the report as it was. Lines are kept whole and a byte 0x1A is kept as
// it stands. Returns the blocks whose odds could not be rescaled.
std::vector<UnscaledOddsBlock> ScratchRecalc(const std::string& reportPath);

}  // namespace rozurazi
