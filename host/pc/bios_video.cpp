// INT 10h: the video services on the colour text screen, the EGA palette
// registers, the colour table and the character generator.
#include <cstdio>
#include <cstring>

#include "host/pc/bios_data.h"
#include "host/pc/display.h"
#include "host/pc/services.h"
#include "host/pc/text_screen.h"

namespace {

// Logs the registers and sets carry as the sign of failure. Callers return its result directly, so
// the program simply continues.
int unsupported(machine_state *m) {
  std::fprintf(stderr, "int 0x10 AX=%04X AH=%02X AL=%02X BL=%02X\n", m->regs[REG_AX], reg_ah(m), reg_al(m),
               reg_bl(m));
  set_carry(m, true);
  return STEP_CONTINUE;
}

// A 6-bit colour level to 8 bits, with higher bits masked off and the result cut, not rounded: 63
// gives 255 and 32 gives 129. scale_down turns 129 back into (8127 + 127) / 255 = 32.
uint8_t scale_up(uint8_t v6) { return uint8_t((v6 & 63) * 255 / 63); }
// Rounded, so that a 6-bit value reads back as it was set.
uint8_t scale_down(uint8_t v8) { return uint8_t((v8 * 63 + 127) / 255); }

void set_mode(machine_state *m) {
  // The top bit of AL is dropped, so a request for 83h sets mode 3.
  m->dev.video_mode = reg_al(m) & 0x7F;
  bool eighty = (m->dev.video_mode & 2) != 0;
  // The BIOS data area follows the mode, as the run-time's console reads it there.
  mem_write8(m, BIOS_VIDEO_MODE, m->dev.video_mode);
  mem_write16(m, BIOS_SCREEN_COLUMNS, uint16_t(text_columns(m)));
  display_state *d = m->dev.display;
  // load_user_font clears this flag, so a program's own glyphs outlast a later mode change.
  if (d->font_reset_on_mode_set) video_set_builtin_font(d, eighty);
}

// Cases that change a palette register or a colour break out of the switch and reach the refresh
// at the end; those that only read, and the blink switch, return before it. The colour table holds
// 8-bit levels while programs see 6-bit ones, so values are scaled on the way in and out.
int palette_service(machine_state *m) {
  display_state *d = m->dev.display;
  uint8_t *regs = d->palette_regs;
  uint16_t es = m->sregs[SREG_ES], dx = m->regs[REG_DX], bx = m->regs[REG_BX];
  uint8_t bl = reg_bl(m), bh = reg_bh(m);
  switch (reg_al(m)) {
    case 0x00:
      if (bl <= 16) regs[bl] = bh;
      break;
    case 0x01: regs[16] = bh; break;
    case 0x02:
      // The cast wraps the offset inside the segment, as 16-bit addressing does: with DX at FFF8h,
      // register 8 is read from offset 0.
      for (int i = 0; i < 17; i++) regs[i] = mem_read8_at(m, es, uint16_t(dx + i));
      break;
    case 0x03: m->dev.blink_enabled = (bl & 1) != 0; return STEP_CONTINUE;
    case 0x07:
      if (bl <= 16) set_bh(m, regs[bl]);
      return STEP_CONTINUE;
    case 0x08: set_bh(m, regs[16]); return STEP_CONTINUE;
    case 0x09:
      for (int i = 0; i < 17; i++) mem_write8_at(m, es, uint16_t(dx + i), regs[i]);
      return STEP_CONTINUE;
    case 0x10:
      if (bx <= 63) {
        // The BIOS convention passes red in DH, green in CH and blue in CL.
        d->dac_table[bx][0] = scale_up(reg_dh(m));
        d->dac_table[bx][1] = scale_up(reg_ch(m));
        d->dac_table[bx][2] = scale_up(reg_cl(m));
      }
      break;
    case 0x12:
      for (uint32_t i = 0; i < m->regs[REG_CX]; i++) {
        uint32_t entry = bx + i;
        // Entries past the table are ignored: BX 60 with CX 8 sets 60 to 63 and drops the other
        // four.
        if (entry > 63) continue;
        for (int c = 0; c < 3; c++)
          d->dac_table[entry][c] = scale_up(mem_read8_at(m, es, uint16_t(dx + i * 3 + c)));
      }
      break;
    case 0x15:
      if (bl <= 63) {
        set_dh(m, scale_down(d->dac_table[bl][0]));
        set_ch(m, scale_down(d->dac_table[bl][1]));
        set_cl(m, scale_down(d->dac_table[bl][2]));
      }
      return STEP_CONTINUE;
    case 0x17:
      for (uint32_t i = 0; i < m->regs[REG_CX]; i++) {
        uint32_t entry = bx + i;
        // The block ends at entry 63, and the rest of the program's buffer stays as it was.
        if (entry > 63) break;
        for (int c = 0; c < 3; c++)
          mem_write8_at(m, es, uint16_t(dx + i * 3 + c), scale_down(d->dac_table[entry][c]));
      }
      return STEP_CONTINUE;
    default: return unsupported(m);
  }
  video_refresh_palette(d);
  return STEP_CONTINUE;
}

// A program's glyphs: CX glyphs from glyph DX, BH bytes each, at ES:BP.
// 8-line glyphs are kept line-doubled, as a 16-line set.
int load_user_font(machine_state *m) {
  int count = m->regs[REG_CX], first = m->regs[REG_DX], bytes = reg_bh(m);
  // With at most 16 bytes per glyph and the 256-glyph limit in the loop, the highest index written
  // is 255 * 16 + 15 = 4095.
  if (bytes == 0 || bytes > 16) return unsupported(m);
  display_state *d = m->dev.display;
  // Glyphs are stored at index times height, so a range starting above 0 cannot bring in a new
  // height without misplacing those already there. The refusal is logged, and carry is left alone.
  if (first != 0 && count < 256 && bytes != d->font_height) {
    std::fprintf(stderr, "int 0x10: character loading failed - partial changing of character sizes unsupported!\n");
    return STEP_CONTINUE;
  }
  // A locked character set ignores the load, and the program gets no error.
  if (d->charset_locked) return STEP_CONTINUE;
  int height = bytes == 8 ? 16 : bytes;
  uint16_t es = m->sregs[SREG_ES], bp = m->regs[REG_BP];
  for (int i = 0; i < count && first + i < 256; i++)
    for (int r = 0; r < height; r++) {
      // Each source row is used twice for 8-line glyphs: stored rows 0 and 1 come from byte 0,
      // rows 14 and 15 from byte 7.
      int row = bytes == 8 ? r / 2 : r;
      d->font_data[(first + i) * height + r] = mem_read8_at(m, es, uint16_t(bp + i * bytes + row));
    }
  d->font_height = height;
  d->font_reset_on_mode_set = false;
  video_publish_charset(d);
  return STEP_CONTINUE;
}

// The functions from 10h up are handled like their counterparts from 00h. 01h selects the builtin
// font that set_mode uses for 80 columns, 02h the one for 40.
int charset_service(machine_state *m) {
  display_state *d = m->dev.display;
  switch (reg_al(m)) {
    case 0x00:
    case 0x10: return load_user_font(m);
    case 0x01:
    case 0x11: video_set_builtin_font(d, true); return STEP_CONTINUE;
    case 0x02:
    case 0x12: video_set_builtin_font(d, false); return STEP_CONTINUE;
    default: return unsupported(m);
  }
}

}  // namespace

