// The printer-driver page composer on arbitrary print files, drawn into the recording
// printer. The first input byte picks the layout letter (an unknown one included), the paper,
// the legal flag handed in, and whether the user cancels (then the next byte says after which
// sheet); the rest is the print file.
//
// Checks: the non-blank lines of every page of two or more lines are drawn, each once and in
// order, as the composer reads them (high bytes as their ASCII stand-ins, at most 80
// characters, no line or page end inside); nothing else is drawn; the printer is used as a
// real one allows (the recorder refuses the rest); no sheet stays empty; a portrait layout
// draws in one column and the landscape one in two; the legal flag is the long-paper test of
// the paper once a page is laid out, and unchanged otherwise; an unknown letter prints nothing;
// the progress hears of every sheet once, in order, and a cancel aborts the document after
// the sheets done so far, with nothing drawn out of order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "print/driver_compose.h"
#include "print/print_request.h"
#include "print_model.h"
#include "support/recording_printer.h"

namespace {

using namespace rozurazi;
using namespace rozurazi::fuzz;

// What a byte of 0x80 and above reads as: box lines as "-", "|" and "+", blocks as "*" and
// shades as "_*#", guillemets as "<" and ">", everything else as a blank.
char Fallback(unsigned char b) {
  if (b < 0x80) return static_cast<char>(b);
  if (b == 0xAE) return '<';
  if (b == 0xAF) return '>';
  if (b == 0xB0) return '_';
  if (b == 0xB1) return '*';
  if (b == 0xB2) return '#';
  if (b >= 0xDB && b <= 0xDF) return '*';
  if (b < 0xB3 || b > 0xDA) return ' ';
  if (b == 0xC4 || b == 0xCD) return '-';
  if ((b >= 0xB3 && b <= 0xB6) || b == 0xB9 || b == 0xBA || b == 0xC3 || b == 0xC6 || b == 0xC7 || b == 0xCC)
    return '|';
  return '+';
}

// What a byte is drawn as: the letters, figures and signs (0x80-0xAD, 0xE0-0xFE) as
// themselves, everything else from 0x80 up as its fallback.
char Drawn(unsigned char b) {
  if ((b >= 0x80 && b <= 0xAD) || (b >= 0xE0 && b <= 0xFE)) return static_cast<char>(b);
  return Fallback(b);
}

std::string FallbackOf(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(Fallback(static_cast<unsigned char>(c)));
  return out;
}

struct Paper {
  int width;  // portrait printable area, device units
  int height;
};
constexpr Paper kPapers[8] = {
    {5760, 7560},    // letter at 720 units per inch
    {5760, 9720},    // legal
    {5597, 8058},    // A4
    {2400, 3150},    // letter at 300 dpi
    {100, 80},       // a tiny page
    {60000, 90000},  // a page too large for 16-bit layout sizes
    {0, 0},          // a printer that reports no page
    {4800, 4800},    // a square page
};

// Counts the sheets it is told of and cancels after sheet `cancelAt` (0: never).
class SheetCounter : public PrintProgress {
 public:
  explicit SheetCounter(int cancelAt) : cancelAt_(cancelAt) {}
  bool SheetDone(int sheetsDone) override {
    FUZZ_CHECK(sheetsDone == ++told_,
               "sheet " + std::to_string(sheetsDone) + " told as number " + std::to_string(told_));
    return told_ != cancelAt_;
  }
  int told() const { return told_; }

 private:
  int cancelAt_;
  int told_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = HarnessFolder("driver");
  const std::string path = folder + "Rozurazi.PRN";

  InputCursor in(data, size);
  const std::uint8_t choice = in.Byte();
  static constexpr char kLetters[8] = {'G', 'H', 'I', 'J', 'K', 'G', 'H', 'J'};
  const char letter = kLetters[choice & 7];
  const Paper paper = kPapers[(choice >> 3) & 7];
  const bool legalBefore = (choice & 0x40) != 0;
  const int cancelAt = (choice & 0x80) != 0 ? in.Byte() % 5 + 1 : 0;
  const std::string_view file = in.Rest();
  WriteAll(path, file);

  RecordingPrinter printer({paper.width, paper.height}, {paper.height, paper.width});
  bool legal = legalBefore;
  SheetCounter progress(cancelAt);
  bool cancelled = false;
  try {
    DriverCompose(printer, path, letter, legal, &progress);
  } catch (const PrintCancelled&) {
    cancelled = true;
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("the composer failed: ") + e.what());
  }
  FUZZ_CHECK(cancelled == (cancelAt != 0 && progress.told() == cancelAt),
             "cancelled: " + std::to_string(cancelled) + " after " + std::to_string(progress.told()) + " sheets");
  FUZZ_CHECK(!printer.in_document(), "the document was left open");
  FUZZ_CHECK(TreeOf(folder) == std::set<std::string>{"Rozurazi.PRN"}, "files left: " + Join(TreeOf(folder)));

