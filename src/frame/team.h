// The program's own team of worker threads, which share out the pieces of a
// call: the element passes of structural runs (elements formed, then the
// matrix and forces summed by position) and the dense products of the
// sparse factorisations.
//
// OpenMP's team would do, but with its threads asleep between parallel
// regions (as they must be, idle) every region waits first for the system
// to wake them and at its end for the last of them to get a core and check
// in, even one that found no work: on a machine shared with other work that
// last thread can come milliseconds late. Here the calling thread starts on
// the pieces at once and returns as soon as every piece is done, whether
// the workers came or not; a worker that comes late finds the call over and
// goes back to watching. A worker watches for the next call for a short
// while after each one, then sleeps until woken.
//
// A call's pieces are claimed one at a time from a counter that also holds
// the number of the call (PieceCounter), so a worker that arrives late can
// never take a piece of the next call. Which thread runs a piece changes
// from run to run; what a piece computes must not depend on it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "frame/piece_counter.h"

namespace torva {

class WorkTeam {
 public:
  ~WorkTeam() {
    // A child process started by fork has none of the workers.
    if (getpid() != owner_) {
      for (std::thread& t : workers_) t.detach();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_.store(true);
      signal_.fetch_add(1, std::memory_order_release);
    }
    {
      std::lock_guard<std::mutex> lock(sleep_);
    }
    woken_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  // Runs piece(0 .. pieces-1) on `threads` threads, the caller among them,
  // and returns once every piece is done. A piece must not throw. A call
  // made from inside a piece runs its pieces on the calling thread.
  template <class Piece>
  void run(int threads, int pieces, const Piece& piece) {
    run(threads, pieces, piece, [] {});
  }

  // The same, the caller running `first` (which must not throw) before it
  // takes pieces: work of its own that the pieces do not touch goes on
  // while the workers take them.
  template <class Piece, class First>
  void run(int threads, int pieces, const Piece& piece, const First& first) {
    if (threads <= 1 || pieces <= 1 || tInPiece) {
      first();
      for (int p = 0; p < pieces; ++p) piece(p);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);  // one call at a time shares the team
    while (static_cast<int>(workers_.size()) < threads - 1) {
      // A new worker starts from the signal before this call, whenever its
      // thread gets to run: this call, and the end of the team, are news to it.
      const int index = static_cast<int>(workers_.size());
      const uint32_t before = signal_.load(std::memory_order_acquire);
      workers_.emplace_back([this, index, before] { work(index, before); });
    }
    body_ = [&piece](int p) { piece(p); };
    wanted_.store(threads - 1, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const uint32_t call = ++call_;
    counter_.publish(call, static_cast<uint32_t>(pieces));
    signal_.store(call, std::memory_order_seq_cst);
    wakeHelpers(call, 1);
    // The team is taken: a call of the team made from `first` runs on this
    // thread, as one made from a piece.
    tInPiece = true;
    first();
    tInPiece = false;
    takePieces(call);
    while (done_.load(std::memory_order_acquire) < pieces) pause();
  }

 private:
  static void pause() { __builtin_ia32_pause(); }

  // Wakes up to `count` sleeping workers while the call has pieces left.
  // The caller wakes one and each worker woken wakes two more, so the team
  // wakes in a few rounds, and the caller, which would otherwise wait for
  // the system to wake the workers one by one (10 to 20 microseconds each
  // on a virtual machine), starts on its own pieces at once.
  void wakeHelpers(uint32_t call, int count) {
    for (int i = 0; i < count; ++i) {
      if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
      if (!counter_.piecesLeft(call)) return;
      // Through the sleepers' lock: a worker that has looked at the signal
      // and is about to sleep cannot miss this wake.
      {
        std::lock_guard<std::mutex> lock(sleep_);
      }
      woken_.notify_one();
    }
  }

  // Claims and runs pieces of the call `call` until none is left.
  void takePieces(uint32_t call) {
    uint64_t seen = counter_.peek();
    tInPiece = true;
    for (int64_t p; (p = counter_.claim(call, seen)) >= 0;) {
      // The piece is ours: its call cannot end, nor the next one start,
      // before it is done.
      body_(static_cast<int>(p));
      done_.fetch_add(1, std::memory_order_release);
      seen = counter_.peek();
    }
    tInPiece = false;
  }

  void work(int index, uint32_t seen) {
    using clock = std::chrono::steady_clock;
    for (;;) {
      // Watch for the next call a while, then sleep.
      const auto until = clock::now() + WATCH;
      bool slept = false;
      for (int k = 0; signal_.load(std::memory_order_acquire) == seen; ++k) {
        pause();
        if ((k & 63) == 63 && clock::now() > until) {
          // Counted before the signal is looked at again (under the lock),
          // so that a caller either sees this worker asleep or is seen.
          std::unique_lock<std::mutex> lock(sleep_);
          sleepers_.fetch_add(1, std::memory_order_seq_cst);
          woken_.wait(lock, [&] { return signal_.load(std::memory_order_seq_cst) != seen; });
          sleepers_.fetch_sub(1, std::memory_order_seq_cst);
          slept = true;
          break;
        }
      }
      if (stop_.load()) return;
      const uint32_t call = signal_.load(std::memory_order_acquire);
      if (call == seen) continue;
      seen = call;
      if (slept) wakeHelpers(call, 2);
      if (index < wanted_.load(std::memory_order_relaxed)) takePieces(call);
    }
  }

  // Between two calls of one factorisation the solver works alone for a few
  // microseconds (a triangular solution followed by its update) to a
  // millisecond or two (assembly of the fronts). Watching longer than this
  // caught more calls but gave no shorter factorisation on blocks of 30^3
  // bricks, for three times the processor time on a busy machine.
  static constexpr std::chrono::microseconds WATCH{100};
  static inline thread_local bool tInPiece = false;  // this thread runs a piece
  std::mutex mutex_;
  std::mutex sleep_;                   // guards the sleep of the workers
  std::condition_variable woken_;      // a sleeping worker waits here for the next call
  std::vector<std::thread> workers_;
  std::function<void(int)> body_;
  uint32_t call_ = 0;
  const pid_t owner_ = getpid();
  PieceCounter counter_;
  std::atomic<uint32_t> signal_{0};
  std::atomic<int> done_{0}, wanted_{0}, sleepers_{0};
  std::atomic<bool> stop_{false};
};

// The one team of the process.
WorkTeam& workTeam();

}  // namespace torva
