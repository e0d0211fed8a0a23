// The runner's key scripts: what to type when, and when to look at the
// screen.  One command a line; "#" starts a comment line.
//
//   N KEY          run N timer ticks, then press and release KEY
//   N "text"       run N timer ticks, then type the text, a tick per character
//   wait N         run N timer ticks
//   hold MOD / release MOD   keep SHIFT, CTRL or ALT down / let it go
//   screen NAME    write the screen as text to NAME.txt in the output folder
//   png NAME       write the screen as NAME.png
//   gif NAME       record the screen from now on as NAME.gif, a frame a tick
//   gif stop       end the recording (the end of the script ends it too)
//   expect FILE    the screen must match FILE (a screen text, beside the script)
//   contains "text"   the screen must show the text somewhere
//   copy FILE NAME the file FILE (beside the script) becomes NAME in the run's
//                  C: folder, replacing what is there: a file changed on the
//                  disk while the engine runs
//   stop N         the program must end within N timer ticks
//   kill N         run N more instructions, then end krarun at once, as a
//                  kill would (nothing is closed or flushed; status 4)
#pragma once

#include <string>
#include <vector>

#include "tools/runner/keys.h"

enum class script_op { key, type, wait, hold, release, screen, png, gif, expect, contains, copy, stop, kill };

struct script_command {
  script_op op = script_op::wait;
  int line = 0;
  int ticks = 0;        // key, type, wait, stop; kill: instructions
  key_code key{};       // key; hold and release use key.shift_state
  std::string text;     // type, contains: code page 437 bytes; screen, png, gif, expect, copy: a name (gif: or "stop")
  std::string target;   // copy: the name in the run's C: folder
};

// Fails with "PATH:LINE: message".
bool key_script_parse(const std::string &text, const std::string &path, std::vector<script_command> &out,
                      std::string &error);
