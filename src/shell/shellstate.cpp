/*
 * Sizes the per-shell arrays and copies them, together with three arrays of the caller, to and
 * from byte records. Save and restore both walk the list built by recordsOf, so record r stands
 * for the same array in both directions. A restore writes into storage that already exists, so
 * allocate must have run with the same shell count as at the save.
 */
#include "shell/shellstate.h"

#include <cstring>

#include "frame/io.h"

namespace torva {

void SHELLSTATE::allocate(long nshell) {
  NSHELL = nshell;
  const auto n = static_cast<std::size_t>(nshell);
  // Using assign rather than resize means a repeated call also clears old values. `per` counts the
  // values of one shell: SHSTRN with 48 per shell takes 480 for 10 shells.
  auto real = [&](std::vector<double>& a, std::size_t per) { a.assign(per * n, 0.0); };
  real(SHEPS0, 12);
  real(SHPROPS, 18);
  real(SHROTL, 12);
  real(SHSTRN, 48);
  real(SHTLOC, 9);
  for (auto* a : {&SHREC17, &SHREC18, &SHREC19}) real(*a, 44);
  real(SHBNL, 144);
  real(SHXG, 12);
  real(SHSHAPE, 328);
  for (auto* a : {&SHSX, &SHSY, &SHSXY, &SHPH1, &SHPH2, &SHPH3, &SHPH4}) real(*a, 44);
  real(SHRCNM, 24);
  real(SHSC7, 7);
  real(EA, 8);
  real(EI, 8);
  SHNPT.assign(n, 0);
  SHFLAG.assign(n, 0);
  real(SHTHICK, 1);
  real(SHONE, 1);
  real(SHZW, 22);
  SHLFLAGS.assign(30 * n, 0);
}

namespace {

// Byte views of one array of the state, read-only for a const array.
template <class T>
std::span<const std::byte> view(const std::vector<T>& a) { return std::as_bytes(std::span(a)); }
template <class T>
std::span<std::byte> view(std::vector<T>& a) { return std::as_writable_bytes(std::span(a)); }
inline std::span<const std::byte> view(std::span<const double> a) { return std::as_bytes(a); }
inline std::span<std::byte> view(std::span<double> a) { return std::as_writable_bytes(a); }

// The 28 arrays in record order.
template <class St, class Sp>
auto recordsOf(St& S, Sp TIMSHELL, Sp TEMPSHELL, Sp DEPLSHELL) {
  using V = decltype(view(S.SHEPS0));
  // The views point into the arrays themselves and hold only while none of them is resized. Their
  // constness follows S, which lets one list serve both reading and writing.
  return std::vector<V>{
      view(S.SHEPS0),  view(S.SHROTL),  view(S.SHXG),     view(S.SHPROPS),  view(S.SHSTRN),
      view(S.SHTLOC),  view(S.SHREC17), view(S.SHREC18),  view(S.SHREC19),  view(S.SHSX),
      view(S.SHSY),    view(S.SHSXY),   view(S.SHPH1),    view(S.SHPH2),    view(S.SHPH3),
      view(S.SHPH4),   view(S.SHBNL),   view(S.SHSHAPE),  view(S.SHRCNM),   view(S.SHSC7),
      view(S.SHLFLAGS), view(S.SHNPT),  view(S.SHFLAG),   view(S.SHTHICK),  view(S.SHONE),
      view(TIMSHELL),  view(TEMPSHELL), view(DEPLSHELL)};
}

}  // namespace

void SAVESHELLSTATE(const SHELLSTATE& S, std::span<const double> TIMSHELL,
                    std::span<const double> TEMPSHELL, std::span<const double> DEPLSHELL,
                    ShellSave& out) {
  const auto recs = recordsOf(S, TIMSHELL, TEMPSHELL, DEPLSHELL);
  out.records.resize(recs.size());
  for (std::size_t r = 0; r < recs.size(); ++r) out.records[r].assign(recs[r].begin(), recs[r].end());
}

void RESTORESHELLSTATE(const ShellSave& in, SHELLSTATE& S, std::span<double> TIMSHELL,
                       std::span<double> TEMPSHELL, std::span<double> DEPLSHELL) {
  const auto recs = recordsOf(S, TIMSHELL, TEMPSHELL, DEPLSHELL);
  // Every size is compared before the first byte is copied, so a mismatch never leaves a
  // half-restored state. A ShellSave that was never filled has 0 records against 28 and stops
  // here.
  bool fits = in.records.size() == recs.size();
  for (std::size_t r = 0; fits && r < recs.size(); ++r) fits = in.records[r].size() == recs[r].size();
  if (!fits)
    fatal({freeLine("ERROR: the saved state of the shell elements does not match the model."),
           freeLine("No converged state was saved before this restore.")});
  // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
  for (std::size_t r = 0; r < recs.size(); ++r)
    if (!recs[r].empty()) std::memcpy(recs[r].data(), in.records[r].data(), recs[r].size());
}

}  // namespace torva
