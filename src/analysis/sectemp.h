// Section temperatures of a structural run at the time of a step attempt.
//
// Thermal runs leave the temperature histories of their sections in files
// (NAME.TEM for beam sections, NAME.TSH for slab sections, one file per point
// for localised fires, the listing tunel.out of a slab's thermal run, truss
// group files of (time, temperature) records, a nodal file of solids). At
// every step attempt four readers bring them to the new time, in the order
// RTBEAM, RTSHELL, RTSOLID, RTTRUSS, sharing one unit counter that starts at
// 15 so that each section file is met on the unit the element blocks opened
// it on (frame/sectfile.h).
//
// The time rule all of them share: each file has two blocks held, (t1, T1)
// and (t2, T2). On a rescan the file is rewound and t2 := 0, T2 := 20 °C.
// While the time is above t2 + 1e-5 the later block becomes the earlier one
// and the next block is read. The current value is the linear interpolation
// between them, and the maximum keeps the highest current value ever met.
// When the two blocks held have the same time (a file that ends after its
// block at time 0) the later block's values are taken.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/sectfile.h"

namespace torva {

struct RunContext;

// ---------------------------------------------------------------------------
// The shared time rule.

// Interpolation at TIME between (t1, T1) and (t2, T2): T1 + (T2 - T1)(TIME - t1)/(t2 - t1);
// T2 when t1 = t2.
double timeInterpolate(double T1, double T2, double t1, double t2, double TIME);
// The ratio (TIME - t1)/(t2 - t1); 1 when t1 = t2.
double timeRatio(double t1, double t2, double TIME);
// The tolerance of the advance: a file moves on while TIME > t2 + TIME_TOLERANCE.
inline constexpr double TIME_TOLERANCE = 1e-5;

// ---------------------------------------------------------------------------
// Beam sections. TIMBEAM (2, NGEOBEAM): t1, t2 of each type, (1, k) < -PRECISION
// for a COLD type; TEMPFIB (4, NFIBER, NGEOBEAM): per fibre T at t1, at t2,
// current, maximum; IELEMFILEBM (NGEOBEAM): -1 for types read from per-point
// files b####_g.tem. Every type takes a unit (IUNITTEM += 1). Then every beam
// point in walk order (element, longitudinal point, fibre) gets its current
// and maximum temperature in REC1D slots 8 and 9; IPT1 returns their number.
void RTBEAM(int& IUNITTEM, bool LPRINTSTEP, double TIME, Mat2<double> TIMBEAM, Mat3<double> TEMPFIB,
            Vec1<const int32_t> NFIBERBEAM, bool LRESCAN, Vec1<const int32_t> TYPEBEAM,
            Vec1<const int32_t> IELEMFILEBM, Mat2<double> REC1D, int64_t& IPT1);

// ---------------------------------------------------------------------------
// Slab sections.

// What RTSHELL keeps of tunel.out from one call to the next: the times and
// node temperatures of the two blocks held and the current ones.
struct TunelState {
  double t1 = 0.0, t2 = 0.0;
  std::vector<double> T1, T2, T;  // (TUNEL_NODES) each, 20 °C at the start
  int threads = 1;                // threads of the node interpolation (NCORES)
  void reset();
};

struct ShellTempModel {
  Mat2<const double> GEOSHELL;             // (NGEOSHELL, 1 + 3 NREBARMAX): 1 thickness, 3j level of rebar layer j
  Mat2<const int32_t> MATSHELL;            // (NGEOSHELL, NREBARMAX + 2): (t, 2) rebar layers
  Vec1<const int32_t> numberofposition;    // (NGEOSHELL)
  Mat2<double> TIMSHELL;                   // (2, NGEOSHELL)
  Mat3<double> TEMPSHELL;                  // (numbermaxofposition, 5, NGEOSHELL)
  std::span<const std::string> TEMPSHELLKIND;  // (NGEOSHELL) origin words
  Vec1<const int32_t> TYPESHELL;           // (NSHELL)
  Mat2<const int32_t> NODSHELL;            // (4, NSHELL)
};

// Every shell type takes a unit. HOT types are read from their section file
// and interpolated to the thickness points z_i = h XGAUSS(i, NGTHICK)/2 and to
// the rebar levels; HASEMI and CFD types from the per-point files s####_k.tsh;
// TUserShell types from the node temperatures of tunel.out (unit 7) at the
// element's corners; COLD types are at 20 °C. The layer points of each
// element (REC2D slots 7, 8; IPT2 counts them from 0) and its rebar points
// (REC1D slots 8, 9; IPT1 goes on from the beam points) are written in walk
// order.
void RTSHELL(int& IUNITTEM, bool LPRINTSTEP, double TIME, const ShellTempModel& S, bool LRESCAN,
             int64_t& IPT1, int64_t& IPT2, Mat2<double> REC1D, Mat2<double> REC2D, TunelState& tunel);

// ---------------------------------------------------------------------------
// Nodal temperatures of solids: TIMSOLID (2), TEMPNODE (NNODE, 4). Takes one
// unit when the model has solids; its file holds blocks of a "TIME=" record,
// one more record and NNODE values 5(5X, F7.1).
void RTSOLID(int& IUNITTEM, bool LPRINTSTEP, double TIME, Vec1<double> TIMSOLID, Mat2<double> TEMPNODE,
             bool LRESCAN);

// ---------------------------------------------------------------------------
// Truss groups: TIMTRUSS (2, NGEOTRUSS), (1, g) = -1 for a group without file;
// TEMPTRUSS (4, NGEOTRUSS). Every group takes a unit; its file holds records
// of a time (s) and a temperature (°C). A group without file is at 20 °C.
void RTTRUSS(int& IUNITTEM, bool LPRINTSTEP, double TIME, Mat2<double> TIMTRUSS, Mat2<double> TEMPTRUSS,
             bool LRESCAN);

// ---------------------------------------------------------------------------
// What the readers keep for a pass of the driver beyond the work vectors.
struct SectionTempState {
  bool started = false;  // the readers have run once in this pass
  TunelState tunel;
};

// The four readers at c.L.TNEW, as a step attempt calls them: IUNITTEM := 15,
// IPT1 := IPT2 := 0, then RTBEAM, RTSHELL, RTSOLID, RTTRUSS. Every file is
// read from its beginning at the first call of a pass and after every
// restore (c.L.LRESCAN).
void SECTIONTEMPS(RunContext& c, SectionTempState& s);

}  // namespace torva
