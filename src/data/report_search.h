// Finding a text in report text: in the report on the screen and across every listed
// report of the day. Text and needle are code page 437 bytes; lines end as the viewer
// ends them (CR LF, LF or a lone CR), so a hit's line and column are the viewer's own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/reports.h"

namespace rozurazi {

enum class MatchCase { Ignore, Respect };

// One occurrence: the line (from 0), the column (from 0) and the length in bytes.
struct TextHit {
  std::size_t Line = 0;
  std::size_t Column = 0;
  std::size_t Length = 0;
  friend bool operator==(const TextHit&, const TextHit&) = default;
};

// Every occurrence of `needle` in `text`, in text order; occurrences do not overlap and
// never span a line end. Ignoring case folds the letters of code page 437 that have both
// cases (the ASCII letters and the accented pairs such as "e acute"). An empty needle finds nothing.
std::vector<TextHit> FindInText(std::string_view text, std::string_view needle,
                                MatchCase matchCase = MatchCase::Ignore);

// The occurrence to move to from the cursor at (`line`, `column`): the first one starting
// after it (`forward`) or before it, wrapping at the ends. -1 when there are no hits.
// `wrapped` (when given) tells whether the move passed an end of the text.
int NextHit(const std::vector<TextHit>& hits, std::size_t line, std::size_t column, bool forward,
            bool* wrapped = nullptr);

// How many bytes of a line a hit keeps to show: many times a report's 80 columns.
constexpr std::size_t kHitTextMax = 1024;

// One line of a listed report that holds the text.
struct ReportHit {
  std::size_t Row = 0;   // the row of the report list
  std::size_t Line = 0;  // the line, from 0
  std::size_t Column = 0;
  std::string Text;  // the line's bytes, without its end; its first kHitTextMax bytes
};

struct ReportSearch {
  std::vector<ReportHit> Hits;  // in list order, then line order; one per line
  std::size_t Reports = 0;      // how many reports hold the text
  bool Cut = false;             // more lines hold it than `maxHits`
};

// Every line of every report of `rows` (padding rows and rows whose file is gone are
// passed over) that holds `needle`, at most `maxHits` lines in all; `Reports` counts every
// report that holds it, listed lines or not. A report is read a block at a time, never held
// whole, so one of any size (one too large for the viewer too) is searched in the memory
// of a small one and in time in proportion to its size.
ReportSearch SearchReports(const ReportStore& keys, const std::vector<CatalogueRow>& rows, std::string_view needle,
                           MatchCase matchCase = MatchCase::Ignore, std::size_t maxHits = 5000);

// The title of a report: its first line after the "@" and the key, with the control bytes
// left out and the outer blanks trimmed; empty when the file is gone.
std::string ReportTitleLine(const std::string& path);

}  // namespace rozurazi
