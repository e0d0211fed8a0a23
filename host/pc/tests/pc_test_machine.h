// A machine built by machine_init on a private temporary host directory,
// with helpers to call services, place strings and handle host files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/pc/machine_record.h"

struct pc_test_machine {
  machine_state *m;
  std::string outside;  // a private temporary directory (removed afterwards)
  std::string dir;      // its subdirectory "c", the host directory standing for drive C:
  pc_test_machine();
  ~pc_test_machine();
  pc_test_machine(const pc_test_machine &) = delete;
  pc_test_machine &operator=(const pc_test_machine &) = delete;
  machine_state *operator->() const { return m; }

  // Calls the service of a vector as the stub would, with AX and the other
  // registers as they are; returns its step result.
  int call(uint8_t vector);
  // Calls INT 21h with AX (and whatever other registers were set).
  int dos(uint16_t ax);

  // Puts a zero-terminated string at seg:off.
  void put_string(uint16_t seg, uint16_t off, const std::string &s);
  std::string get_string(uint16_t seg, uint16_t off) const;

  std::string path(const std::string &name) const { return dir + "/" + name; }
  void write_file(const std::string &name, const std::string &content) const;
  std::string read_file(const std::string &name) const;
  bool exists(const std::string &name) const;
  void make_dir(const std::string &name) const;

  bool carry() const { return (m->flags & FLAG_CF) != 0; }
  uint16_t ax() const { return m->regs[REG_AX]; }
};

// Scratch segment the tests use for strings and buffers.
constexpr uint16_t TEST_DATA_SEG = 0x2000;
