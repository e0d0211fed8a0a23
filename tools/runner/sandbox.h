// A fresh folder for one run, standing for the emulated C:, so that runs do
// not see each other's saved games, high scores or start-up choices.
#pragma once

#include <string>
#include <vector>

struct sandbox_options {
  std::string world;    // the world (or saved game) file
  std::string engine;   // the engine program, copied in as KRA.EXE
  bool quick_start = false;  // a torvakra.cfg that skips the start-up questions
  std::vector<std::string> extras;  // more files or whole folders to put in C:
};

// Copies the engine, the world and the files beside it that the engine may
// open: those named like the world file or like the world inside it (its
// .CFG, .INI, .HLP, .PAL, .CHR, .HI …), every .OBJ and .HLP file, and
// torvakra.cfg; then each extra file or folder (a folder with all it holds).
// Returns the folder, or false with a reason.
bool sandbox_make(const sandbox_options &o, std::string &dir, std::string &error);
void sandbox_remove(const std::string &dir);
