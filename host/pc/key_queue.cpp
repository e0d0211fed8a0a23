// The key queue and the held key's auto-repeat.
#include "host/pc/key_queue.h"

#include <cstdio>

#include "host/pc/machine_record.h"

namespace {

constexpr int SLOTS = 8;

// Stores the held key into the first empty slot. A repeat (merge) may also
// take the slot that already holds its key, so a held key never piles up
// in the queue; every distinct press gets a slot of its own.
void key_queue_store(pc_devices *d, bool merge) {
  for (key_entry &slot : d->key_slots) {
    if (slot.scancode == KEY_NONE || (merge && slot.scancode == d->held_key.scancode)) {
      slot = d->held_key;
      return;
    }
  }
  std::fprintf(stderr, "key scancode=%d not appended\n", d->held_key.scancode);
}

void key_queue_remove_at(pc_devices *d, int i) {
  for (; i < SLOTS - 1; i++) d->key_slots[i] = d->key_slots[i + 1];
  d->key_slots[SLOTS - 1] = {0, KEY_NONE};
}

}  // namespace

void key_queue_reset(machine_state *m) {
  pc_devices *d = &m->dev;
  for (key_entry &slot : d->key_slots) slot = {0, KEY_NONE};
  d->held_key = {0, KEY_NONE};
  d->held_since_ms = 0;
  d->held_repeating = false;
  d->repeat_delay_ms = 500;
  d->repeat_interval_ms = 100;
}

void key_queue_push(machine_state *m, uint16_t character, uint16_t scancode, uint32_t now_ms) {
  pc_devices *d = &m->dev;
  if (scancode == d->held_key.scancode) return;  // repeats come from the timer
  d->held_key = {uint16_t(character < 128 ? character : 0), scancode};
  d->held_since_ms = now_ms;
  d->held_repeating = false;
  key_queue_store(d, false);
}

void key_queue_release(machine_state *m, uint16_t scancode) {
  pc_devices *d = &m->dev;
  if (d->held_key.scancode == KEY_NONE || d->held_key.scancode != scancode) return;
  d->held_key = {0, KEY_NONE};
  if (!d->held_repeating) return;
  d->held_repeating = false;
  for (int i = 0; i < SLOTS;) {
    if (d->key_slots[i].scancode == scancode) key_queue_remove_at(d, i);
    else i++;
  }
}

void key_queue_repeat(machine_state *m, uint32_t now_ms) {
  pc_devices *d = &m->dev;
  if (d->held_key.scancode == KEY_NONE) return;
  int64_t held = int64_t(now_ms) - int64_t(d->held_since_ms);
  bool due = d->held_repeating ? d->repeat_interval_ms > 0 && held >= d->repeat_interval_ms
                               : held >= d->repeat_delay_ms;
  if (!due) return;
  key_queue_store(d, true);
  d->held_since_ms = now_ms;
  d->held_repeating = true;
}

bool key_queue_peek(const machine_state *m, key_entry *out) {
  if (m->dev.key_slots[0].scancode == KEY_NONE) return false;
  *out = m->dev.key_slots[0];
  return true;
}

bool key_queue_take(machine_state *m, key_entry *out) {
  if (!key_queue_peek(m, out)) return false;
  key_queue_remove_at(&m->dev, 0);
  return true;
}