// AH selects the service, and results go back in the registers. Services that cannot fail here
// leave carry untouched; unknown ones end in unsupported().
int bios_video_service(machine_state *m) {
  switch (reg_ah(m)) {
    case 0x00: set_mode(m); return STEP_CONTINUE;
    case 0x01: m->dev.cursor_shape = m->regs[REG_CX]; return STEP_CONTINUE;
    // Accepted without effect, so a program calling these sees no carry set and nothing is logged.
    case 0x05:
    case 0x09:
    case 0x0A: return STEP_CONTINUE;
    // One word covers both cursor bytes, low byte first: DL lands in the column at 450h and DH in
    // the row at 451h.
    case 0x02: mem_write16(m, BIOS_CURSOR_COLUMN, m->regs[REG_DX]); return STEP_CONTINUE;
    case 0x03: m->regs[REG_DX] = mem_read16(m, BIOS_CURSOR_COLUMN); return STEP_CONTINUE;
    case 0x04: set_ah(m, 0); return STEP_CONTINUE;
    case 0x06:
      text_scroll_up(m, reg_al(m), reg_bh(m), reg_ch(m), reg_cl(m), reg_dh(m), reg_dl(m));
      return STEP_CONTINUE;
    case 0x08: {
      uint32_t cell = text_cell_linear(m, reg_bh(m), reg_bl(m));
      set_al(m, mem_read8(m, cell));
      set_bh(m, mem_read8(m, cell + 1));
      return STEP_CONTINUE;
    }
    case 0x0E: text_teletype(m, reg_al(m)); return STEP_CONTINUE;
    case 0x0F:
      set_al(m, m->dev.video_mode);
      // A byte read of the column word that set_mode stored; its low byte comes first and is
      // enough for 80.
      set_ah(m, mem_read8(m, BIOS_SCREEN_COLUMNS));
      set_bh(m, 0);
      return STEP_CONTINUE;
    case 0x10: return palette_service(m);
    case 0x11: return charset_service(m);
    case 0x12:
      if (reg_bl(m) == 0x10) {
        m->regs[REG_BX] = 0;
        m->regs[REG_CX] = 0;
      } else if (reg_bl(m) == 0x30) {
        // Returning the function number in AL is the BIOS way of saying that the call is
        // supported; 1Ah below answers likewise.
        set_al(m, 0x12);
      } else {
        return unsupported(m);
      }
      return STEP_CONTINUE;
    case 0x1A:
      if (reg_al(m) == 0) {
        set_al(m, 0x1A);
        m->regs[REG_BX] = 8;
      }
      return STEP_CONTINUE;
    default: return unsupported(m);
  }
}
