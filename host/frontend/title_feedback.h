// Feedback where the player looks when a hot key writes a file: the window
// title names the screenshot for a few seconds, and a recording for as long
// as it lasts ("Quon 1.0.7 - recording screen0.gif"). Nothing is drawn into
// the emulated screen, so pictures and recordings stay clean.
#pragma once

#include <cstdint>

// The title to come back to.
void title_feedback_init(const char *base);

// A file was written (a screenshot, a recording that ended): named for a few seconds.
void title_feedback_written(const char *file, uint32_t now_ms);

// After a recording hot key: a recording that now runs is named from the
// file its recorder just picked.
void title_feedback_recording(bool gif_running, bool wav_running);

// Once a frame: notices recordings that ended (by the key or by themselves)
// and sets the window title when its text changes.
void title_feedback_frame(uint32_t now_ms, bool gif_running, bool wav_running);
