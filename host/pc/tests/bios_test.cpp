// The BIOS services: timer tick, equipment and memory, keyboard, host
// services, and the video services on the text screen, palette and fonts.
#include <gtest/gtest.h>

#include <cstring>

#include "host/pc/display.h"
#include "host/pc/key_queue.h"
#include "host/pc/machine_api.h"
#include "host/pc/services.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

// Drives the BIOS services as a guest program would: a test loads registers, raises a vector
// through the test machine's call, and checks the registers, flags, low BIOS memory, text screen
// or device state left behind. A machine keeps its state from one call to the next, so within a
// test the order of calls matters and registers not reloaded carry over. Tables whose rows would
// disturb each other build a new machine for each row. The screen helpers share one layout: 25
// rows of 160 bytes from 0xB8000, a character byte and then an attribute byte for each cell.
uint16_t cell(const machine_state *m, int row, int column) {
  return mem_read16(m, 0xB8000 + uint32_t(row * 160 + column * 2));
}

// Gives each row its own letter, 'A' in row 0 to 'Y' in row 24, so that after a scroll a cell's
// letter tells which row it came from.
void fill_screen(machine_state *m) {
  for (int r = 0; r < 25; r++)
    for (int c = 0; c < 80; c++) mem_write16(m, 0xB8000 + uint32_t(r * 160 + c * 2), uint16_t(0x0700 | ('A' + r)));
}

// Loads AX only; BX, CX, DX, BP and ES must be set beforehand where the function reads them.
int video(pc_test_machine &t, uint16_t ax) {
  t->regs[REG_AX] = ax;
  return t.call(0x10);
}

TEST(BiosMisc, TimerEquipmentMemoryAndUnknownVectors) {
  pc_test_machine t;
  // The low word starts at its maximum so that one tick must carry: 0xFFFF + 1 leaves 0 here and 1
  // in the high word at 0x46E.
  mem_write16(t.m, 0x46C, 0xFFFF);
  t.call(0x08);
  EXPECT_EQ(mem_read16(t.m, 0x46C), 0);
  EXPECT_EQ(mem_read16(t.m, 0x46E), 1);  // 32-bit count
  // The tick queues the user hook 1Ch as an interrupt. The assertion stops the test before an
  // empty queue is read.
  ASSERT_EQ(t->irq_count, 1);
  EXPECT_EQ(t->irq_queue[0], 0x1C);
  t.call(0x11);
  // Bits 0, 5 and 6 of the equipment word: diskettes present, an 80-column colour start, and two
  // drives.
  EXPECT_EQ(t.ax(), 0x0061);
  t.call(0x12);
  // 736 KB is 0xB8000 bytes, so conventional memory ends exactly where the text screen begins.
  EXPECT_EQ(t.ax(), 736);
  t->regs[REG_AX] = 0x4300;  // an XMS query: no driver answers, nothing changes
  uint16_t before[8];
  std::memcpy(before, t->regs, sizeof before);
  EXPECT_EQ(t.call(0x2F), STEP_CONTINUE);
  EXPECT_EQ(std::memcmp(before, t->regs, sizeof before), 0);
  // Cleared first, so that the carry seen afterwards can only come from the service.
  t->flags &= ~FLAG_CF;
  t.call(0x15);
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(reg_ah(t.m), 0x86);
}

