// Addresses in the BIOS data area and the fixed places of the memory map.
#pragma once

#include <cstdint>

constexpr uint32_t BIOS_EQUIPMENT = 0x410;       // word
constexpr uint32_t BIOS_MEMORY_KIB = 0x413;      // word
constexpr uint32_t BIOS_KEYBOARD_FLAGS3 = 0x496; // byte; bit 4 (101-key keyboard) stays clear
constexpr uint32_t BIOS_VIDEO_MODE = 0x449;      // byte, a copy of video_mode
constexpr uint32_t BIOS_SCREEN_COLUMNS = 0x44A;  // word
constexpr uint32_t BIOS_CURSOR_COLUMN = 0x450;
constexpr uint32_t BIOS_CURSOR_ROW = 0x451;
constexpr uint32_t BIOS_CRT_PORT = 0x463;        // word
constexpr uint32_t BIOS_TICK_COUNT = 0x46C;      // 32-bit

constexpr uint16_t PSP_SEGMENT = 0x0100;
constexpr uint16_t LOAD_SEGMENT = 0x0110;
constexpr uint32_t PSP_LINEAR = 0x1000;
constexpr uint32_t LOAD_LINEAR = 0x1100;
constexpr uint32_t DEFAULT_DTA = 0x1080;
constexpr uint16_t MCB_SEGMENT = PSP_SEGMENT - 1;   // the program's memory control block
constexpr uint16_t ENV_SEGMENT = 0x00F0;            // the program's environment block
constexpr uint32_t ENV_BYTES = 0xF0;

constexpr uint16_t EMS_FRAME_SEGMENT = 0xD000;
// The firmware stubs (segment F000) are the processor's: host/cpu/cpu_interrupt.h.
