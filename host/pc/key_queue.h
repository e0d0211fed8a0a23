// The key queue: the keystrokes waiting for the keyboard services, fed by the
// front end's key events, with BIOS-style auto-repeat of the held key driven
// by the timer tick. Touched only with machine_lock held.
#pragma once

#include <cstdint>

#include "host/pc/devices.h"

struct machine_state;

constexpr uint16_t KEY_NONE = 0xFFFF;  // scancode of an empty slot

// Empties the queue, forgets the held key, restores 500 ms / 100 ms repeat.
void key_queue_reset(machine_state *m);

// A key press at host time now_ms (virtual ms under the virtual-time runner):
// queued after whatever is waiting, also when the same key is already
// queued (quick presses each reach the program); a press of the key that is
// still held does nothing (its repeats come from key_queue_repeat).
void key_queue_push(machine_state *m, uint16_t character, uint16_t scancode, uint32_t now_ms);

// A key release: stops the held key and drops its queued repeats.
void key_queue_release(machine_state *m, uint16_t scancode);

// Auto-repeat of the held key, called in every timer tick.
void key_queue_repeat(machine_state *m, uint32_t now_ms);

// The first queued key; false when the queue is empty.
bool key_queue_peek(const machine_state *m, key_entry *out);
bool key_queue_take(machine_state *m, key_entry *out);