TEST(BiosKeyboard, ReadWaitsPeekLeavesAndShiftAndRepeatRates) {
  pc_test_machine t;
  t->regs[REG_AX] = 0x0000;
  t->regs[REG_BX] = 0x1234;
  // With no key queued AX must stay as it was, because the repeated call reads its function number
  // from AH again.
  EXPECT_EQ(t.call(0x16), STEP_YIELD);  // called again until a key comes
  EXPECT_EQ(t.ax(), 0x0000);
  // Scan code 0x10 goes to AH and 'q' (0x71) to AL, giving 0x1071. The peek returns it with ZF
  // clear and leaves it queued, the read removes it, and the next peek sets ZF.
  key_queue_push(t.m, 'q', 0x10, 0);
  t->regs[REG_AX] = 0x0100;
  t.call(0x16);
  EXPECT_EQ(t.ax(), 0x1071);
  EXPECT_FALSE(t->flags & FLAG_ZF);
  t->regs[REG_AX] = 0x0000;
  EXPECT_EQ(t.call(0x16), STEP_CONTINUE);
  EXPECT_EQ(t.ax(), 0x1071);
  t->regs[REG_AX] = 0x0100;
  t.call(0x16);
  EXPECT_TRUE(t->flags & FLAG_ZF);
  t->dev.shift_state = 0x0A;
  t->regs[REG_AX] = 0x0200;
  t.call(0x16);
  EXPECT_EQ(reg_al(t.m), 0x0A);
  // The answer 7 has one bit for each of the subfunctions 0300h, 0304h and 0305h, the ones the
  // table below uses.
  t->regs[REG_AX] = 0x0900;
  t.call(0x16);
  EXPECT_EQ(reg_al(t.m), 7);

  // BH counts delay steps of 250 ms starting at one step, so 1 gives 500 and 3 gives 1000; BL
  // selects the repeat interval. The rows share one machine, and the repeat-off row expects the
  // 1000 ms delay set by the row before it, so their order matters.
  struct {
    uint16_t ax, bx;
    int32_t delay, interval;
  } rates[] = {
      {0x0305, 0x0100, 500, 33},    // the engine's normal setting (BH 1, BL 0)
      {0x0305, 0x0006, 250, 58},    // the engine's fast setting (BL 6)
      {0x0305, 0x031F, 1000, 500},  // slowest
      {0x0304, 0x0000, 1000, 0},    // repeat off
      {0x0300, 0x0000, 500, 100},   // defaults
  };
  for (const auto &r : rates) {
    t->regs[REG_AX] = r.ax;
    t->regs[REG_BX] = r.bx;
    t.call(0x16);
    EXPECT_EQ(t->dev.repeat_delay_ms, r.delay) << std::hex << r.ax << " " << r.bx;
    EXPECT_EQ(t->dev.repeat_interval_ms, r.interval) << std::hex << r.ax << " " << r.bx;
  }
}

TEST(BiosKeyboard, SeventeenPollsBetweenTicksSleep) {
  pc_test_machine t;
  // No timer tick runs in this test, so all polls fall into one interval: 16 pass and the 17th
  // asks the driver to wait.
  for (int i = 1; i <= 16; i++) {
    t->regs[REG_AX] = 0x0100;
    EXPECT_EQ(t.call(0x16), STEP_CONTINUE) << i;
  }
  t->regs[REG_AX] = 0x0100;
  EXPECT_EQ(t.call(0x16), STEP_WAIT);
  t->regs[REG_AX] = 0x0100;
  EXPECT_EQ(t.call(0x16), STEP_CONTINUE);  // counting starts over
  // Forty polls are well past the limit of 16, so a throttle still active would show up as a
  // STEP_WAIT.
  t->dev.idle_throttle_off = true;
  for (int i = 0; i < 40; i++) {
    t->regs[REG_AX] = 0x0100;
    EXPECT_EQ(t.call(0x16), STEP_CONTINUE);
  }
}

