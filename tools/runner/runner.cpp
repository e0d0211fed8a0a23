/*
 * Carries out a key script against the engine in an emulated machine and turns the outcome into an
 * exit status. The script is parsed first, then a folder is prepared as drive C:, the machine is
 * built and the program loaded, and the commands go one by one through run::step until one fails.
 * The machine's time moves only when a step runs it, so nothing depends on the speed of the host.
 * Hooks on the machine hold a pointer to the run object and must be taken off before it goes away.
 */
#include "tools/runner/runner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "host/pc/machine_api.h"
#include "host/record/gif_recorder.h"
#include "host/record/machine_recording.h"
#include "host/record/screenshot.h"
#include "tools/format/world_io.h"
#include "tools/runner/key_script.h"
#include "tools/runner/sandbox.h"
#include "tools/runner/screen_text.h"

namespace fs = std::filesystem;

namespace {

// A fixed clock (noon, 1 January 2000) so that the engine's random numbers,
// seeded from it, repeat from run to run.
constexpr int32_t RUN_TIME_MS = 12 * 3600 * 1000;
// Days since 1 January 1970: 30 * 365 plus 7 leap days.
constexpr int32_t RUN_DAY = 10957;

// The state that the steps of one script share. The tick and output hooks are given its address,
// so it must stay in place while they are set.
struct run {
  const runner_options &o;
  machine_state *m;
  std::string script_dir;
  std::string c_dir;
  std::string program_output;
  // Modifiers put down by hold and not yet released; press adds them to every key.
  uint8_t held = 0;
  // Keeps the message about the program's end to a single appearance, however many steps follow.
  bool told_stopped = false;
  gif_recorder *gif = nullptr;

  // Blinking characters show steadily: the run's time is virtual.
  gif_screen gif_view() const {
    return gif_screen{machine_text_view(m), machine_display(m)->display_colours, machine_video(m).blink_enabled, true,
                      0};
  }
  // Static because the hook takes a plain function; the run comes back through ctx.
  static void gif_tick(machine_state *, void *ctx) {
    run *r = static_cast<run *>(ctx);
    if (r->gif) gif_recorder_capture(r->gif, r->gif_view());
  }
  void gif_stop() {
    if (!gif) return;
    // The hook goes first, so that no tick can capture into a closed recorder.
    machine_set_tick_hook(m, nullptr, nullptr);
    gif_recorder_close(gif);
    gif = nullptr;
  }
  // A new recording ends the one before it, so at most one is open. The name "stop" is taken by
  // the command that only ends it.
  bool gif_start(const script_command &c) {
    gif_stop();
    if (c.text == "stop") return true;
    std::string path = (fs::path(o.out_dir) / (c.text + ".gif")).string();
    int err = 0;
    gif = gif_recorder_open(path.c_str(), gif_view(), true, &err);
    if (!gif) return failed(c, path + ": cannot write the recording");
    machine_set_tick_hook(m, gif_tick, this);
    return true;
  }

  screen_image screen() const {
    machine_video_state v = machine_video(m);
    return screen_image{machine_text_screen(m), v.columns, v.mode, v.cursor_row, v.cursor_column, v.cursor_hidden,
                        v.blink_enabled};
  }

  // Always returns false, so a step can report and fail in one statement.
  bool failed(const script_command &c, const std::string &msg) const {
    std::fprintf(stderr, "%s:%d: %s\n", o.script.c_str(), c.line, msg.c_str());
    return false;
  }

  // With n = 0 nothing runs, but the end of the program is still reported; the stop step uses
  // this.
  void ticks(int n) {
    if (n > 0 && !machine_stopped(m)) machine_run_ticks(m, n);
    if (machine_stopped(m) && !told_stopped) {
      told_stopped = true;
      std::fprintf(stderr, "krarun: the program ended (exit code %d)\n", machine_exit_code(m));
      if (!program_output.empty()) std::fprintf(stderr, "krarun: its output: %s\n", program_output.c_str());
    }
  }

  void press(const key_code &k) {
    // Once the program has ended, keys are dropped without failing the step.
    if (machine_stopped(m)) return;
    key_code down = key_with_modifiers(k, held);
    machine_set_shift_state(m, down.shift_state);  // stays down until the next key
    machine_key_type(m, down.character, down.scancode);
  }

  bool write_file(const std::string &path, const std::string &text, const script_command &c) const {
    std::string error;
    if (!file_write_all(path, std::vector<uint8_t>(text.begin(), text.end()), error)) return failed(c, error);
    return true;
  }

  // Compares the screen with a stored text, or with -u stores the screen as the new text and
  // compares nothing.
  bool expect(const script_command &c) {
    fs::path path = fs::path(script_dir) / c.text;
    std::string actual = screen_text(screen());
    if (o.update) return write_file(path.string(), actual, c);
    std::vector<uint8_t> data;
    std::string error, difference;
    if (!file_read_all(path.string(), data, error)) return failed(c, error);
    if (screen_text_matches(actual, std::string(data.begin(), data.end()), difference)) return true;
    fs::path keep = fs::path(o.out_dir) / (path.stem().string() + ".actual.txt");
    write_file(keep.string(), actual, c);
    return failed(c, "the screen does not match " + path.string() + ": " + difference + "\n  (the screen is in " +
                         keep.string() + ")");
  }

  bool copy(const script_command &c) const {
    std::vector<uint8_t> data;
    std::string error;
    // The source is read whole before anything is written, so a missing source leaves the file in
    // C: as it was.
    if (!file_read_all((fs::path(script_dir) / c.text).string(), data, error) ||
        !file_write_all((fs::path(c_dir) / c.target).string(), data, error))
      return failed(c, error);
    return true;
  }

