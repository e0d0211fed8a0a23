// Device registers of the emulated PC that live in the machine state: timer
// channel 2 and the speaker gate, the colour text adapter's ports, the game
// port, the key queue and shift flags, the mouse, expanded memory, the text
// cursor and blink settings, and the DOS-side state.
#pragma once

#include <cstdint>

struct key_entry {
  uint16_t character;
  uint16_t scancode;  // 0xFFFF: empty
};

struct ems_handle {
  uint8_t *pages;           // host storage of 16 KiB pages, allocated lazily
  uint16_t backed_pages;    // pages present in `pages`
  uint16_t requested_pages; // size asked for at allocation
  bool in_use;
};

struct pc_devices {
  // Timer channel 2 and speaker gate.
  uint16_t pit2_divisor;
  bool pit2_high_next;
  uint8_t port61;

  // Colour text adapter ports.
  uint8_t crt_index;
  uint8_t crt_mode_control;
  uint8_t crt_color_select;
  uint8_t crt_status;

  // Game port.
  uint8_t joy_reload_x, joy_reload_y;
  uint8_t joy_timer_x, joy_timer_y;
  uint8_t joy_state;

  // Keyboard.
  uint8_t shift_state;
  key_entry key_slots[8];
  key_entry held_key;
  uint32_t held_since_ms;
  bool held_repeating;
  int32_t repeat_delay_ms;
  int32_t repeat_interval_ms;

  // Mouse (host pixels of the text picture).
  int32_t mouse_x, mouse_y;
  uint16_t mouse_buttons;
  int16_t mouse_motion_x, mouse_motion_y;

  // Expanded memory.
  uint16_t ems_total_pages;
  uint16_t ems_frame_segment;
  ems_handle *ems_handles;
  int32_t ems_handle_count;
  int16_t ems_map_handle[4];
  uint16_t ems_map_page[4];

  // Video services: mode, blink and idle throttle.
  uint8_t video_mode;
  bool blink_enabled;
  bool blink_suppressed;
  int32_t blink_half_period_ms;
  int64_t idle_poll_time;
  int32_t idle_poll_count;
  bool idle_throttle_off;
  bool step_sound;
};