TEST(BiosHostService, AnswersOnlyItsMagicAndSetsHostSettings) {
  // CX decides whether the service answers: 0xBABA asks for presence and comes back as 0x1515,
  // which the other functions then expect. The sleep function carries its length in the result, so
  // DX 250 gives STEP_SLEEP_BASE + 250.
  struct {
    uint16_t ax, bx, cx, dx;
    int result;
    bool carry;
    uint16_t cx_after;
  } cases[] = {
      {0x0100, 0, 0xBABA, 0, STEP_CONTINUE, false, 0x1515},  // presence query
      {0x0700, 0, 0xBABA, 0, STEP_CONTINUE, true, 0xBABA},
      {0x0000, 0, 0x1515, 0, STEP_CONTINUE, true, 0x1515},
      {0x0200, 0, 0x1515, 0, STEP_WAIT, false, 0x1515},
      {0x0300, 0, 0x1515, 250, STEP_SLEEP_BASE + 250, false, 0x1515},
      {0x0300, 0, 0x1234, 250, STEP_CONTINUE, true, 0x1234},  // not for us: CF untouched (set before)
  };
  for (const auto &c : cases) {
    pc_test_machine t;
    // Set beforehand, so a row expecting no carry proves that the service cleared it; a row
    // expecting carry holds whether it was set or left alone.
    t->flags |= FLAG_CF;
    t->regs[REG_AX] = c.ax;
    t->regs[REG_BX] = c.bx;
    t->regs[REG_CX] = c.cx;
    t->regs[REG_DX] = c.dx;
    EXPECT_EQ(t.call(0xA5), c.result) << std::hex << c.ax << " " << c.cx;
    EXPECT_EQ(t.carry(), c.carry) << std::hex << c.ax << " " << c.cx;
    EXPECT_EQ(t->regs[REG_CX], c.cx_after);
  }
  pc_test_machine t;
  // Reloads CX on each call, while the machine and its settings carry over between calls.
  auto call = [&](uint16_t ax, uint16_t bx, uint16_t dx) {
    t->regs[REG_AX] = ax;
    t->regs[REG_BX] = bx;
    t->regs[REG_CX] = 0x1515;
    t->regs[REG_DX] = dx;
    t.call(0xA5);
  };
  // The same AX as the presence query, but with 0x1515 in CX it sets the throttle: AL 0 turns it
  // off and AL 1 turns it on again.
  call(0x0100, 0, 0);
  EXPECT_TRUE(t->dev.idle_throttle_off);
  call(0x0101, 0, 0);
  EXPECT_FALSE(t->dev.idle_throttle_off);
  // 0xFFFF means "leave this one": first only the delay changes, to 300, then only the interval,
  // to 40.
  call(0x0400, 300, 0xFFFF);
  EXPECT_EQ(t->dev.repeat_delay_ms, 300);
  EXPECT_EQ(t->dev.repeat_interval_ms, 100);
  call(0x0400, 0xFFFF, 40);
  EXPECT_EQ(t->dev.repeat_delay_ms, 300);
  EXPECT_EQ(t->dev.repeat_interval_ms, 40);
  call(0x0500, 0, 0);
  EXPECT_FALSE(t->dev.step_sound);
  // AL 0 turns blinking off, yet the half period in DX is still stored.
  call(0x0600, 0, 400);
  EXPECT_FALSE(t->dev.blink_enabled);
  EXPECT_EQ(t->dev.blink_half_period_ms, 400);
}

TEST(BiosVideo, TeleprinterWrapsScrollsAndHandlesControls) {
  pc_test_machine t;
  fill_screen(t.m);
  // The cursor word holds the row in its high byte and the column in its low byte; this is the
  // last cell, so printing there has to wrap and scroll.
  mem_write16(t.m, 0x450, 0x184F);  // row 24, column 79
  video(t, 0x0E21);
  EXPECT_EQ(cell(t.m, 23, 79), 0x0721);  // written, then scrolled up with the rest
  EXPECT_EQ(cell(t.m, 0, 0), 0x0700 | 'B');
  for (int c = 0; c < 80; c++) EXPECT_EQ(cell(t.m, 24, c), 0x0700) << c;
  EXPECT_EQ(mem_read16(t.m, 0x450), 0x1800);
  // Continues from row 24, column 0. Backspace stops at column 0 instead of climbing to the row
  // above, and the bell leaves the cursor alone.
  struct {
    uint8_t ch;
    uint16_t cursor_after;
  } steps[] = {{'x', 0x1801}, {0x08, 0x1800}, {0x08, 0x1800}, {'y', 0x1801}, {0x0D, 0x1800}, {0x07, 0x1800}};
  for (const auto &s : steps) {
    video(t, uint16_t(0x0E00 | s.ch));
    EXPECT_EQ(mem_read16(t.m, 0x450), s.cursor_after) << int(s.ch);
  }
  EXPECT_EQ(cell(t.m, 24, 0), 0x0700 | 'y');  // the attribute stays
  mem_write16(t.m, 0x450, 0x0500);
  video(t, 0x0E0A);
  EXPECT_EQ(mem_read16(t.m, 0x450), 0x0600);
}

