// The counter from which the threads of the work team (see team.h) claim
// the pieces of a call: one call at a time, each
// piece claimed by exactly one thread, and a thread that comes late for a
// call never takes a piece of the next one.
#pragma once

#include <atomic>
#include <cstdint>

namespace torva {

class PieceCounter {
 public:
  // The caller, once every piece of the previous call is done, publishes
  // call `call` (numbers increase from call to call) of `pieces` pieces:
  // first its number of pieces, then the counter reset to its first piece.
  void publishCount(uint32_t call, uint32_t pieces) {
    count_.store(static_cast<uint64_t>(call) << 32 | pieces, std::memory_order_release);
  }
  void publishStart(uint32_t call) { next_.store(static_cast<uint64_t>(call) << 32, std::memory_order_release); }
  void publish(uint32_t call, uint32_t pieces) {
    publishCount(call, pieces);
    publishStart(call);
  }

  // The state of the counter: call number (high half), next piece (low half).
  uint64_t peek() const { return next_.load(std::memory_order_acquire); }

  // Claims the next piece of call `call`, from the state `seen` last read
  // (kept up to date). -1 when the call has no piece left, or is over.
  int64_t claim(uint32_t call, uint64_t& seen) {
    for (;;) {
      if (!(static_cast<uint32_t>(seen >> 32) == call && static_cast<uint32_t>(seen) < piecesOf(call))) return -1;
      if (next_.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel)) return static_cast<uint32_t>(seen);
    }
  }

  // True while call `call` has pieces nobody claimed.
  bool piecesLeft(uint32_t call) const {
    const uint64_t v = peek();
    return static_cast<uint32_t>(v >> 32) == call && static_cast<uint32_t>(v) < piecesOf(call);
  }

 private:
  // The number of pieces of call `call`, 0 once a later call is published.
  // The count must be that call's own: between the caller's publishing the
  // next call's count and its resetting the counter, the counter still
  // holds this call's number with every piece taken, and a larger count of
  // the next call would let a late thread claim a piece past the end of
  // this call (run with the next call's body, again by the thread that
  // claims it in that call, and counted among that call's pieces before
  // they are all done).
  uint32_t piecesOf(uint32_t call) const {
    const uint64_t c = count_.load(std::memory_order_acquire);
    return static_cast<uint32_t>(c >> 32) == call ? static_cast<uint32_t>(c) : 0;
  }

  std::atomic<uint64_t> next_{0};   // call number, next piece
  std::atomic<uint64_t> count_{0};  // call number, its number of pieces
};

}  // namespace torva
