// EXE and COM loading with the program segment prefix.
#include "host/pc/loader.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/pc/bios_data.h"
#include "host/pc/dos_files.h"
#include "host/pc/machine_api.h"
#include "host/pc/machine_record.h"

namespace {

constexpr int TAIL_MAX = 126;
constexpr uint32_t COM_MAX = 65280;

// Reads up to n bytes at a file offset; returns the count (0 past the end), -1 without a file.
int64_t read_at(machine_state *m, int handle, uint32_t offset, uint8_t *out, size_t n) {
  dos_file *f = dos_file_of(m, handle);
  if (!f) return -1;
  size_t total = 0;
  while (total < n) {
    ssize_t got = pread(f->fd, out + total, n - total, off_t(offset) + off_t(total));
    if (got <= 0) break;
    total += size_t(got);
  }
  return int64_t(total);
}

// "C:\" and the program's DOS name in capitals, as DOS would name it.
void program_path(const machine_state *m, const char *name, char *out, size_t cap) {
  const char *p = name;
  if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p += 2;
  const char *cwd = m->dev.dos.dos_cwd;
  if (*p == '\\' || *p == '/') std::snprintf(out, cap, "C:%s", p);
  else if (*cwd) std::snprintf(out, cap, "C:\\%s\\%s", cwd, p);
  else std::snprintf(out, cap, "C:\\%s", p);
  for (char *c = out; *c; c++) *c = *c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(*c)));
}

// False when the image holds no byte of program: the machine would run
// whatever memory holds.
bool load_exe(machine_state *m, int handle) {
  uint16_t last_page = loader_read_word(m, handle, 2);
  uint16_t pages = loader_read_word(m, handle, 4);
  uint16_t relocations = loader_read_word(m, handle, 6);
  uint16_t header_paras = loader_read_word(m, handle, 8);
  uint16_t ss = loader_read_word(m, handle, 0x0E);
  uint16_t sp = loader_read_word(m, handle, 0x10);
  uint16_t ip = loader_read_word(m, handle, 0x14);
  uint16_t cs = loader_read_word(m, handle, 0x16);
  uint16_t table = loader_read_word(m, handle, 0x18);

  int64_t length = int64_t(pages) * 512;
  if (last_page) length = length - 512 + last_page;
  length -= int64_t(header_paras) * 16;
  if (length < 0) length = 0;
  if (length > int64_t(MEM_SIZE - LOAD_LINEAR)) length = MEM_SIZE - LOAD_LINEAR;  // read until memory ends
  int64_t got = read_at(m, handle, uint32_t(header_paras) * 16, m->mem + LOAD_LINEAR, size_t(length));
  if (got <= 0) return false;

  std::vector<uint8_t> entries(size_t(relocations) * 4, 0);
  if (relocations) read_at(m, handle, table, entries.data(), entries.size());
  for (size_t i = 0; i < relocations; i++) {
    const uint8_t *e = &entries[i * 4];
    uint16_t off = uint16_t(e[0] | (e[1] << 8)), seg = uint16_t(e[2] | (e[3] << 8));
    uint32_t at = mem_linear(uint16_t(seg + LOAD_SEGMENT), off);
    mem_write16(m, at, uint16_t(mem_read16(m, at) + LOAD_SEGMENT));
  }

  m->sregs[SREG_CS] = uint16_t(cs + LOAD_SEGMENT);
  m->sregs[SREG_SS] = uint16_t(ss + LOAD_SEGMENT);
  m->sregs[SREG_DS] = m->sregs[SREG_ES] = PSP_SEGMENT;
  m->ip = ip;
  m->regs[REG_SP] = sp;
  return true;
}

// False for an empty file: there is nothing to run.
bool load_com(machine_state *m, int handle) {
  m->sregs[SREG_ES] = m->sregs[SREG_CS] = m->sregs[SREG_SS] = m->sregs[SREG_DS] = PSP_SEGMENT;
  m->ip = 0x100;
  m->regs[REG_SP] = 0xFFFE;
  int64_t n = read_at(m, handle, 0, m->mem + LOAD_LINEAR, COM_MAX);
  // A final RET returns to the INT 20h at PSP:0000 through a zero word on the
  // stack, where the image leaves room for it.
  if (n <= int64_t(COM_MAX) - 2) mem_write16_at(m, PSP_SEGMENT, 0xFFFE, 0);
  std::fprintf(stderr, "wrote %d bytes to %d\n", int(n), int(LOAD_LINEAR));
  return n > 0;
}

}  // namespace

uint16_t loader_read_word(machine_state *m, int handle, uint32_t offset) {
  uint8_t b[2] = {0, 0};
  read_at(m, handle, offset, b, 2);
  return uint16_t(b[0] | (b[1] << 8));
}

void loader_write_psp(machine_state *m, const char *args, const char *program_name) {
  uint32_t kib = mem_read16(m, BIOS_MEMORY_KIB);
  uint32_t top = kib * 64;  // paragraphs
  // INT 20h at offset 0, so that a COM program's final RET (to PSP:0000 via
  // the zero word on its stack) ends the program.
  mem_write8(m, PSP_LINEAR + 0, 0xCD);
  mem_write8(m, PSP_LINEAR + 1, 0x20);
  mem_write16(m, PSP_LINEAR + 2, uint16_t(top));
  mem_write16(m, PSP_LINEAR + 0x2C, ENV_SEGMENT);

  size_t len = std::strlen(args);
  if (len > size_t(TAIL_MAX)) len = TAIL_MAX;
  mem_write8(m, PSP_LINEAR + 0x80, uint8_t(len ? len + 1 : 0));
  if (len) {
    mem_write8(m, PSP_LINEAR + 0x81, ' ');
    for (size_t i = 0; i < len; i++) mem_write8(m, PSP_LINEAR + 0x82 + uint32_t(i), uint8_t(args[i]));
    if (len < size_t(TAIL_MAX)) mem_write8(m, PSP_LINEAR + 0x82 + uint32_t(len), 0);
  }

  // The memory control block in front of the prefix: the program owns all
  // conventional memory (the run-time sizes its heap from it).
  uint32_t mcb = uint32_t(MCB_SEGMENT) << 4;
  mem_write8(m, mcb, 'Z');
  mem_write16(m, mcb + 1, PSP_SEGMENT);
  mem_write16(m, mcb + 3, uint16_t(top > PSP_SEGMENT ? top - PSP_SEGMENT : 0));

  // An environment without variables, then the program's own path.
  uint32_t env = uint32_t(ENV_SEGMENT) << 4;
  std::memset(m->mem + env, 0, ENV_BYTES);
  mem_write16(m, env + 2, 1);
  char path[ENV_BYTES - 5];
  program_path(m, program_name, path, sizeof path);
  std::memcpy(m->mem + env + 4, path, std::strlen(path));

  m->dev.dos.dta = DEFAULT_DTA;
}

int machine_load(machine_state *m, int handle, const char *args) {
  dos_file *f = dos_file_of(m, handle);
  loader_write_psp(m, args, f ? f->name : "");
  uint8_t sig[2] = {0, 0};
  bool exe = read_at(m, handle, 0, sig, 2) == 2 && sig[0] == 'M' && sig[1] == 'Z';
  bool loaded = exe ? load_exe(m, handle) : load_com(m, handle);
  m->dev.vclock.stopped = false;
  m->dev.dos.exit_code = -1;
  return loaded ? MACHINE_OK : MACHINE_BAD_PROGRAM;
}
