/*
 * Translates between the settings' strings of single letters and the dialog's rows of check marks,
 * and carries marks and selection over a list rebuild. A group's letter is the second character of
 * its row, both when reading and when writing back. The carrying functions match rows by text, as
 * a rebuild may move them.
 */
#include "data/list_choice.h"

#include <unordered_map>

namespace rozurazi {

OptionsChoice OptionsFromSettings(const SettingsRecord& settings) {
  OptionsChoice choice;
  const std::string_view types = settings.SelectedReportTypes;
  for (std::size_t i = 0; i < kReportTypeRows.size(); ++i) {
    choice.Types[i] = types.find(kReportTypeRows[i]) != std::string_view::npos;
  }
  const std::string_view groups = settings.SelectedGroups;
  for (std::size_t i = 0; i < kTrackGroupRowsConsulted && i < settings.TrackGroupTable.size(); ++i) {
    const std::string& row = settings.TrackGroupTable[i].str();
    if (row.empty()) break;
    TrackGroupChoice group{row, false};
    for (char c : groups) {
      // With groups "AC", the row "(C) x" is checked when c is 'C'; the length test keeps the
      // three indexes in range.
      if (row.size() >= 3 && row[0] == '(' && row[1] == c && row[2] == ')') group.Checked = true;
    }
    choice.Groups.push_back(std::move(group));
  }
  choice.Emax = settings.emax;
  return choice;
}

void ApplyOptionsChoice(SettingsRecord& settings, const OptionsChoice& choice, int openedEmax) {
  std::string types;
  for (std::size_t i = 0; i < kReportTypeRows.size(); ++i) {
    if (choice.Types[i]) types += kReportTypeRows[i];
  }
  settings.SelectedReportTypes = types;
  // Built from the rows in `choice` alone, so a letter selected before that has no row there is
  // dropped.
  std::string groups;
  for (const TrackGroupChoice& group : choice.Groups) {
    if (group.Checked && group.Text.size() >= 2) groups += group.Text[1];
  }
  settings.SelectedGroups = groups;
  settings.emax = static_cast<std::uint16_t>(choice.Emax);
  // Compared with the value at opening, as the line above has already overwritten the settings'
  // own.
  settings.EmaxChanged = choice.Emax != openedEmax;
}

void CarryCheckMarks(const std::vector<CatalogueRow>& saved, std::vector<CatalogueRow>& rows) {
  // The keys point into the texts of `saved`, so nothing is copied.
  std::unordered_map<std::string_view, bool> marks;
  for (const CatalogueRow& row : saved) marks[row.Text] = row.Checked;  // the last one stays
  for (CatalogueRow& row : rows) {
    auto it = marks.find(row.Text);
    if (it != marks.end()) row.Checked = it->second;
  }
}

int CarrySelection(const std::vector<CatalogueRow>& rows, std::string_view selectedText, int rebuiltSelection) {
  int selected = rebuiltSelection;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // No early exit: with matches at rows 2 and 5 the result is 5.
    if (rows[i].Text == selectedText) selected = static_cast<int>(i);
  }
  return selected;
}

}  // namespace rozurazi