  if (letter == 'K') {
    FUZZ_CHECK(printer.calls().empty(), "an unknown layout used the printer");
    FUZZ_CHECK(legal == legalBefore, "an unknown layout changed the legal flag");
    return 0;
  }
  const auto kinds = printer.Kinds();
  FUZZ_CHECK(std::count(kinds.begin(), kinds.end(), PrinterCall::Kind::BeginDoc) == 1, "not one document");
  FUZZ_CHECK(kinds.back() == (cancelled ? PrinterCall::Kind::Abort : PrinterCall::Kind::EndDoc),
             "the document does not end as it should");

  // The lines the fallback leaves non-blank, as drawn: the layout is the fallback's.
  std::vector<std::string> expected;
  {
    const auto layout = ModelPages(file, true, [](unsigned char b) { return Fallback(b); });
    const auto shown = ModelPages(file, true, [](unsigned char b) { return Drawn(b); });
    for (std::size_t p = 0; p < layout.size(); ++p) {
      if (layout[p].lines.size() < 2) continue;
      for (std::size_t l = 0; l < layout[p].lines.size(); ++l)
        if (!IsBlankLine(layout[p].lines[l])) expected.push_back(shown[p].lines[l]);
    }
  }
  std::vector<std::string> drawn;
  std::set<int> columns;
  for (const PrinterCall& c : printer.calls()) {
    if (c.kind != PrinterCall::Kind::TextOut) continue;
    FUZZ_CHECK(c.text.size() <= 80, Show(c.text));
    FUZZ_CHECK(!IsBlankLine(FallbackOf(c.text)), "a blank line was drawn: " + Show(c.text));
    for (char ch : c.text) {
      const auto u = static_cast<unsigned char>(ch);
      FUZZ_CHECK(Drawn(u) == ch && u != 0x0D && u != 0x0A && u != 0x0C && u != 0x02, Show(c.text));
    }
    FUZZ_CHECK(c.x >= 0 && c.y >= 0, std::to_string(c.x) + "," + std::to_string(c.y));
    columns.insert(c.x);
    drawn.push_back(c.text);
  }
  if (cancelled) {
    // What was drawn before the cancel is the start of the print, in order.
    FUZZ_CHECK(drawn.size() <= expected.size() && std::equal(drawn.begin(), drawn.end(), expected.begin()),
               "a cancelled print drew lines out of order");
    return 0;
  }
  if (drawn != expected) {
    std::size_t at = 0;
    while (at < drawn.size() && at < expected.size() && drawn[at] == expected[at]) ++at;
    FUZZ_CHECK(false, "drawn " + std::to_string(drawn.size()) + " lines, expected " + std::to_string(expected.size()) +
                          "; first difference at line " + std::to_string(at) +
                          (at < drawn.size() ? ": drew " + Show(drawn[at]) : std::string()) +
                          (at < expected.size() ? ", expected " + Show(expected[at]) : std::string()));
  }
  FUZZ_CHECK(columns.size() <= (letter == 'G' ? 2u : 1u), std::to_string(columns.size()) + " columns");

  // A sheet is fed only for text: an empty print gives one empty sheet, never more.
  const auto sheets = printer.Sheets();
  FUZZ_CHECK(progress.told() == (drawn.empty() ? 0 : static_cast<int>(sheets.size())),
             "told of " + std::to_string(progress.told()) + " of " + std::to_string(sheets.size()) + " sheets");
  if (!drawn.empty()) {
    for (std::size_t s = 0; s < sheets.size(); ++s)
      FUZZ_CHECK(!sheets[s].empty(),
                 "sheet " + std::to_string(s + 1) + " of " + std::to_string(sheets.size()) + " is empty");
  } else {
    FUZZ_CHECK(sheets.size() == 1, std::to_string(sheets.size()) + " sheets for no text");
  }

  if (!drawn.empty()) {
    const double longer = std::max(paper.width, paper.height);
    const double shorter = std::min(paper.width, paper.height);
    const bool longPaper = longer / shorter > 1.4583333333333333;  // 35/24
    FUZZ_CHECK(legal == longPaper, "the legal flag is " + std::to_string(legal));
  } else {
    FUZZ_CHECK(legal == legalBefore, "no page laid out, yet the legal flag changed");
  }
  return 0;
}
