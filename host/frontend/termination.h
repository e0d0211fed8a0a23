// SIGTERM and SIGINT always end quon86, and soon. Until the program runs in
// its window there is nothing to keep (a start-up message box, an -e program
// running to its end), so they end the process at once with the start-up
// failure status 1. While it runs they end the run as closing the window
// does (status 0). Shutdown has a deadline, from the signal, or after the
// window's close button from the moment the recordings are finished (a
// program that ends by itself needs none): should it not be over by then,
// the process ends, with status 0 when only the teardown was left, else (a
// service holding the machine kept the recordings from finishing) with
// status 1.
//
// A message box may live in a child process of its own (SDL forks one on
// X11); ending the process early ends those children too, or the box would
// stay on the screen without its program.
#pragma once

struct executor_state;

// Installs the handlers (before the media layer starts, which must not
// install its own).
void termination_install(executor_state *e);
// From here on a signal ends the run instead of the process.
void termination_running();
// The run is over and the recordings are finished (nothing_to_lose) or
// could not be: a further signal ends the process at once, and when the
// end was asked for (the window closed) the rest of the shutdown gets its
// deadline.
void termination_ending(bool nothing_to_lose, bool asked);
// A box that waits for a person (developer mode's list of open files) is
// not cut short, unless a signal asked for the end.
void termination_no_deadline();
