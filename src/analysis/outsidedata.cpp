/*
 * Brings the radiant intensities of cfd.txt to the faces of a section at one exposed point. The
 * head of a pass finds the neighbouring points and their weights and resets the time table;
 * readOutsideData then moves that table forward to the attempt time and fills the intensities by
 * direction. outsideDataFluxes turns these into one flux per face in QCFD, which the function from
 * outsideDataFlux just looks up. The steps must run in that order, because each one reads what the
 * one before left in the run's arrays.
 */
#include "analysis/outsidedata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "analysis/localfire.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "thermal/fluxcfd.h"
#include "thermal/fonction.h"
#include "thermal/natnei.h"

namespace torva {

namespace {

const char* const CFD_FILE = "cfd.txt";

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Rows 1 and 2 hold the earlier and later time blocks, row 3 the values at the attempt time.
// Columns 1 to n are the directions, n + 1 and n + 2 the first two items of the point records, and
// n + 3 the time.
Mat2<double> tabcfd(RunArrays& R, int n) { return {R.TABCFD.data(), 3, n + 3}; }

}  // namespace

void outsideDataPassHead(RunContext& c) {
  const GlobPar& G = GLOBPAR;
  const CalculInput& IN = c.IN;
  const LoopState& L = c.L;
  RunArrays& R = c.R;
  const int n = IN.NI_DIRECTI;

  // 1. The exposed point among the points of cfd.txt: its natural neighbours
  // and their weights.
  const long nexp = IN.NEXP, npt = IN.NPTEXP;
  std::array<double, 3> x{};
  for (int d = 1; d <= 3; ++d)
    x[static_cast<std::size_t>(d - 1)] =
        IN.XYZEXP[static_cast<std::size_t>((L.IEXP - 1) + nexp * ((L.IPTEXP - 1) + npt * (d - 1)))];
  const int m = IN.NP;
  // The coordinates are turned from triples per point into one column per axis: with 4 points, z
  // of the second point moves from entry 5 to entry 1 + 4 * 2 = 9.
  std::vector<double> points(3 * static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < 3; ++j)
      points[static_cast<std::size_t>(i) + static_cast<std::size_t>(m) * j] =
          IN.XYZ_INTENS[3 * static_cast<std::size_t>(i) + j];
  NaturalNeighbours nn;
  const int status = nn.NNCOORDS(x, points, m);
  if (status != NaturalNeighbours::INSIDE) {
    std::vector<std::string> lines = {freeLine("ERROR from subr. CALCUL."),
                                      freeLine("  The structure lies outside the interpolation points of the CFD file.")};
    // Only a point near the hull or outside it gets the extra line with its element and
    // coordinates; any other failing status stops with the general message alone.
    if (status == NaturalNeighbours::NEAR_HULL)
      lines.push_back(freeLine("  Exposed element" + fmtI(IN.TYPEEXP[static_cast<std::size_t>(L.IEXP - 1)], 6) +
                               ", point" + fmtI(L.IPTEXP, 2) + ", at (" + number(x[0]) + ", " + number(x[1]) + ", " +
                               number(x[2]) + "): outside the hull of the points of cfd.txt, or too near it."));
    fatal(lines, Route::ConsoleThenListing);
  }
  std::vector<int32_t> index;
  std::vector<double> value;
  nn.NNLIST(index, value);
  // In ascending point number: the order of the point records of a block.
  std::vector<std::size_t> by(index.size());
  std::iota(by.begin(), by.end(), std::size_t{0});
  // The order matters to readOutsideData, which only moves forward through a block and counts the
  // records to skip from one neighbour to the next.
  std::sort(by.begin(), by.end(), [&](std::size_t a, std::size_t b) { return index[a] < index[b]; });
  R.NINTERP = static_cast<int32_t>(index.size());
  R.IPINTERP.clear();
  R.WINTERP.clear();
  for (std::size_t k : by) {
    R.IPINTERP.push_back(index[k]);
    R.WINTERP.push_back(value[k]);
  }

  // 2. The table of the outside data, from zero at time 0.
  R.TABCFD.assign(3 * static_cast<std::size_t>(n + 3), 0.0);
  R.NCFDBLOCKS = 0;
  R.CFDFLUXES.clear();
  // QCFD is sized once and keeps its contents at later passes; outsideDataFluxes overwrites the
  // faces that have a CFD flux.
  if (R.QCFD.empty()) R.QCFD.assign(static_cast<std::size_t>(G.NFACESOLID) * static_cast<std::size_t>(G.NSOLID), 0.0);

  // 3. Latitude and longitude of the directions, in the order the
  // interpolation on the sphere takes them.
  R.DIRLAT.assign(static_cast<std::size_t>(n), 0.0);
  R.DIRLON.assign(static_cast<std::size_t>(n), 0.0);
  R.DIRINTENS.assign(static_cast<std::size_t>(n), 0.0);
  for (int k = 0; k < n; ++k) {
    // DIRORDER holds numbers from 1. readOutsideData picks the intensities through the same order,
    // so entry k of DIRLAT, DIRLON and DIRINTENS is one direction.
    const std::size_t j = static_cast<std::size_t>(IN.DIRORDER[static_cast<std::size_t>(k)] - 1);
    directionAngles(IN.XYZ_DIRECT[3 * j], IN.XYZ_DIRECT[3 * j + 1], IN.XYZ_DIRECT[3 * j + 2],
                    R.DIRLAT[static_cast<std::size_t>(k)], R.DIRLON[static_cast<std::size_t>(k)]);
  }

  // 4. The pass's own temperature file; outside-data passes write no header.
  openPerPointFile(IN, L);
}

// Each turn of the loop either interpolates and ends, or reads one more block and tries again. The
// reader keeps its place in the file between calls, and a block already held in row 2 is used
// again while its time is not behind the attempt time.
void readOutsideData(RunContext& c) {
  RunArrays& R = c.R;
  const int n = c.IN.NI_DIRECTI;
  const int J = n + 3;
  const double t = c.L.TNEW;

  // The frame closed cfd.txt after its head: the first attempt of the run
  // opens it at its start; later attempts go on where the last one stopped.
  if (!UNITS.isOpen(UNIT_FIRE) && !UNITS.openInput(UNIT_FIRE, besideData(CFD_FILE)))
    fatal({freeLine(std::string("IN TORVA, ERROR IN THE OPENING OF THE FILE: ") + CFD_FILE)},
          Route::ConsoleThenListing);
  RecordReader& in = UNITS.in(UNIT_FIRE);
  Mat2<double> T = tabcfd(R, n);
  T(3, J) = t;
  std::vector<double> buffer(static_cast<std::size_t>(n + 2));
  for (;;) {
    bool done = false;
    if (T(2, J) >= t) {
      // The attempt time lies between the two blocks held.
      const double t1 = T(1, J), t2 = T(2, J);
      // The first two items of the records are interpolated along with the directions. From 0 at
      // time 0 to 50 at 10 s, an attempt at 4 s gives 4 * 50 / 10 + 0 = 20.
      for (int k = 1; k <= n + 2; ++k) T(3, k) = (t - t1) * (T(2, k) - T(1, k)) / (t2 - t1) + T(1, k);
      done = true;
    } else {
      // The next block: TIME, its time, INTENSITIES, one record per point.
      const std::string reaching = " of cfd.txt reaching the time " + number(t) + " s";
      while (!isKey(in.readWord("a record TIME" + reaching), "TIME")) {
      }
      // The later block becomes the earlier one, its time included, which the order check below
      // then reads from T(1, J). Row 2 must be cleared because the weighted sums are added into
      // it.
      for (int k = 1; k <= J; ++k) {
        T(1, k) = T(2, k);
        T(2, k) = 0.0;
      }
      const std::string what = "the time of a block of cfd.txt after TIME";
      const double tb = in.toReal(in.readItems(1, what)[0], what);
      // The first block is not compared with an earlier one, as row 1 then holds the zero start of
      // the table. Equal times are refused too: they would make t2 - t1 zero in the interpolation.
      if (!std::isfinite(tb) || (R.NCFDBLOCKS > 0 && !(tb > T(1, J))))
        fatal({" ERROR from subr. CALCUL.",
               "   In cfd.txt the time block of time " + number(tb) + " s follows the block of time " +
                   number(T(1, J)) + " s:",
               "   the times of the blocks must increase.", "   PLEASE MODIFY THE FILE cfd.txt"});
      T(2, J) = tb;
      ++R.NCFDBLOCKS;
      // The record INTENSITIES of this block; the next block's TIME is never
      // passed over in search of it.
      const std::string head = "the record INTENSITIES of the block of time " + number(tb) + " s in cfd.txt";
      for (;;) {
        const std::string w = in.readWord(head);
        if (isKey(w, "INTENSITIE")) break;
        // Meeting TIME first means this block has no INTENSITIES record; reading on would take the
        // intensities of the next block for this one's time.
        if (isKey(w, "TIME")) in.inputError(head);
      }
      int previous = 0;
      for (int p = 0; p < R.NINTERP; ++p) {
        const int point = R.IPINTERP[static_cast<std::size_t>(p)];
        const std::string expected = "the record of point" + fmtI(point, 8) + " in the block of time " +
                                     number(tb) + " s of cfd.txt";
        // For neighbours 3 and 7, two records are skipped before point 3 is read, then 7 - 3 - 1 =
        // 3 more before point 7.
        for (int skip = point - previous - 1; skip > 0; --skip)
          if (!in.readRecord()) in.endOfFileError(expected);
        const auto items = in.readItems(n + 2, expected);
        for (int k = 0; k < n + 2; ++k)
          buffer[static_cast<std::size_t>(k)] = in.toReal(items[static_cast<std::size_t>(k)], expected);
        previous = point;
        const double w = R.WINTERP[static_cast<std::size_t>(p)];
        // The intensities start at the third item of a record, hence the shift by one in a buffer
        // counted from 0; the two leading items go to the columns after the directions.
        for (int k = 1; k <= n; ++k) T(2, k) += w * buffer[static_cast<std::size_t>(k + 1)];
        T(2, n + 1) += w * buffer[0];
        T(2, n + 2) += w * buffer[1];
      }
    }
    // The table is listed after each block read and once more after the interpolation, so an
    // attempt that needs two new blocks prints it three times.
    listingLine(freeLine("intensities"));
    for (int j = 1; j <= J; ++j) {
      std::string line(1, ' ');
      for (int r = 1; r <= 3; ++r) line += fmt1PE(T(r, j), 16, 8);
      listingLine(line);
    }
    if (done) break;
  }
  for (int k = 0; k < n; ++k)
    R.DIRINTENS[static_cast<std::size_t>(k)] = T(3, c.IN.DIRORDER[static_cast<std::size_t>(k)]);
  // New intensities: the fluxes of the faces are computed again.
  R.CFDFLUXES.clear();
}

void checkOutsideDataFaces(const RunContext& c) {
  const GlobPar& G = GLOBPAR;
  if (G.NSOLID == 0) return;
  const Mat2<const int32_t> IFLUX(c.R.IFLUX.data(), G.NFACESOLID, G.NSOLID);
  for (int e = 1; e <= G.NSOLID; ++e)
    for (int f = 1; f <= G.NFACESOLID; ++f) {
      // Zero means the face has no flux function; other values are positions from 1 in FCTFLUX.
      const int32_t i = IFLUX(f, e);
      if (i == 0 || resolveFunction(c.R.FCTFLUX[static_cast<std::size_t>(i - 1)]).flux != FunctionOfTime::Flux::Cfd)
        continue;
      const std::string where = "   Face" + fmtI(f, 2) + " of solid element" + fmtI(e, 6) + " has the flux \"CFD\": ";
      if (G.MAKETSHCD)
        fatal({" ERROR from subr. CALCUL.", where + "the flux of outside data is computed for",
               "   the free edges of a beam section (MAKE.TEMCD); a shell section (MAKE.TSHCD) has no",
               "   member axes to turn the directions of cfd.txt into its plane.", "   PLEASE MODIFY THE .IN FILE."});
      if (G.NDIM != 2)
        fatal({" ERROR from subr. CALCUL.", where + "the flux of outside data is computed for",
               "   the edges of a 2D section, not the faces of 3D solid elements.", "   PLEASE MODIFY THE .IN FILE."});
    }
}

// Computes the flux of each CFD face ahead of the element pass. Edges with the same direction and
// view angles share one result, so the costly integration over the hemisphere runs once per
// distinct edge.
void outsideDataFluxes(RunContext& c) {
  const GlobPar& G = GLOBPAR;
  if (!G.MAKETEMCD || G.NDIM != 2 || G.NSOLID == 0) return;
  RunArrays& R = c.R;
  const Mat2<const int32_t> NODSOLID(c.W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID);
  const Mat2<const double> COORD(R.COORD.data(), G.NDIM, G.NNODE);
  const Mat2<const int32_t> IFLUX(R.IFLUX.data(), G.NFACESOLID, G.NSOLID);
  const Mat3<const double> ANGEDGE(R.ANGEDGE.data(), 2, 4, G.NSOLID);
  Mat2<double> QCFD(R.QCFD.data(), G.NFACESOLID, G.NSOLID);
  const int m = c.IN.NDIMEXP;
  const std::span<const double, 9> A(
      c.IN.AXESEXP.data() + static_cast<std::size_t>(m * m) * static_cast<std::size_t>(c.L.IEXP - 1), 9);
  const CfdDirections directions{R.DIRLAT, R.DIRLON, R.DIRINTENS};
  // The function names are resolved once here, so the face loop tests a flag instead of resolving
  // a name for each face.
  std::vector<bool> cfd(R.FCTFLUX.size());
  for (std::size_t i = 0; i < cfd.size(); ++i)
    cfd[i] = resolveFunction(R.FCTFLUX[i]).flux == FunctionOfTime::Flux::Cfd;
  for (int e = 1; e <= G.NSOLID; ++e) {
    // A zero fourth node marks a triangle, which has three edges to visit.
    const int nne = NODSOLID(4, e) == 0 ? 3 : 4;
    for (int f = 1; f <= nne && f <= G.NFACESOLID; ++f) {
      const int32_t i = IFLUX(f, e);
      if (i == 0 || !cfd[static_cast<std::size_t>(i - 1)]) continue;
      double cs = 0.0, sn = 0.0;
      cfdEdgeFrame(f, nne, e, NODSOLID, COORD, cs, sn);
      const double a1 = ANGEDGE(1, f, e), a2 = ANGEDGE(2, f, e);
      double q = 0.0;
      bool known = false;
      // The match is exact, so edges that differ by rounding are simply computed again. The stored
      // values hold for one set of intensities and one exposed point, which is why readOutsideData
      // and the head of the pass empty the list.
      for (const RunArrays::EdgeFlux& x : R.CFDFLUXES)
        if (x.c == cs && x.s == sn && x.a1 == a1 && x.a2 == a2) {
          q = x.q;
          known = true;
          break;
        }
      if (!known) {
        q = cfdEdgeFlux(cs, sn, a1, a2, c.L.NDIVHEMI, A, directions);
        R.CFDFLUXES.push_back({cs, sn, a1, a2, q});
      }
      QCFD(f, e) = q;
    }
  }
}

OutsideFluxFn outsideDataFlux(RunContext& c) {
  const GlobPar& G = GLOBPAR;
  if (!G.MAKETEMCD) return {};
  // Formed before the parallel loop by outsideDataFluxes; each element reads
  // only its own faces.
  const RunArrays* R = &c.R;
  // The function holds a pointer to the run's arrays and reads QCFD at each call, so it sees the
  // latest fluxes; c must outlive it.
  return [R](const FgSolidArgs& a, int face) {
    return Mat2<const double>(R->QCFD.data(), GLOBPAR.NFACESOLID, GLOBPAR.NSOLID)(face, a.e);
  };
}

}  // namespace torva
