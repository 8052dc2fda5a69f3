// The per-shell state the four-node layered shell keeps between iterations
// and steps, owned by the analysis driver, and its copy with the converged
// state of a run with step control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace torva {

// One column per shell (NSHELL is the last extent of every array). Point
// arrays hold 44 = 4 x 11 values per shell: plane-stress point
// p = 4 (t - 1) + a of thickness point t and area point a.
struct SHELLSTATE {
  long NSHELL = 0;
  std::vector<double> SHEPS0;   // (12): initial membrane strains EPS0X, EPS0Y, EPS0XY (4 each)
  std::vector<double> SHPROPS;  // (18): E, nu and the third parameter of the layer material
  std::vector<double> SHROTL;   // (4, 3): local corner rotations
  std::vector<double> SHSTRN;   // (4, 12): generalized strains, start of step and current
  std::vector<double> SHTLOC;   // (3, 3): current local frame
  std::vector<double> SHREC17, SHREC18, SHREC19;  // (44) each
  std::vector<double> SHBNL;    // (144): BNLX, BNLY, BNLXY of the reference geometry
  std::vector<double> SHXG;     // (4, 3): current corner coordinates
  std::vector<double> SHSHAPE;  // (328): the element shape record
  std::vector<double> SHSX, SHSY, SHSXY;             // (44) stresses of the points
  std::vector<double> SHPH1, SHPH2, SHPH3, SHPH4;    // (44) point histories
  std::vector<double> SHRCNM;   // (6, 4): stress resultants of the area points
  std::vector<double> SHSC7;    // (7): 0, 0, 0, 0, E h/(1-nu^2), E h^3/(12 (1-nu^2)), (1-nu)/2
  std::vector<double> EA, EI;   // (2, 4): section stiffnesses for the listing (not saved)
  std::vector<int32_t> SHNPT;   // 4 NGTHICK
  std::vector<int32_t> SHFLAG;  // 1
  std::vector<double> SHTHICK;  // h
  std::vector<double> SHONE;    // 1.0
  std::vector<double> SHZW;     // (22): thickness positions in 1..11, weights in 12..22 (not saved)
  std::vector<uint8_t> SHLFLAGS;  // (3, 10) logical

  // Sizes every array for `nshell` shells, all zero.
  void allocate(long nshell);
  // Column `iel` (one-based) of an array holding `per` values per shell.
  template <class T>
  static std::span<T> column(std::vector<T>& a, int per, long iel) {
    return std::span<T>(a).subspan(static_cast<std::size_t>(per) * (iel - 1), per);
  }
  template <class T>
  static std::span<const T> column(const std::vector<T>& a, int per, long iel) {
    return std::span<const T>(a).subspan(static_cast<std::size_t>(per) * (iel - 1), per);
  }
};

// The converged shell state, records in the order of the converged-state
// save: the 25 state records, then TIMSHELL, TEMPSHELL and DEPLSHELL. Each
// record keeps the bytes of one whole array; a later save reuses the storage.
struct ShellSave {
  std::vector<std::vector<std::byte>> records;
};

inline constexpr int NSHELLRECORDS = 28;

// Copies the state (all but EA, EI and SHZW), TIMSHELL, TEMPSHELL and
// DEPLSHELL into `out`.
void SAVESHELLSTATE(const SHELLSTATE& S, std::span<const double> TIMSHELL,
                    std::span<const double> TEMPSHELL, std::span<const double> DEPLSHELL,
                    ShellSave& out);
// Puts back what SAVESHELLSTATE copied, all arrays together. A copy that is
// missing or does not match the arrays' sizes ends the run.
void RESTORESHELLSTATE(const ShellSave& in, SHELLSTATE& S, std::span<double> TIMSHELL,
                       std::span<double> TEMPSHELL, std::span<double> DEPLSHELL);

}  // namespace torva
