/*
 * Picks the row a Backspace jumps to and sets check marks in bulk.
 */
#include "data/list_rules.h"

namespace rozurazi {

int BackspaceMemory::Press(int current, int rowCount) {
  // Shifted before the range test, so a press returning -1 is remembered too: rows 3, 7 give -1,
  // 3.
  previous_ = last_;
  last_ = current;
  if (previous_ < 0 || previous_ >= rowCount) return -1;
  return previous_;
}

void CheckAllRows(std::vector<CatalogueRow>& rows) {
  for (CatalogueRow& row : rows) row.Checked = !row.Text.empty();
}

void ClearAllRows(std::vector<CatalogueRow>& rows) {
  for (CatalogueRow& row : rows) row.Checked = false;
}

}  // namespace rozurazi
