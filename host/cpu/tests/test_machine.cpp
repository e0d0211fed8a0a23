/*
 * Builds machines for processor tests, assembles source through an external nasm process and steps
 * the result. Serviced vectors go into one static table keyed by machine address, filled by the
 * service hook and cleared by the deleter. run_asm chains the stages: assemble, load_code, then
 * run_until_end with the byte count marking where to stop.
 */
#include "host/cpu/tests/test_machine.h"

#include "host/cpu/cpu_rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Vectors seen per machine (tests build few machines; lookups are cheap).
std::map<machine_core *, std::vector<uint8_t>> &serviced() {
  static std::map<machine_core *, std::vector<uint8_t>> table;
  return table;
}

int record_service(machine_core *m, uint8_t vector) {
  serviced()[m].push_back(vector);
  return STEP_CONTINUE;
}

}  // namespace

// The entry goes with the machine, because a later one allocated at the same address would
// otherwise inherit its vectors.
void machine_deleter::operator()(machine_core *m) const {
  serviced().erase(m);
  delete m;
}

machine_ptr test_machine_new() {
  machine_ptr m(new machine_core());
  cpu_rig_reset(m.get());
  m->sregs[SREG_CS] = TEST_CS;
  m->sregs[SREG_DS] = TEST_DS;
  m->sregs[SREG_ES] = TEST_ES;
  m->sregs[SREG_SS] = TEST_SS;
  m->regs[REG_SP] = TEST_SP;
  m->ip = TEST_IP;
  m->int_service = record_service;
  return m;
}

std::vector<uint8_t> &test_serviced_vectors(machine_core *m) { return serviced()[m]; }

std::vector<uint8_t> assemble(const std::string &source) {
  char dir[] = "/tmp/cputest-XXXXXX";
  if (!mkdtemp(dir)) {
    ADD_FAILURE() << "mkdtemp failed";
    return {};
  }
  std::string src = std::string(dir) + "/t.asm", bin = std::string(dir) + "/t.bin";
  // The stream is a temporary, so the file is flushed and closed before nasm starts. TEST_IP
  // prints in decimal, giving "org 256".
  std::ofstream(src) << "bits 16\norg " << TEST_IP << "\n" << source << "\n";
  std::string cmd = "nasm -f bin -o " + bin + " " + src + " 2>&1";
  std::string out;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    if (pclose(p) != 0) ADD_FAILURE() << "nasm failed on:\n" << source << "\n" << out;
  }
  std::ifstream in(bin, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(src.c_str());
  std::remove(bin.c_str());
  rmdir(dir);
  return bytes;
}

void load_code(machine_core *m, const std::vector<uint8_t> &code) {
  for (size_t i = 0; i < code.size(); ++i) mem_write8_at(m, TEST_CS, uint16_t(TEST_IP + i), code[i]);
  m->sregs[SREG_CS] = TEST_CS;
  m->ip = TEST_IP;
}

// Code of 5 bytes ends at offset 0x0105. After load_code, empty code is already at its end, so no
// step runs and STEP_CONTINUE comes back.
int run_until_end(machine_core *m, size_t code_size, int max_steps, int *steps) {
  int r = STEP_CONTINUE, n = 0;
  while (n < max_steps &&
         !(m->sregs[SREG_CS] == TEST_CS && m->ip == uint16_t(TEST_IP + code_size))) {
    r = cpu_step(m, 0);
    ++n;
    if (r != STEP_CONTINUE) break;
  }
  if (steps) *steps = n;
  return r;
}

int run_asm(machine_core *m, const std::string &source, int max_steps) {
  std::vector<uint8_t> code = assemble(source);
  load_code(m, code);
  return run_until_end(m, code.size(), max_steps);
}
