// Which cells a frame has to draw again.
#include "host/frontend/drawn_cells.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs one frame's comparison and returns the cell numbers it reports, in the order reported. The
// tracker is updated on the way, so a second call with the same page, phase and columns finds
// nothing.
std::vector<int> changed_cells(drawn_cells *d, const std::vector<uint8_t> &page, int phase, int columns) {
  uint16_t changed[DRAWN_CELLS_MAX];
  int n = drawn_cells_update(d, page.data(), phase, columns, changed);
  return std::vector<int>(changed, changed + n);
}

// The steps share one page and one tracker, so each is compared with the state its predecessor
// left, and their order matters.
TEST(DrawnCells, FindsExactlyTheCellsWhoseLookChanged) {
  std::vector<uint8_t> page(4000, 0);
  for (int i = 0; i < 2000; i++) page[2 * i] = uint8_t('a' + i % 26), page[2 * i + 1] = 0x17;
  // Attributes with the top bit set blink, here 0x9C and 0xF1; the 0x17 of the other cells does
  // not. Cells 3 and 1500 are therefore the ones a change of phase must report.
  page[2 * 3 + 1] = 0x9C;     // blinks
  page[2 * 1500 + 1] = 0xF1;  // blinks
  drawn_cells d{};
  drawn_cells_forget(&d);
  EXPECT_EQ(changed_cells(&d, page, 1, 80).size(), 2000u) << "nothing known: every cell";

  struct step {
    const char *what;
    int cell;        // written before the frame, or -1
    uint8_t ch, attr;
    int phase, columns;
    std::vector<int> want;  // empty with all = true: every cell of the page
    bool all;
  };
  const step steps[] = {
      {"the same page", -1, 0, 0, 1, 80, {}, false},
      {"a new character", 42, 'Z', 0x17, 1, 80, {42}, false},
      {"a new attribute", 1999, 'a' + 1999 % 26, 0x71, 1, 80, {1999}, false},
      {"the blink phase turns: the blinking cells alone", -1, 0, 0, 2, 80, {3, 1500}, false},
      {"a hidden blinking cell's character", 3, 'Q', 0x9C, 2, 80, {3}, false},
      {"blinking off", -1, 0, 0, 0, 80, {3, 1500}, false},
      {"the same attribute written again", 7, 'a' + 7 % 26, 0x17, 0, 80, {}, false},
      {"40 columns: every cell of the page", -1, 0, 0, 0, 40, {}, true},
  };
  for (const step &st : steps) {
    SCOPED_TRACE(st.what);
    if (st.cell >= 0) page[2 * st.cell] = st.ch, page[2 * st.cell + 1] = st.attr;
    std::vector<int> got = changed_cells(&d, page, st.phase, st.columns);
    // 25 rows of 40 columns are 1000 cells, half of what the 80-column page had.
    if (st.all) EXPECT_EQ(got.size(), size_t(25 * st.columns));
    else EXPECT_EQ(got, st.want);
  }
  drawn_cells_forget(&d);
  EXPECT_EQ(changed_cells(&d, page, 0, 40).size(), 1000u) << "forgotten: every cell again";
}

}  // namespace
