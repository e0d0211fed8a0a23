/*
 * Composes the window title from a base text, the recordings in progress and the last file
 * written. All of it sits in one static record: the recording call fills in names, and the frame
 * call clears them once their recorder has stopped. The window is touched only when the composed
 * text differs from the one last shown.
 */
#include "host/frontend/title_feedback.h"

#include <SDL.h>

#include <string>

#include "host/frontend/window.h"
#include "host/record/record_file.h"

namespace {

constexpr uint32_t WRITTEN_SHOWN_MS = 4000;

struct title_state {
  std::string base, shown;
  std::string gif, wav;  // the recordings running, by file name
  std::string written;
  uint32_t written_until_ms = 0;
};
title_state title;

void ended(std::string *recording, bool running, uint32_t now_ms) {
  if (running || recording->empty()) return;
  // Announced before the clear, because the message is built from the name that clear() empties.
  title_feedback_written(recording->c_str(), now_ms);
  recording->clear();
}

}  // namespace

void title_feedback_init(const char *base) { title.base = title.shown = base; }

void title_feedback_written(const char *file, uint32_t now_ms) {
  title.written = std::string(file) + " written";
  title.written_until_ms = now_ms + WRITTEN_SHOWN_MS;
}

void title_feedback_recording(bool gif_running, bool wav_running) {
  // Only an empty name is filled, so a recording already named keeps its name when the other kind
  // starts.
  if (gif_running && title.gif.empty()) title.gif = record_last_name();
  if (wav_running && title.wav.empty()) title.wav = record_last_name();
}

void title_feedback_frame(uint32_t now_ms, bool gif_running, bool wav_running) {
  ended(&title.gif, gif_running, now_ms);
  ended(&title.wav, wav_running, now_ms);
  std::string text = title.base;
  std::string recording = title.gif + (!title.gif.empty() && !title.wav.empty() ? ", " : "") + title.wav;
  if (!recording.empty()) text += " - recording " + recording;
  // The signed difference keeps this test right when the 32-bit millisecond count wraps past zero.
  if (!title.written.empty() && int32_t(title.written_until_ms - now_ms) > 0) text += " - " + title.written;
  if (text == title.shown) return;
  SDL_Window *w = g_window.r != nullptr ? g_window.r->window() : nullptr;
  if (w != nullptr) SDL_SetWindowTitle(w, text.c_str());
  title.shown = text;
}