TEST(BiosVideo, ScrollWindowMovesClearsAndStaysInside) {
  // AL is the line count, BH the fill attribute, CX the top left and DX the bottom right corner,
  // both inclusive. For 0x0205 to 0x0A10 and two lines, row 2 receives row 4 ('E'), row 8 receives
  // row 10 ('K'), and rows 9 and 10 are filled.
  struct {
    uint16_t ax, bx, cx, dx;
    int row, column;
    uint16_t expected;
  } cases[] = {
      {0x0600, 0x1F00, 0x0000, 0x184F, 10, 10, 0x1F00},  // AL 0: cleared to character 0, not spaces
      {0x0602, 0x3000, 0x0205, 0x0A10, 2, 5, 0x0700 | 'E'},
      {0x0602, 0x3000, 0x0205, 0x0A10, 8, 16, 0x0700 | 'K'},
      {0x0602, 0x3000, 0x0205, 0x0A10, 9, 5, 0x3000},
      {0x0602, 0x3000, 0x0205, 0x0A10, 2, 4, 0x0700 | 'C'},   // left of the window
      {0x0609, 0x3000, 0x0A00, 0x0C4F, 10, 0, 0x3000},        // more lines than the window: only it is cleared
      {0x0609, 0x3000, 0x0A00, 0x0C4F, 9, 0, 0x0700 | 'J'},
      {0x0601, 0x3000, 0x0010, 0x0405, 3, 12, 0x0700 | 'D'},  // right < left: nothing
  };
  // Each row needs a freshly filled screen, since the letters name their source row only until the
  // first scroll.
  for (const auto &c : cases) {
    pc_test_machine t;
    fill_screen(t.m);
    t->regs[REG_BX] = c.bx;
    t->regs[REG_CX] = c.cx;
    t->regs[REG_DX] = c.dx;
    video(t, c.ax);
    EXPECT_EQ(cell(t.m, c.row, c.column), c.expected)
        << std::hex << c.ax << " " << c.cx << " " << c.dx << " @" << std::dec << c.row << "," << c.column;
  }
}

TEST(BiosVideo, ModeCursorAndStateQueries) {
  pc_test_machine t;
  t->regs[REG_DX] = 0x0C22;
  video(t, 0x0200);
  video(t, 0x0300);
  EXPECT_EQ(t->regs[REG_DX], 0x0C22);
  video(t, 0x0F00);
  // AH holds 80 columns (0x50) and AL the mode, 3.
  EXPECT_EQ(t.ax(), 0x5003);
  // Bit 5 of CH is the cursor-off bit of the cursor shape.
  t->regs[REG_CX] = 0x2000;
  video(t, 0x0100);
  EXPECT_TRUE(machine_video(t.m).cursor_hidden);
  video(t, 0x0001);  // 40 columns
  EXPECT_EQ(machine_video(t.m).columns, 40);
  EXPECT_EQ(t->mem[0x449], 1);
  EXPECT_EQ(t->dev.display->font_height, 16);  // the 8x8 font at double height
  video(t, 0x0083);  // bit 7 (keep the screen) is dropped
  EXPECT_EQ(t->dev.video_mode, 3);
  EXPECT_EQ(t->dev.display->font_height, 14);
  // BH starts as 0xFF and BL as 0x10, so a BX of 0 must have been written by the service: colour,
  // with 64 KB.
  t->regs[REG_BX] = 0xFF10;
  video(t, 0x1200);
  EXPECT_EQ(t->regs[REG_BX], 0);  // an EGA answers
  video(t, 0x1A00);
  EXPECT_EQ(reg_al(t.m), 0x1A);
  // Display code 8 is a VGA with a colour monitor; AL repeating 0x1A marks the function as
  // supported.
  EXPECT_EQ(t->regs[REG_BX], 8);
  t->flags &= ~FLAG_CF;
  video(t, 0x4F00);
  EXPECT_TRUE(t.carry());
}

