// The frame loop on the test's own X display while the executor holds the
// machine for good (a service that never returns): closing the window, or
// the end of the run that SIGTERM asks for, still ends the loop at once.
#include "host/frontend/frame_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "host/cpu/executor.h"
#include "host/frontend/renderer.h"
#include "host/frontend/window.h"
#include "host/pc/machine_api.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Holds the machine from its own thread until released, or for at most
// `give_up_ms` (so that a loop that waits for it fails instead of hanging).
struct stuck_service {
  executor_state *e;
  std::atomic<bool> release{false};
  std::thread holder;
  stuck_service(executor_state *e_, int give_up_ms) : e(e_) {
    std::atomic<bool> held{false};
    holder = std::thread([this, &held, give_up_ms] {
      e->machine_lock.lock();
      held = true;
      auto end = clock_type::now() + std::chrono::milliseconds(give_up_ms);
      while (!release && clock_type::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      e->machine_lock.unlock();
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~stuck_service() {
    release = true;
    holder.join();
  }
};

class FrameLoop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError(); }
  void SetUp() override {
    ASSERT_EQ(machine_init(m, -1), 0);
    r = &software_renderer;
    ASSERT_EQ(r->init("frame loop test", 8, 14), 0) << SDL_GetError();
    g_window = window_state{};
    g_window.r = r;
    executor_init(&e, m);
    e.running = true;
  }
  void TearDown() override {
    if (r) r->shutdown();
    machine_release(m);
  }
  long loop_ms() {
    auto start = clock_type::now();
    frame_loop(&e, &session, r);
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start).count());
  }
  std::unique_ptr<machine_state> machine{new machine_state()};
  machine_state *m = machine.get();
  executor_state e;
  session_state session;
  const renderer *r = nullptr;
};

TEST_F(FrameLoop, ClosingTheWindowEndsItWhileAServiceHoldsTheMachine) {
  stuck_service stuck(&e, 5000);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_LT(loop_ms(), 2000);  // at most a frame's wait for the machine, on a loaded machine too
}

TEST_F(FrameLoop, EndingTheRunEndsItWhileAServiceHoldsTheMachine) {
  stuck_service stuck(&e, 5000);
  std::thread ender([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    executor_stop(&e);  // what SIGTERM's handler does
  });
  EXPECT_LT(loop_ms(), 2000);  // at most a frame's wait for the machine, on a loaded machine too
  ender.join();
}

}  // namespace
