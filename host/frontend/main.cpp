// quon86 entry point.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "host/frontend/usage.h"

int main(int argc, char **argv) {
  const char *program = argc > 0 ? argv[0] : nullptr;
  int opt;
  while ((opt = getopt(argc, argv, "dD:be:hl:m:M:tV:")) != -1) {
    if (opt == 'h') {
      usage_print(stderr, program);
      return 0;
    }
    if (opt == '?' || opt == ':') {
      std::fprintf(stderr, "Could not parse options! Try %s -h for help.\n",
                   program != nullptr && program[0] != '\0' ? program : "running with");
      return 0;
    }
  }

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SDL_Log("SDL_Init failed! %s", SDL_GetError());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", "Could not initialize SDL!", nullptr);
    return 1;
  }
  SDL_Window *window = SDL_CreateWindow("Quon 1.0.7", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 350, SDL_WINDOW_RESIZABLE);
  SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    SDL_Log("Could not open video device!");
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", "Could not open video device!", nullptr);
    SDL_Quit();
    return 1;
  }
  bool open = true;
  while (open) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) open = false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_Delay(16);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