TEST(BiosVideo, PaletteRegistersAndColourTable) {
  pc_test_machine t;
  // BL names the register and BH its value. A displayed colour is looked up through the register
  // in the DAC table, which is why changing DAC 63 below also changes colour 1.
  t->regs[REG_BX] = 0x3F01;  // register 1 = 63 (white)
  video(t, 0x1000);
  EXPECT_EQ(t->dev.display->palette_regs[1], 63);
  EXPECT_EQ(t->dev.display->display_colours[1], 0xFFFFFFFFu);
  t->regs[REG_BX] = 0x0001;
  video(t, 0x1007);
  EXPECT_EQ(reg_bh(t.m), 63);
  t->regs[REG_BX] = 63;  // DAC 63 = (63, 0, 31)
  // DH, CH and CL are red, green and blue in six bits, scaled by 255/63: 31 becomes 125, the 0x7D
  // in the colour checked below.
  t->regs[REG_DX] = 0x3F00;
  t->regs[REG_CX] = 0x001F;
  video(t, 0x1010);
  EXPECT_EQ(t->dev.display->dac_table[63][0], 255);
  EXPECT_EQ(t->dev.display->dac_table[63][2], 31 * 255 / 63);
  EXPECT_EQ(t->dev.display->display_colours[1], 0xFFFF007Du);
  // Reading back must return the six-bit value: 125 * 63 / 255 is about 30.9, so truncating the
  // scaled value would give 30, not 31.
  t->regs[REG_BX] = 63;
  video(t, 0x1015);
  EXPECT_EQ(reg_dh(t.m), 63);
  EXPECT_EQ(reg_cl(t.m), 31);
  // Block writes and reads; entries past 63 are skipped.
  const uint8_t triples[] = {10, 20, 30, 40, 50, 60};
  for (int i = 0; i < 6; i++) mem_write8_at(t.m, TEST_DATA_SEG, uint16_t(i), triples[i]);
  t->sregs[SREG_ES] = TEST_DATA_SEG;
  // Two entries from 63 would reach 64, so only the first triple lands. The later read from 62
  // puts entry 63 at offsets 0x103 to 0x105.
  t->regs[REG_BX] = 63;
  t->regs[REG_CX] = 2;
  t->regs[REG_DX] = 0;
  video(t, 0x1012);
  EXPECT_EQ(t->dev.display->dac_table[63][1], 20 * 255 / 63);
  t->regs[REG_BX] = 62;
  t->regs[REG_CX] = 2;
  t->regs[REG_DX] = 0x100;
  video(t, 0x1017);
  EXPECT_EQ(mem_read8_at(t.m, TEST_DATA_SEG, 0x103), 10);
  EXPECT_EQ(mem_read8_at(t.m, TEST_DATA_SEG, 0x105), 30);
  // All 17 registers at once, and back.
  for (int i = 0; i < 17; i++) mem_write8_at(t.m, TEST_DATA_SEG, uint16_t(0x200 + i), uint8_t(i + 1));
  // The block is the 16 palette registers followed by the border colour at index 16, which
  // function 1008h returns alone in BH.
  t->regs[REG_DX] = 0x200;
  video(t, 0x1002);
  EXPECT_EQ(t->dev.display->palette_regs[16], 17);
  t->regs[REG_DX] = 0x300;
  video(t, 0x1009);
  EXPECT_EQ(mem_read8_at(t.m, TEST_DATA_SEG, 0x300 + 15), 16);
  video(t, 0x1008);
  EXPECT_EQ(reg_bh(t.m), 17);
  t->regs[REG_BX] = 0x0000;  // bright backgrounds
  video(t, 0x1003);
  EXPECT_FALSE(t->dev.blink_enabled);
}

