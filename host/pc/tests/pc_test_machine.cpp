/*
 * Builds a machine on a fresh temporary directory and takes both down again, so each test starts
 * with its own memory, registers and drive. A test fills registers and strings, enters a service
 * through one of the two call helpers, then looks at registers, memory or host files. The file
 * helpers go straight to the host directory and not through DOS, so they can check what a service
 * did on its own.
 */
#include "host/pc/tests/pc_test_machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/pc/machine_api.h"
#include "host/pc/services.h"

pc_test_machine::pc_test_machine() : m(new machine_state()) {
  char tmpl[] = "/tmp/pc-test.XXXXXX";
  const char *made = mkdtemp(tmpl);
  EXPECT_NE(made, nullptr);
  outside = made ? made : "/tmp";
  dir = outside + "/c";
  std::filesystem::create_directory(dir);
  EXPECT_EQ(machine_init(m, -1), 0);
  EXPECT_EQ(machine_set_host_dir(m, dir.c_str()), 0);
  dir = m->dev.dos.host_base_dir;  // the resolved form
  // Cut again from the resolved path, so it stays the parent of dir even when the temporary path
  // runs through a symbolic link.
  outside = dir.substr(0, dir.rfind('/'));
  machine_set_time(m, 0, 0);
  m->sregs[SREG_SS] = 0x3000;
  m->regs[REG_SP] = 0xFFF0;
}

pc_test_machine::~pc_test_machine() {
  machine_release(m);
  delete m;
  std::error_code ec;
  std::filesystem::remove_all(outside, ec);
}

int pc_test_machine::call(uint8_t vector) { return int_service(m, vector); }

int pc_test_machine::dos(uint16_t ax) {
  m->regs[REG_AX] = ax;
  return int_service(m, 0x21);
}

void pc_test_machine::put_string(uint16_t seg, uint16_t off, const std::string &s) {
  // Runs one step past the text to write the terminator; the 16-bit offset wraps from 0xFFFF to 0
  // within the segment.
  for (size_t i = 0; i <= s.size(); i++) mem_write8_at(m, seg, uint16_t(off + i), i < s.size() ? uint8_t(s[i]) : 0);
}

std::string pc_test_machine::get_string(uint16_t seg, uint16_t off) const {
  std::string s;
  for (uint16_t i = 0;; i++) {
    uint8_t c = mem_read8_at(m, seg, uint16_t(off + i));
    if (!c) return s;
    s += char(c);
  }
}

void pc_test_machine::write_file(const std::string &name, const std::string &content) const {
  std::ofstream(path(name), std::ios::binary) << content;
}

std::string pc_test_machine::read_file(const std::string &name) const {
  std::ifstream in(path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pc_test_machine::exists(const std::string &name) const {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link still counts as existing.
  return lstat(path(name).c_str(), &st) == 0;
}

void pc_test_machine::make_dir(const std::string &name) const { std::filesystem::create_directories(path(name)); }