  bool png(const script_command &c) const {
    machine_video_state v = machine_video(m);
    const display_state *d = machine_display(m);
    text_view view{machine_text_screen(m), v.columns, d->font_data, d->cell_width, d->cell_height};
    // Blinking characters are drawn in their visible phase, so the picture does not depend on the
    // moment it is taken.
    int phase = v.blink_enabled ? BLINK_PHASE_VISIBLE : BLINK_PHASE_OFF;
    std::string path = (fs::path(o.out_dir) / (c.text + ".png")).string();
    if (screenshot_write_png(path.c_str(), view, phase, d->display_colours) != 0)
      return failed(c, path + ": cannot write the picture");
    return true;
  }

  // Returns false when the script must end as failed; the reason has been printed by then.
  bool step(const script_command &c) {
    switch (c.op) {
      case script_op::key:
        ticks(c.ticks);
        press(c.key);
        return true;
      case script_op::type:
        ticks(c.ticks);
        for (unsigned char ch : c.text) {
          key_code k;
          // The result can be ignored, because the parser has refused text with a character that
          // no key types.
          key_from_char(ch, k);
          press(k);
          // One tick passes after each character, so 10 "ab" takes 12 ticks in all.
          ticks(1);
        }
        return true;
      case script_op::wait: ticks(c.ticks); return true;
      case script_op::hold: held |= c.key.shift_state; machine_set_shift_state(m, held); return true;
      // Clears only the named modifier: with Shift and Ctrl held, 0x06, releasing Shift leaves
      // 0x04.
      case script_op::release: held &= uint8_t(~c.key.shift_state); machine_set_shift_state(m, held); return true;
      case script_op::screen:
        return write_file((fs::path(o.out_dir) / (c.text + ".txt")).string(), screen_text(screen()), c);
      case script_op::png: return png(c);
      case script_op::gif: return gif_start(c);
      case script_op::expect: return expect(c);
      case script_op::contains:
        if (screen_contains(screen(), c.text)) return true;
        return failed(c, "the screen does not show \"" + c.text + "\":\n" + screen_text(screen()));
      case script_op::copy: return copy(c);
      case script_op::kill:
        // As a kill ends a process: no file is closed, no buffer flushed.
        if (!machine_stopped(m)) machine_run_for(m, c.ticks);
        std::fprintf(stderr, "krarun: killed after %d more instructions\n", c.ticks);
        // _exit skips the stdio buffers, so the message is flushed by hand. It also skips the end
        // of runner_run, so the folder used as C: stays on disk.
        std::fflush(stderr);
        _exit(RUN_KILLED);
      case script_op::stop:
        // A program that has already ended passes at once, and the limit counts from this step,
        // not from the start of the run.
        if (!machine_stopped(m) && !machine_run_until_stopped(m, c.ticks))
          return failed(c, "the program is still running after " + std::to_string(c.ticks) + " ticks");
        ticks(0);
        return true;
    }
    return true;
  }
};

// The bytes are appended by count and need no terminating zero.
void collect_output(void *ctx, int, const char *bytes, int count) {
  static_cast<run *>(ctx)->program_output.append(bytes, static_cast<size_t>(count));
}

}  // namespace

int runner_run(const runner_options &o) {
  std::vector<uint8_t> data;
  std::vector<script_command> commands;
  std::string error;
  // Done before any folder or machine is made, so a bad script leaves nothing behind.
  if (!file_read_all(o.script, data, error) ||
      !key_script_parse(std::string(data.begin(), data.end()), o.script, commands, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return RUN_BAD_INPUT;
  }
  std::error_code ec;
  fs::create_directories(o.out_dir, ec);
  std::string dir = o.c_dir;
  // With a folder given by -c no sandbox is made, and the machine works directly in that folder.
  if (dir.empty() && !sandbox_make({o.world, o.engine, o.quick_start, o.extras}, dir, error)) {
    std::fprintf(stderr, "krarun: %s\n", error.c_str());
    return RUN_NO_START;
  }
  machine_state *m = new machine_state();
  int status = RUN_OK;
  if (machine_init(m, -1) != 0 || machine_set_host_dir(m, dir.c_str()) != 0) {
    std::fprintf(stderr, "krarun: cannot build the emulated PC\n");
    status = RUN_NO_START;
  } else {
    ems_set_total_pages(m, -1);
    machine_set_time(m, RUN_TIME_MS, RUN_DAY);
    if (o.insns_per_tick > 0) machine_set_speed(m, o.insns_per_tick);
    // The values follow the order of the fields in run; gif keeps its default of null.
    run r{o, m, fs::path(o.script).parent_path().string(), dir, "", 0, false};
    machine_set_stdout_hook(m, collect_output, &r);
    std::string world_name = fs::path(o.world).filename().string();
    // The engine gets the bare file name, since it sees the folder as its C: drive:
    // worlds/TOWN.KRA becomes TOWN.KRA.
    if (machine_load_program(m, "KRA.EXE", world_name.c_str()) != MACHINE_OK) {
      std::fprintf(stderr, "krarun: the engine does not load\n");
      status = RUN_NO_START;
    }
    // The status test skips the whole script when the engine did not load, and ends it at the
    // first failed step.
    for (size_t i = 0; status == RUN_OK && i < commands.size(); i++)
      if (!r.step(commands[i])) status = RUN_FAILED;
    // Reached after a failure too, so a recording still open is closed while the machine exists.
    r.gif_stop();
    machine_set_stdout_hook(m, nullptr, nullptr);
  }
  machine_release(m);
  delete m;
  if (o.c_dir.empty()) {  // the caller's own folder stays as it is
    if (o.keep) std::fprintf(stderr, "krarun: the run's C: folder is %s\n", dir.c_str());
    else sandbox_remove(dir);
  }
  return status;
}
