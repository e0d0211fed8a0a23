// The main thread's loop: once per displayed frame it takes the machine,
// feeds keys and the mouse in, handles the hot keys, copies the text page,
// then applies glyph and colour changes and draws what changed, presenting
// at once. The renderers' vertical sync paces it while it presents; between
// frames that present nothing it waits out the 60 Hz period or until the
// next event.
#pragma once

#include <cstdint>

#include "host/frontend/renderer.h"
#include "host/frontend/session.h"
#include "host/record/wav_recorder.h"

struct executor_state;
struct machine_state;

// Runs until the window is closed or the program ends; the hot keys record
// into the session's recordings, the overlay changes its volume.
void frame_loop(executor_state *e, session_state *s, const renderer *r);

// One event of a frame (keys, text, mouse, quit), with the machine lock
// held; true when it asks to quit.
bool frame_handle_event(executor_state *e, session_state *s, const SDL_Event &ev);

// What a WAV recording renders with: the machine's per-note delay and step sound.
wav_render_settings frame_wav_settings(const machine_state *m);
