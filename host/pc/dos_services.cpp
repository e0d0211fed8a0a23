// INT 21h: the DOS services the engine and its run-time use, on the host
// directory as drive C:.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/pc/bios_data.h"
#include "host/pc/dos_files.h"
#include "host/pc/dos_find.h"
#include "host/pc/dos_path.h"
#include "host/pc/services.h"

namespace {

// Carries out INT 21h calls: dos_service picks the case by AH, and the helpers take their
// arguments from the emulated registers and memory, call the file, search and path functions, and
// put the results back into registers. Calls that can fail end in fail or succeed, which set the
// carry flag the program tests. The last error code stays in the DOS state, where function 59h
// finds it. The return value tells the caller whether the machine goes on or stops.
constexpr size_t NAME_CAP = 300;  // longer than any usable DOS path

// Overwrites AX with the code, so a caller that reports more, such as the largest block in BX,
// sets that register after this call.
int fail(machine_state *m, int code) {
  set_carry(m, true);
  m->regs[REG_AX] = uint16_t(code);
  m->dev.dos.last_error = uint16_t(code);
  return STEP_CONTINUE;
}

// Leaves last_error and AX alone: function 59h can still report an earlier failure, and results
// already placed in AX survive.
int succeed(machine_state *m) {
  set_carry(m, false);
  return STEP_CONTINUE;
}

bool is_pseudo(uint16_t handle) { return handle >= DOS_PSEUDO_HANDLE; }

uint32_t ds_dx(const machine_state *m) { return mem_linear(m->sregs[SREG_DS], m->regs[REG_DX]); }

// The name at DS:DX (or ES:DI); an unterminated one reads as empty.
void read_name(const machine_state *m, uint16_t seg, uint16_t off, char *out) {
  // Without a terminator, out holds the first 299 characters. They are dropped, because a cut-off
  // name could match a different file.
  if (!dos_read_string(m, seg, off, out, NAME_CAP)) out[0] = 0;
}

int dos_open_service(machine_state *m, bool create) {
  char name[NAME_CAP];
  read_name(m, m->sregs[SREG_DS], m->regs[REG_DX], name);
  // This is the name programs open to find out whether an expanded-memory manager is present. It
  // is compared exactly and before any path mapping, and only for open; create passes the name on
  // to dos_open.
  if (!create && std::strcmp(name, "EMMXXXX0") == 0) {
    m->regs[REG_AX] = DOS_PSEUDO_HANDLE;
    return succeed(m);
  }
  // AL is at most 0xFF, so an access mode from the program cannot set the create bit, which is bit
  // 16.
  int handle = dos_open(m, name, create ? DOS_OPEN_CREATE : reg_al(m));
  if (handle < 0) {
    // DOS's own codes: 3 for a missing directory, 4 for a full table, else 2.
    std::fprintf(stderr, create ? "creat: file not found: %s\n" : "open: file not found: %s\n", name);
    return fail(m, m->dev.dos.last_error ? int(m->dev.dos.last_error) : int(DOS_ERR_FILE_NOT_FOUND));
  }
  m->regs[REG_AX] = uint16_t(handle);
  return succeed(m);
}

int dos_close_service(machine_state *m) {
  uint16_t handle = m->regs[REG_BX];
  // The order matters: handles of the expanded-memory device and the standard devices report
  // success before dos_close is reached, so a program cannot close them.
  if (is_pseudo(handle) || dos_is_device_handle(handle) || dos_close(m, handle) == 0) return succeed(m);
  return fail(m, DOS_ERR_INVALID_HANDLE);
}

int dos_read_service(machine_state *m) {
  uint16_t handle = m->regs[REG_BX];
  // The expanded-memory handle has no data to read, and its -1 joins the failures of dos_read: the
  // program sees error 5 for them all.
  int32_t n = is_pseudo(handle) ? -1 : dos_read(m, handle, ds_dx(m), m->regs[REG_CX]);
  if (n < 0) return fail(m, DOS_ERR_ACCESS_DENIED);
  m->regs[REG_AX] = uint16_t(n);
  return succeed(m);
}

int dos_write_service(machine_state *m) {
  uint16_t handle = m->regs[REG_BX];
  if (is_pseudo(handle)) return fail(m, DOS_ERR_ACCESS_DENIED);
  // Device handles are left out, as there is nothing to cut; for them a count of zero goes on to
  // dos_write like any other.
  if (m->regs[REG_CX] == 0 && !dos_is_device_handle(handle)) {
    // Writing nothing cuts the file at its position.
    if (dos_truncate(m, handle) != 0) return fail(m, DOS_ERR_ACCESS_DENIED);
    m->regs[REG_AX] = 0;
    return succeed(m);
  }
  int32_t n = dos_write(m, handle, ds_dx(m), m->regs[REG_CX]);
  if (n < 0) return fail(m, DOS_ERR_ACCESS_DENIED);
  m->regs[REG_AX] = uint16_t(n);
  return succeed(m);
}

int dos_seek_service(machine_state *m) {
  uint16_t handle = m->regs[REG_BX];
  uint32_t position = 0;
  if (dos_is_device_handle(handle)) {
    position = 0;  // devices have no position
  } else {
    // CX:DX is one signed 32-bit number: CX = 0xFFFF and DX = 0xFFFC give -4, four bytes back from
    // the chosen origin. The halves are joined as unsigned so that the shift cannot overflow.
    int32_t offset = int32_t((uint32_t(m->regs[REG_CX]) << 16) | m->regs[REG_DX]);
    uint8_t al = reg_al(m);
    // An AL other than 1 or 2 counts from the start of the file.
    int whence = al == 1 ? 1 : al == 2 ? 2 : 0;
    if (is_pseudo(handle) || dos_seek(m, handle, offset, whence, &position) != 0)
      return fail(m, DOS_ERR_ACCESS_DENIED);
  }
  m->regs[REG_DX] = uint16_t(position >> 16);
  m->regs[REG_AX] = uint16_t(position);
  return succeed(m);
}

// Device information of the standard handles: CON, CON, CON, AUX, PRN.
constexpr uint16_t DEVICE_INFO[DOS_FIRST_FILE_HANDLE] = {0x80D3, 0x80D3, 0x80D3, 0x80C0, 0xA0C0};
constexpr uint16_t FILE_INFO_DRIVE_C = 0x0002;

int dos_ioctl_service(machine_state *m) {
  uint16_t handle = m->regs[REG_BX];
  uint8_t al = reg_al(m);
  // Programs use these two calls to tell the expanded-memory driver from a plain file of the same
  // name: bit 7 set in DX means a character device, and 0xFF in AL means ready.
  if (is_pseudo(handle) && (al == 0x00 || al == 0x07)) {
    if (al == 0x00) m->regs[REG_DX] = 0x80;
    else set_al(m, 0xFF);
    return succeed(m);
  }
  if (al == 0x00 && dos_is_device_handle(handle)) {
    m->regs[REG_DX] = DEVICE_INFO[handle];
    return succeed(m);
  }
  if (al == 0x00 && dos_file_of(m, handle)) {
    m->regs[REG_DX] = FILE_INFO_DRIVE_C;  // bit 7 clear: a file
    return succeed(m);
  }
  // With AL = 0 the handle has by now matched no device and no open file, so the handle is at
  // fault; for other AL values the function itself is refused.
  if (al == 0x00 && !is_pseudo(handle)) return fail(m, DOS_ERR_INVALID_HANDLE);
  return fail(m, DOS_ERR_FUNCTION);
}

// The class, suggested action and locus of the extended error.
void extended_error(machine_state *m) {
  uint16_t code = m->dev.dos.last_error;
  uint8_t klass = 13, action = 4, locus = 1;  // unknown
  switch (code) {
    case 0: klass = 0; action = 0; locus = 0; break;
    case DOS_ERR_FILE_NOT_FOUND:
    case DOS_ERR_PATH_NOT_FOUND:
    case DOS_ERR_NO_MORE_FILES: klass = 8; action = 3; locus = 2; break;
    case DOS_ERR_TOO_MANY_FILES: klass = 1; action = 4; locus = 1; break;
    case DOS_ERR_ACCESS_DENIED: klass = 3; action = 3; locus = 2; break;
    case DOS_ERR_INVALID_HANDLE:
    case DOS_ERR_FUNCTION: klass = 7; action = 4; locus = 1; break;
    case DOS_ERR_NO_MEMORY:
    case DOS_ERR_INVALID_BLOCK: klass = 1; action = 4; locus = 5; break;
    default: break;
  }
  // The code goes to AX and its description to BH, BL and CH. For error 18, for example, AX = 18,
  // BH = 8, BL = 3 and CH = 2.
  m->regs[REG_AX] = code;
  set_bh(m, klass);
  set_bl(m, action);
  set_ch(m, locus);
}

// The PSP word at offset 2 holds the segment just past the program's memory. The result is 32 bits
// wide because a full 1024 KiB is 0x10000 paragraphs, which the word can only show as 0.
uint32_t top_of_memory_paragraphs(const machine_state *m) {
  uint16_t top = mem_read16(m, PSP_LINEAR + 2);
  return top ? top : 0x10000;  // 1024 KiB wraps the word
}

// Only the program's own block can be resized. With the PSP at segment 0x0100 and the top at
// 0xA000, for instance, up to 0x9F00 paragraphs are granted.
int dos_resize_service(machine_state *m) {
  if (m->sregs[SREG_ES] != PSP_SEGMENT) return fail(m, DOS_ERR_INVALID_BLOCK);
  uint32_t largest = top_of_memory_paragraphs(m) - PSP_SEGMENT;
  if (m->regs[REG_BX] > largest) {
    // fail comes first for AX and carry; BX then tells the program the largest size it could ask
    // for.
    fail(m, DOS_ERR_NO_MEMORY);
    m->regs[REG_BX] = uint16_t(largest);
    return STEP_CONTINUE;
  }
  // The size field of a memory control block is the word at offset 3, so a program that walks the
  // blocks sees the new size.
  mem_write16(m, mem_linear(MCB_SEGMENT, 3), m->regs[REG_BX]);
  return succeed(m);
}

// The emulated clock plus the base that function 2Dh sets, in milliseconds. The sum may pass 24
// hours; get_time takes the remainder, and get_date counts the days.
int64_t now_ms(const machine_state *m) { return int64_t(std::floor(m->clock_ms)) + m->time_base_ms; }

void get_time(machine_state *m) {
  // 45,296,780 ms reads as 12:34:56 and 78 hundredths.
  int64_t now = now_ms(m);
  set_ch(m, uint8_t((now / 3600000) % 24));
  set_cl(m, uint8_t((now / 60000) % 60));
  set_dh(m, uint8_t((now / 1000) % 60));
  set_dl(m, uint8_t((now / 10) % 100));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void civil_from_days(int64_t z, int *year, int *month, int *day) {
  // Moves day 0 to 1 March of year 0. With years that begin in March the leap day comes last, so
  // month lengths follow one formula. 1970-01-01 gives z = 719468, era 4, day 135080 of the era,
  // year 369 of the era and day 306 of that year.
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first: -1 belongs to era -1, not
  // 0.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365; otherwise the last days of a long era would
  // slip into the next year.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and each run of five has 153 days. Day 306 gives mp = 10, which
  // is January, and January and February belong to the next calendar year.
  int64_t mp = (5 * doy + 2) / 153;
  *day = int(doy - (153 * mp + 2) / 5 + 1);
  *month = int(mp < 10 ? mp + 3 : mp - 9);
  *year = int(yoe + era * 400 + (*month <= 2));
}

void get_date(machine_state *m) {
  int64_t now = now_ms(m);
  // Rounds down for negative times too: one millisecond before midnight is day -1, not day 0.
  int64_t days = m->dev.dos.date_days + (now >= 0 ? now / 86400000 : (now - 86399999) / 86400000);
  int year, month, day;
  civil_from_days(days, &year, &month, &day);
  m->regs[REG_CX] = uint16_t(year);
  set_dh(m, uint8_t(month));
  set_dl(m, uint8_t(day));
  // The 11 is the 4 for Thursday plus 7, which keeps the sum positive when days is negative: day
  // -1 gives 10 % 7 = 3, a Wednesday.
  set_al(m, uint8_t(((days % 7) + 11) % 7));  // 1970-01-01 was a Thursday (4)
}

// Find next takes no arguments from the program; it goes on with the list the last find first left
// in the DOS state.
int dos_find_service(machine_state *m, bool first) {
  int err;
  if (first) {
    char pattern[NAME_CAP];
    read_name(m, m->sregs[SREG_DS], m->regs[REG_DX], pattern);
    err = dos_find_first(m, pattern, m->regs[REG_CX]);
  } else {
    err = dos_find_next(m);
  }
  return err ? fail(m, err) : succeed(m);
}

int dos_delete_service(machine_state *m) {
  char name[NAME_CAP];
  read_name(m, m->sregs[SREG_DS], m->regs[REG_DX], name);
  int err = dos_delete(m, name);
  return err ? fail(m, err) : succeed(m);
}

int dos_rename_service(machine_state *m) {
  char from[NAME_CAP], to[NAME_CAP];
  read_name(m, m->sregs[SREG_DS], m->regs[REG_DX], from);
  read_name(m, m->sregs[SREG_ES], m->regs[REG_DI], to);
  int err = dos_rename(m, from, to);
  return err ? fail(m, err) : succeed(m);
}

// Text goes out in pieces of up to 256 bytes, so a string of 300 is written as 256 and 44. The
// offset wraps within the segment, and the loop ends after 64 KiB when there is no '$'.
void print_dollar_string(machine_state *m) {
  uint16_t seg = m->sregs[SREG_DS], off = m->regs[REG_DX];
  uint8_t text[256];
  int n = 0;
  for (uint32_t i = 0; i < 0x10000; i++) {
    uint8_t c = mem_read8_at(m, seg, uint16_t(off + i));
    if (c == '$') break;
    text[n++] = c;
    if (n == int(sizeof text)) {
      dos_console_write(m, 1, text, n);
      n = 0;
    }
  }
  dos_console_write(m, 1, text, n);
  set_al(m, '$');
}

}  // namespace

int dos_service(machine_state *m) {
  dos_state *dos = &m->dev.dos;
  uint8_t ah = reg_ah(m);
  switch (ah) {
    case 0x00: return STEP_STOP;
    case 0x4C:
      dos->exit_code = reg_al(m);
      return STEP_STOP;
    case 0x02:
    case 0x06: {
      uint8_t c = reg_dl(m);
      dos_console_write(m, 1, &c, 1);
      set_al(m, c);
      return STEP_CONTINUE;
    }
    case 0x09: print_dollar_string(m); return STEP_CONTINUE;
    case 0x0E: return STEP_CONTINUE;
    case 0x19:
      set_al(m, 2);
      return succeed(m);
    case 0x1A: dos->dta = ds_dx(m); return STEP_CONTINUE;
    case 0x25:
      // Each interrupt vector takes four bytes from address 0, offset before segment: vector 0x21
      // has its offset at 0x84 and its segment at 0x86.
      mem_write16(m, uint32_t(reg_al(m)) * 4, m->regs[REG_DX]);
      mem_write16(m, uint32_t(reg_al(m)) * 4 + 2, m->sregs[SREG_DS]);
      return STEP_CONTINUE;
    case 0x2A: get_date(m); return STEP_CONTINUE;
    case 0x2C: get_time(m); return idle_throttle(m);
    case 0x2D: {
      double set = reg_ch(m) * 3600000.0 + reg_cl(m) * 60000.0 + reg_dh(m) * 1000.0 + reg_dl(m) * 10.0;
      // Against the whole milliseconds the clock reads, so the time reads back as set.
      m->time_base_ms = int32_t(set - std::floor(m->clock_ms));
      set_al(m, 0);
      return STEP_CONTINUE;
    }
    case 0x2F:
      // Only the linear address is kept, so the pair returned may differ from the one set while
      // naming the same byte: 0x12345 comes back as 1234:0005.
      m->sregs[SREG_ES] = uint16_t(dos->dta >> 4);
      m->regs[REG_BX] = uint16_t(dos->dta & 0xF);
      return STEP_CONTINUE;
    case 0x30:
      // AL is the major version and AH the minor one, so this reports DOS 3.0.
      m->regs[REG_AX] = 3;
      set_bh(m, 0);
      return STEP_CONTINUE;
    case 0x31:
      std::fprintf(stderr, "int 0x21: TSRs are not currently supported! (tried to call AH=31h)\n");
      return STEP_STOP;
    case 0x33: set_dl(m, 0); return STEP_CONTINUE;
    case 0x35:
      m->regs[REG_BX] = mem_read16(m, uint32_t(reg_al(m)) * 4);
      m->sregs[SREG_ES] = mem_read16(m, uint32_t(reg_al(m)) * 4 + 2);
      return STEP_CONTINUE;
    case 0x3B: {
      char path[NAME_CAP];
      read_name(m, m->sregs[SREG_DS], m->regs[REG_DX], path);
      dos_chdir(m, path);
      return succeed(m);
    }
    case 0x3C: return dos_open_service(m, true);
    case 0x3D: return dos_open_service(m, false);
    case 0x3E: return dos_close_service(m);
    case 0x3F: return dos_read_service(m);
    case 0x40: return dos_write_service(m);
    case 0x41: return dos_delete_service(m);
    case 0x42: return dos_seek_service(m);
    case 0x44: return dos_ioctl_service(m);
    case 0x47: {
      size_t n = std::strlen(dos->dos_cwd);
      // Running to i <= n copies the terminating zero as well; the offset wraps within the segment
      // at DS:SI.
      for (size_t i = 0; i <= n; i++)
        mem_write8_at(m, m->sregs[SREG_DS], uint16_t(m->regs[REG_SI] + i), uint8_t(dos->dos_cwd[i]));
      return succeed(m);
    }
    case 0x48:
      // Nothing is free: the program's block covers all memory. A program
      // whose heap asks for more gets DOS's refusal, not a stopped machine.
      std::fprintf(stderr, "DOS allocation not implemented!\n");
      fail(m, DOS_ERR_NO_MEMORY);
      m->regs[REG_BX] = 0;
      return STEP_CONTINUE;
    case 0x49: return succeed(m);
    case 0x4A: return dos_resize_service(m);
    case 0x4E: return dos_find_service(m, true);
    case 0x4F: return dos_find_service(m, false);
    case 0x51:
    case 0x62: m->regs[REG_BX] = PSP_SEGMENT; return STEP_CONTINUE;
    case 0x56: return dos_rename_service(m);
    case 0x59: extended_error(m); return STEP_CONTINUE;
    case 0x67:
      // Set handle count: the table grows by itself up to its limit.
      if (m->regs[REG_BX] > DOS_FIRST_FILE_HANDLE + DOS_MAX_FILE_SLOTS) return fail(m, DOS_ERR_TOO_MANY_FILES);
      return succeed(m);
    case 0x71:
      // No long-file-name services: DOS answers with AX = 7100h and CF set.
      m->regs[REG_AX] = 0x7100;
      set_carry(m, true);
      return STEP_CONTINUE;
    // The registers and the carry flag keep what the program had in them.
    default:
      std::fprintf(stderr, "int 0x21: unimplemented call AX=%04X\n", m->regs[REG_AX]);
      return STEP_CONTINUE;
  }
}
