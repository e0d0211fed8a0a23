// Machines for processor tests: a zeroed megabyte with the vector table
// pointing at the firmware stubs, code assembled by NASM, and a runner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cpu/machine.h"

// Where test code runs and the segments the tests start with.
constexpr uint16_t TEST_CS = 0x1000, TEST_IP = 0x0100;
constexpr uint16_t TEST_DS = 0x2000, TEST_ES = 0x3000, TEST_SS = 0x4000, TEST_SP = 0xFFF0;

struct machine_deleter {
  void operator()(machine_core *m) const;
};
using machine_ptr = std::unique_ptr<machine_core, machine_deleter>;

// A fresh machine: memory zero except the vector table (vector n at
// F000:1100+n) and the IRET stubs, flags 0x0202, the test segments above,
// and an int_service that records the vectors it is called with.
machine_ptr test_machine_new();

// The vectors the default int_service saw, in order.
std::vector<uint8_t> &test_serviced_vectors(machine_core *m);

// Assembles 16-bit NASM source (origin TEST_IP); an assembler error fails
// the calling test and returns no bytes.
std::vector<uint8_t> assemble(const std::string &source);

// Copies code to TEST_CS:TEST_IP and points CS:IP at it.
void load_code(machine_core *m, const std::vector<uint8_t> &code);

// Steps until IP leaves the code (CS:IP at TEST_CS:TEST_IP + size), a step
// returns anything but STEP_CONTINUE, or max_steps run out. Returns the
// last step result and counts the steps taken.
int run_until_end(machine_core *m, size_t code_size, int max_steps = 100000, int *steps = nullptr);

// Assembles, loads and runs in one go.
int run_asm(machine_core *m, const std::string &source, int max_steps = 100000);
