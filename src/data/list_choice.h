// What the options dialog shows and sets: the report types, the track groups and emax
// taken from the settings and written back, and the user's check marks and selection
// carried over to the rebuilt report list.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/settings.h"

namespace rozurazi {

// The report type letters in the order of the dialog's rows.
inline constexpr std::array<char, 4> kReportTypeRows = {'A', 'X', 'E', 'B'};

struct TrackGroupChoice {
  std::string Text;  // the row of the track group table, trailing blanks included
  bool Checked = false;
};

struct OptionsChoice {
  std::array<bool, 4> Types{};  // rows A, X, E, B
  std::vector<TrackGroupChoice> Groups;
  int Emax = kPerformanceLimitMin;
};

// The dialog's state from the settings: a type row checked when its letter is selected;
// the consulted track group rows (the first 26 up to the first empty one), each checked
// when its first three characters are "(" + a selected group letter + ")"; emax.
OptionsChoice OptionsFromSettings(const SettingsRecord& settings);

// The dialog's choice into the settings: the checked type letters in row order, the group
// letters of the checked rows in table order, emax; EmaxChanged tells whether emax now
// differs from `openedEmax`, the value the dialog opened with.
void ApplyOptionsChoice(SettingsRecord& settings, const OptionsChoice& choice, int openedEmax);

// Each new row whose text was a row of `saved` takes that row's mark (the last of several
// such rows decides, as for padding rows); other rows keep theirs. Every row is kept,
// however long the list.
void CarryCheckMarks(const std::vector<CatalogueRow>& saved, std::vector<CatalogueRow>& rows);

// The row to select after a rebuild: the last row whose text is `selectedText` (empty for
// a padding row or for no selection), else `rebuiltSelection`.
int CarrySelection(const std::vector<CatalogueRow>& rows, std::string_view selectedText, int rebuiltSelection);

}  // namespace rozurazi