TEST(BiosVideo, CharacterGeneratorLoadsWholeAndPartialFonts) {
  pc_test_machine t;
  // A whole 8x8 font: installed line-doubled, and kept by a mode set.
  for (int i = 0; i < 256 * 8; i++) mem_write8(t.m, 0x30000 + uint32_t(i), uint8_t(i / 8));
  // ES:BP points at the glyphs, here linear 0x30000 as filled above. BH is the bytes per glyph, CX
  // the number of glyphs and DX the first character code.
  t->sregs[SREG_ES] = 0x3000;
  t->regs[REG_BP] = 0;
  t->regs[REG_BX] = 0x0800;
  t->regs[REG_CX] = 256;
  t->regs[REG_DX] = 0;
  video(t, 0x1100);
  EXPECT_EQ(t->dev.display->font_height, 16);
  EXPECT_EQ(t->dev.display->font_data[0x41 * 16 + 15], 0x41);
  // With a built-in font this mode set would select the 14-line one; an uploaded font has to
  // survive it.
  video(t, 0x0003);
  EXPECT_EQ(t->dev.display->font_height, 16);
  EXPECT_EQ(t->dev.display->font_data[0x41 * 16], 0x41);
  // Back to the built-in 8x14 font, then a partial upload of the same height.
  video(t, 0x1111);
  EXPECT_EQ(t->dev.display->font_height, 14);
  for (int i = 0; i < 14 * 14; i++) mem_write8(t.m, 0x30000 + uint32_t(i), 0xAA);
  t->regs[REG_BX] = 0x0E00;
  t->regs[REG_CX] = 14;
  // Fourteen glyphs from 133 cover codes 133 to 146; the checks take the first byte, the last byte
  // and everything below 133.
  t->regs[REG_DX] = 133;
  video(t, 0x1110);
  EXPECT_EQ(t->dev.display->font_data[133 * 14], 0xAA);
  EXPECT_EQ(t->dev.display->font_data[146 * 14 + 13], 0xAA);
  EXPECT_EQ(std::memcmp(t->dev.display->font_data, builtin_font_ega, 133 * 14), 0);
  // A partial upload of another height is refused, CF unchanged.
  t->regs[REG_BX] = 0x0800;
  t->flags &= ~FLAG_CF;
  video(t, 0x1110);
  EXPECT_FALSE(t.carry());
  EXPECT_EQ(t->dev.display->font_height, 14);
  // Glyphs past the last one are not written anywhere.
  t->regs[REG_BX] = 0x0E00;
  // Forty glyphs from 250 would run to 289; only the six codes up to 255 exist.
  t->regs[REG_CX] = 40;
  t->regs[REG_DX] = 250;
  video(t, 0x1110);
  EXPECT_EQ(t->dev.display->font_data[255 * 14], 0xAA);
  // More than 16 lines does not fit the glyph store.
  t->regs[REG_BX] = 0x2000;
  // 32 lines with all 256 glyphs is a whole font, so the same-height rule for partial uploads is
  // not what refuses it, and this refusal does set CF.
  t->regs[REG_DX] = 0;
  t->regs[REG_CX] = 256;
  video(t, 0x1110);
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(t->dev.display->font_height, 14);
}

}  // namespace
