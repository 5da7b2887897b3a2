// The report list's rules that need no window: the Backspace jump's memory and the
// check marks of "Chec&k ALL" and "Clea&r ALL".
#pragma once

#include <vector>

#include "data/catalogue.h"

namespace rozurazi {

// Remembers the rows selected at the last two Backspace presses. It lives for the whole
// run and is not reset when the list is rebuilt.
class BackspaceMemory {
 public:
  // A Backspace pressed with row `current` selected in a list of `rowCount` rows. Returns
  // the row to jump to: the one selected at the Backspace before, or -1 for none (the
  // first press, or a remembered row that a rebuild to fewer rows has left past the end).
  int Press(int current, int rowCount);

 private:
  int previous_ = -1;
  int last_ = -1;
};

// Every row with a report checked, every padding row unchecked.
void CheckAllRows(std::vector<CatalogueRow>& rows);
// Every row unchecked.
void ClearAllRows(std::vector<CatalogueRow>& rows);

}  // namespace rozurazi
