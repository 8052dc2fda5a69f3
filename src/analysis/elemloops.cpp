#include "analysis/elemloops.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <optional>
#include <string>

#include "analysis/localfire.h"
#include "analysis/outsidedata.h"
#include "analysis/restart.h"
#include "frame/assemble.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/sectfile.h"
#include "thermal/fgsolid.h"
#include "thermal/fibres.h"
#include "thermal/ksolid.h"
#include "thermal/voidflux.h"

namespace torva {

void ThermalWork::size(RunContext& c) {
  const GlobPar& g = GLOBPAR;
  y.assign(std::max(c.R.NEQ, 0), 0.0);
  w.assign(std::max(c.R.NEQ, 0), 0.0);
  z.assign(std::max(c.R.NEQ, 0), 0.0);
  if (c.W.VTHERM.size() < g.NDDLTOT) vtherm.assign(g.NDDLTOT, 0.0);
  if (c.W.AREAFIB.size() < g.NSOLID) areafib.assign(g.NSOLID, 0.0);

  families.clear();
  const Mat2<const double> PROP(c.W.PROP.data(), 17, g.NMAT);
  for (int m = 1; m <= g.NMAT && m <= static_cast<int>(c.R.MATNAME.size()); ++m)
    families.push_back(thermalFamily(c.R.MATNAME[m - 1], PROP(5, m)));
  front.clear();
  for (const auto& n : c.R.FCTFRONT) front.push_back(resolveFunction(n));
  flux.clear();
  for (const auto& n : c.R.FCTFLUX) flux.push_back(resolveFunction(n));

  threads = std::max(1, c.IN.NCORES);
  sums = false;
  kcPos.clear();
  kbPos.clear();
  kcTerms.clear();
  kbTerms.clear();
  kcFirst.clear();
  kbFirst.clear();
  clearedCapa = clearedKbound = nullptr;
  couplingElements.clear();
  kcRow.clear();
  kcColumn.clear();
  kbInKc.clear();
  kcValue.clear();
  const std::size_t nsolid = static_cast<std::size_t>(std::max(g.NSOLID, 0));
  chunks = std::vector<Chunk>((nsolid + CHUNK - 1) / CHUNK);
  heatSlot.assign(nsolid, -1);
  heats.clear();
  triStart.assign(nsolid + 1, 0);
  kbStart.clear();
  fullStart.assign(nsolid, -1);
  kc.clear();
  kb.clear();
  full.clear();
  if (g.NSOLID > 0) {
    const Mat2<const int32_t> NODSOLID(c.W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID);
    const Mat2<const int32_t> IFRONT(c.W.IFRONT.data(), g.NFACESOLID, g.NSOLID);
    const Mat2<const int32_t> IFLUX(c.R.IFLUX.data(), g.NFACESOLID, g.NSOLID);
    long n = 0, nb = 0;
    int exposed = 0;
    kbStart.push_back(0);
    for (int e = 1; e <= g.NSOLID; ++e) {
      const long nne = std::clamp<long>(NNODSOLID(e, NODSOLID), 0, 8);
      n += nne * (nne + 1) / 2;
      triStart[static_cast<std::size_t>(e)] = n;
      for (int f = 1; f <= g.NFACESOLID; ++f)
        if (IFRONT(f, e) != 0 || IFLUX(f, e) != 0) {
          heatSlot[static_cast<std::size_t>(e - 1)] = exposed++;
          nb += nne * (nne + 1) / 2;
          kbStart.push_back(nb);
          break;
        }
    }
    heats.assign(static_cast<std::size_t>(exposed), FgSolidArgs::Heat{});
  }

  // The coupling blocks' pattern, once per run.
  if (!c.S.VKGI.hasPattern()) {
    c.S.VKGI.setPattern(c.R.NIMP, c.R.NEQ, solidCouplingPositions(c));
    c.S.CAPAI = c.S.VKGI;
  }
}

std::vector<long> solidCouplingPositions(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  std::vector<long> coupling;
  const int32_t NEQ = c.R.NEQ, NIMP = c.R.NIMP;
  if (NIMP > 0 && g.NSOLID > 0) {
    const Mat2<const int32_t> NODSOLID(c.W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID);
    const Mat2<const int32_t> NEQDOF(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
    for (int e = 1; e <= g.NSOLID; ++e) {
      const int nne = NNODSOLID(e, NODSOLID);
      for (int a = 1; a <= nne; ++a)
        for (int b = 1; b <= nne; ++b) {
          const int na = NODSOLID(a, e), nb = NODSOLID(b, e);
          if (na < 1 || nb < 1) continue;
          const int32_t r = NEQDOF(1, na), col = NEQDOF(1, nb);
          if (r > NEQ && r <= NEQ + NIMP && col >= 1 && col <= NEQ)
            coupling.push_back((r - NEQ - 1) + static_cast<long>(NIMP) * (col - 1));
        }
    }
  }
  return coupling;
}

bool ThermalWork::reachedProduct(int which, const double* in, double* out, int32_t NEQ) const {
  if (!sums || kcRow.empty() || static_cast<long>(kcColumn.size()) != static_cast<long>(NEQ) + 1) return false;
  for (int32_t i = 0; i < NEQ; ++i)
    if (!std::isfinite(in[i])) return false;
  std::fill(out, out + NEQ, 0.0);
  const double* v = kcValue.data() + which;  // three values per entry
  const int32_t* row = kcRow.data();
  // Column j: its rows above the diagonal act on out(i) with in(j), and with
  // the diagonal on out(j), each sum taking its terms in the skyline order.
  for (int32_t j = 1; j <= NEQ; ++j) {
    const double xj = in[j - 1];
    double yj = out[j - 1];
    int32_t k = kcColumn[static_cast<std::size_t>(j - 1)];
    const int32_t end = kcColumn[static_cast<std::size_t>(j)];
    for (; k < end && row[k] < j; ++k) {
      const double a = v[3 * static_cast<long>(k)];
      out[row[k] - 1] += a * xj;
      yj += a * in[row[k] - 1];
    }
    out[j - 1] = k < end ? yj + v[3 * static_cast<long>(k)] * xj : yj;
  }
  return true;
}

namespace {

// Size from which the solid loop and the sums of the stored entries wake
// the team of threads (the results are the same either way).
constexpr int PARALLEL_SOLIDS = 64;
// Entries a thread takes at a time: threads slowed by other work on the
// machine take fewer.
constexpr long GATHER_CHUNK = 2048;

template <class T>
void clear(std::vector<T>& v) {
  std::fill(v.begin(), v.end(), T{});
}

// The origin word of the temperature file, once in the run after the first
// solid loop.
void originWord() {
  GlobPar& g = GLOBPAR;
  if (!g.FIRSTPASS) return;
  // A shell file of outside data carries the same word as the beam file.
  const std::optional<std::string> word =
      g.MAKETSHCD ? std::optional<std::string>(originRecord(ORIGIN_CFD)) : beamOriginRecord(g);
  if (word && UNITS.isOpen(UNIT_TEMP_OUT) && !UNITS.isInput(UNIT_TEMP_OUT))
    UNITS.out(UNIT_TEMP_OUT) << *word << '\n';
  g.FIRSTPASS = false;
}

// Whole-matrix records (conductivity, capacity, face) for the elements
// ASSEMBLE takes one by one.
void fullRecords(ThermalWork& tw, Mat2<const int32_t> NODSOLID, std::span<const int> elements) {
  long n = 0;
  for (int e : elements) {
    const long nne = std::clamp<long>(NNODSOLID(e, NODSOLID), 0, 8);
    tw.fullStart[static_cast<std::size_t>(e - 1)] = n;
    n += 3 * nne * nne;
  }
  tw.full.assign(static_cast<std::size_t>(n), 0.0);
}

// The element terms of every stored entry (ThermalWork's sums), from the
// positions of the solids' entries; false, with nothing formed, when an
// element has more active unknowns than nodes (ASSEMBLE then stops the run
// at that element), the matrices differ in length or the terms outgrow the
// 32-bit indices.
bool formSums(ThermalWork& tw, const RunContext& c, Mat2<const int32_t> NODSOLID, Mat2<const int32_t> IDOFACTF) {
  const GlobPar& g = GLOBPAR;
  const RunMatrices& S = c.S;
  tw.sums = false;
  tw.kcPos.clear();
  tw.kbPos.clear();
  tw.kcTerms.clear();
  tw.kbTerms.clear();
  tw.kcFirst.clear();
  tw.kbFirst.clear();
  tw.couplingElements.clear();
  tw.kcRow.clear();
  tw.kcColumn.clear();
  tw.kbInKc.clear();
  tw.kcValue.clear();
  const long nstore = static_cast<long>(S.VKG.size());
  if (static_cast<long>(S.CAPA.size()) != nstore || static_cast<long>(S.KBOUND.size()) != nstore) return false;
  if (nstore >= INT32_MAX || tw.triStart.back() >= INT32_MAX / 2 || tw.kbStart.back() >= INT32_MAX / 2) return false;
  const Mat2<const int32_t> NEQDOF(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  const int32_t NEQ = c.R.NEQ;
  // Calls term(position, triangle index, twice) for the free-free terms of
  // element e in ASSEMBLE's order; false when the element cannot be taken
  // this way.
  auto visit = [&](int e, bool& imposed, auto&& term) {
    struct Dof {
      int32_t eq, node;
    } dof[8 * 7];
    const int nne = NNODSOLID(e, NODSOLID);
    int n = 0;
    for (int p = 1; p <= nne; ++p) {
      const int32_t node = NODSOLID(p, e);
      if (node == 0) continue;
      for (int d = 1; d <= c.W.NDDL(node); ++d)
        if (IDOFACTF(p, d) & 1) {
          if (n >= nne) return false;
          dof[n++] = {NEQDOF(d, node), node};
        }
    }
    const int32_t* map = tw.addr.data() + tw.addrStart[static_cast<std::size_t>(e - 1)];
    int k = -1;
    for (int r = 1; r <= n; ++r)
      for (int col = r; col <= n; ++col) {
        ++k;
        const int32_t P = dof[r - 1].eq, R = dof[col - 1].eq;
        if (P < 1 || R < 1) continue;
        if (P <= NEQ && R <= NEQ) {
          const bool twice = P == R && dof[r - 1].node != dof[col - 1].node;
          term(static_cast<long>(map[k]) - 1, col * (col - 1) / 2 + r - 1, twice);
        } else {
          imposed = true;
        }
      }
    return true;
  };
  // Counts, then fills, the terms of each entry: a list per entry in element
  // order, compressed to the entries that have terms.
  std::vector<long> kcCount(static_cast<std::size_t>(nstore) + 1, 0), kbCount(static_cast<std::size_t>(nstore) + 1, 0);
  for (int e = 1; e <= g.NSOLID; ++e) {
    bool imposed = false;
    const bool exposed = tw.heatSlot[static_cast<std::size_t>(e - 1)] >= 0;
    if (!visit(e, imposed, [&](long pos, int, bool) {
          ++kcCount[static_cast<std::size_t>(pos)];
          if (exposed) ++kbCount[static_cast<std::size_t>(pos)];
        }))
      return false;
    if (imposed) tw.couplingElements.push_back(e);
  }
  // Index of each entry in the compressed lists (-1: no terms).
  auto compress = [&](std::vector<long>& count, std::vector<int32_t>& pos, std::vector<long>& first,
                      std::vector<int32_t>& terms, bool keepAll) {
    long npos = 0;
    for (long p = 0; p < nstore; ++p)
      if (count[static_cast<std::size_t>(p)] > 0) ++npos;
    const bool all = keepAll && npos == nstore;
    pos.clear();
    first.assign(static_cast<std::size_t>(npos) + 1, 0);
    long i = 0, total = 0;
    for (long p = 0; p < nstore; ++p) {
      const long n = count[static_cast<std::size_t>(p)];
      if (n == 0) {
        count[static_cast<std::size_t>(p)] = -1;
        continue;
      }
      if (!all) pos.push_back(static_cast<int32_t>(p));
      count[static_cast<std::size_t>(p)] = total;  // next free slot of entry p
      total += n;
      first[static_cast<std::size_t>(++i)] = total;
    }
    terms.assign(static_cast<std::size_t>(total), 0);
  };
  compress(kcCount, tw.kcPos, tw.kcFirst, tw.kcTerms, true);
  compress(kbCount, tw.kbPos, tw.kbFirst, tw.kbTerms, false);
  for (int e = 1; e <= g.NSOLID; ++e) {
    bool imposed = false;
    const int slot = tw.heatSlot[static_cast<std::size_t>(e - 1)];
    const int32_t kcBase = static_cast<int32_t>(tw.triStart[static_cast<std::size_t>(e - 1)]);
    const int32_t kbBase = slot >= 0 ? static_cast<int32_t>(tw.kbStart[static_cast<std::size_t>(slot)]) : 0;
    visit(e, imposed, [&](long pos, int idx, bool twice) {
      const int32_t t = kcBase + idx;
      tw.kcTerms[static_cast<std::size_t>(kcCount[static_cast<std::size_t>(pos)]++)] = twice ? ~t : t;
      if (slot >= 0) {
        const int32_t u = kbBase + idx;
        tw.kbTerms[static_cast<std::size_t>(kbCount[static_cast<std::size_t>(pos)]++)] = twice ? ~u : u;
      }
    });
  }
  // Skyline: the row and column of each reached entry.
  if (!g.PARDISO && !tw.kcPos.empty() && NEQ > 0 && static_cast<long>(c.W.MDIAG.size()) >= NEQ) {
    const int32_t* MDIAG = c.W.MDIAG.data();  // MDIAG(j) at MDIAG[j - 1]: diagonal of column j, 1-based
    tw.kcColumn.assign(static_cast<std::size_t>(NEQ) + 1, 0);
    tw.kcRow.resize(tw.kcPos.size());
    int32_t j = 1;
    for (std::size_t i = 0; i < tw.kcPos.size(); ++i) {
      const long p = tw.kcPos[i];
      while (j <= NEQ && p > MDIAG[j - 1] - 1) tw.kcColumn[static_cast<std::size_t>(j++)] = static_cast<int32_t>(i);
      if (j > NEQ) {  // not a skyline of NEQ columns: no reached products
        tw.kcColumn.clear();
        tw.kcRow.clear();
        break;
      }
      tw.kcRow[i] = static_cast<int32_t>(p + 1 - MDIAG[j - 1] + j);
    }
    if (!tw.kcRow.empty()) {
      while (j <= NEQ) tw.kcColumn[static_cast<std::size_t>(j++)] = static_cast<int32_t>(tw.kcPos.size());
      // The tangent of the entries no exposed element reaches stays zero.
      tw.kcValue.assign(3 * tw.kcPos.size(), 0.0);
      tw.kbInKc.resize(tw.kbPos.size());
      std::size_t k = 0;
      for (std::size_t i = 0; i < tw.kbPos.size(); ++i) {
        while (tw.kcPos[k] < tw.kbPos[i]) ++k;  // every exposed entry is reached
        tw.kbInKc[i] = static_cast<int32_t>(k);
      }
    }
  }
  tw.sums = true;
  return true;
}

}  // namespace

void ELEMENTPASS(RunContext& c, ThermalWork& tw, int ITER) {
  GlobPar& g = GLOBPAR;
  WorkVectors& W = c.W;
  RunArrays& R = c.R;
  RunMatrices& S = c.S;
  LoopState& L = c.L;
  const int32_t NEQ = R.NEQ;
  const int32_t NIMP = R.NIMP;
  const bool structural = g.STATIC || g.DYNAMIC;

  // Start of the pass. Matrix rule: the first pass of a structural attempt
  // keeps an assembled matrix unless the run is PURE_NR; every other pass,
  // and every pass of a thermal run, re-forms it.
  std::fill(W.vforcesinternes.data(), W.vforcesinternes.data() + W.vforcesinternes.size(), 0.0);
  const bool keepMatrix = structural && ITER == 0 && L.LKASSEMBLED && !g.PURE_NR;
  // The solids of a thermal run form every entry of VKG, CAPA and KBOUND.
  const bool solidsFormAll = !structural && g.NSOLID > 0;
  if (!keepMatrix) {
    if (!solidsFormAll) clear(S.VKG);
    S.VKGI.clear();
    L.LKASSEMBLED = false;
  }
  // The beams and shells of a structural run come here, before the solids,
  // and its trusses and soil springs after them, with the structural engine.

  if (g.NSOLID > 0) {
    if (NEQ > 2500) consoleLine(freeLine("  Going in SOLID elements"));
    if (structural)
      fatal({"", " SOLID FINITE ELEMENT CANNOT BE USED IN A MECHANICAL ANALYSIS."}, Route::ListingThenConsole);
    S.CAPAI.clear();
    std::fill(W.dfor.data(), W.dfor.data() + W.dfor.size(), 0.0);

    const Mat2<const int32_t> NODSOLID(W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID);
    const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
    const Mat2<const double> COORD(R.COORD.data(), g.NDIM, g.NNODE);
    const Mat2<const double> TEMPNODE(W.TEMPNODE.data(), g.NNODE, 4);
    const Vec1<const int32_t> NDDL(W.NDDL.data(), W.NDDL.size());
    Mat2<double> PROP(W.PROP.data(), 17, g.NMAT);
    const Mat2<const int32_t> IDOFACTF =
        idofactSlice(Mat3<const int32_t>(R.IDOFACT.data(), 8, 7, 5), FAMILY_SOLID);
    const MatrixAddressing st = matrixAddressing(c);
    Vec1<double> VKG(S.VKG.data(), static_cast<long>(S.VKG.size()));
    Vec1<double> CAPA(S.CAPA.data(), static_cast<long>(S.CAPA.size()));
    Vec1<double> KBOUND(S.KBOUND.data(), static_cast<long>(S.KBOUND.size()));
    CouplingBlock& VKGI = S.VKGI;
    CouplingBlock& CAPAI = S.CAPAI;

    KSolidArgs ka;
    ka.NODSOLID = NODSOLID;
    ka.AREAFIB = tw.areafib.empty() ? Mat2<double>(W.AREAFIB.data(), g.NSOLID, 1)
                                    : Mat2<double>(tw.areafib.data(), g.NSOLID, 1);
    ka.EPSRSOLID = Vec1<const double>(W.EPSRSOLID.data(), W.EPSRSOLID.size());
    ka.COORD = COORD;
    ka.ISYMAXES = Mat2<const int32_t>(W.ISYMAXES.data(), 2, 100);
    ka.TEMPNODE = TEMPNODE;
    ka.NEQDOF = NEQDOF;
    ka.NSYMAXES = R.NSYMAXES;
    ka.PROP = PROP;
    ka.WIDTH = R.WIDTH;

    FgSolidArgs fa;
    fa.FCTFRONT = Vec1<const std::string>(R.FCTFRONT.data(), static_cast<long>(R.FCTFRONT.size()));
    fa.TEMPNODE = TEMPNODE;
    fa.ttheta = tw.TTETA;
    fa.PROP = Mat2<const double>(W.PROP.data(), 17, g.NMAT);
    fa.dfor = Vec1<double>(W.dfor.data(), W.dfor.size());
    fa.NEQDOF = NEQDOF;
    fa.IFRONT = Mat2<const int32_t>(W.IFRONT.data(), g.NFACESOLID, g.NSOLID);
    fa.NODSOLID = NODSOLID;
    fa.COORD = COORD;
    fa.FCTFLUX = Vec1<const std::string>(R.FCTFLUX.data(), static_cast<long>(R.FCTFLUX.size()));
    fa.IFLUX = Mat2<const int32_t>(R.IFLUX.data(), g.NFACESOLID, g.NSOLID);
    fa.ITER = ITER;
    fa.fluxHasemi = localFireFlux(c);
    if (g.MAKETEMCD || g.MAKETSHCD) {
      fa.NI_DIRECTI = c.IN.NI_DIRECTI;
      fa.TABCFD = Mat2<const double>(R.TABCFD.data(), 3, c.IN.NI_DIRECTI + 3);
      fa.QCFD = Mat2<double>(R.QCFD.data(), g.NFACESOLID, g.NSOLID);
      fa.fluxCfd = outsideDataFlux(c);
      // The fluxes of the attempt, on this thread, before the parallel loop.
      if (ITER == 0) outsideDataFluxes(c);
    }
    fa.FRONTFN = tw.front;
    fa.FLUXFN = tw.flux;

    // Positions of the element entries, formed once for the pattern.
    const int32_t* pattern = g.PARDISO ? S.JA.data() : W.MDIAG.data();
    const long patternSize = g.PARDISO ? static_cast<long>(S.JA.size()) : static_cast<long>(W.MDIAG.size());
    if (tw.addrPattern != pattern || tw.addrPatternSize != patternSize || tw.addrSparse != g.PARDISO ||
        tw.addrStart.size() != static_cast<std::size_t>(g.NSOLID) + 1) {
      tw.addr.clear();
      tw.addrStart.assign(static_cast<std::size_t>(g.NSOLID) + 1, 0);
      ElementMatrix em;
      em.NODES = NODSOLID;
      em.IDOFACTF = IDOFACTF;
      int32_t buf[56 * 57 / 2];
      for (int e = 1; e <= g.NSOLID; ++e) {
        em.IEL = e;
        em.NNE = NNODSOLID(e, NODSOLID);
        const int k = ADDRESSES(em, NDDL, NEQDOF, st, buf);
        tw.addr.insert(tw.addr.end(), buf, buf + k);
        tw.addrStart[static_cast<std::size_t>(e)] = static_cast<long>(tw.addr.size());
      }
      tw.addrPattern = pattern;
      tw.addrPatternSize = patternSize;
      tw.addrSparse = g.PARDISO;
      // The element records for the sums of the entries, or whole matrices
      // for ASSEMBLE.
      if (formSums(tw, c, NODSOLID, IDOFACTF)) {
        tw.kc.assign(2 * static_cast<std::size_t>(tw.triStart.back()), 0.0);
        tw.kb.assign(static_cast<std::size_t>(tw.kbStart.back()), 0.0);
        std::fill(tw.fullStart.begin(), tw.fullStart.end(), -1);
        fullRecords(tw, NODSOLID, tw.couplingElements);
      } else {
        tw.kc.clear();
        tw.kb.clear();
        std::vector<int> every(static_cast<std::size_t>(g.NSOLID));
        for (int e = 1; e <= g.NSOLID; ++e) every[static_cast<std::size_t>(e - 1)] = e;
        fullRecords(tw, NODSOLID, every);
      }
      tw.clearedCapa = tw.clearedKbound = nullptr;
    }

    // Forms element e with the thread's arguments and scratch matrices into
    // its records: its conductivity, capacity and face matrices, its
    // boundary heat, and its lines and stop in the log of its chunk.
    auto formElement = [&](int e, KSolidArgs& a, FgSolidArgs& f, double* scratch) {
      const std::size_t k = static_cast<std::size_t>(e - 1);
      const int nne = NNODSOLID(e, NODSOLID);
      const int imat = W.MATSOLID(e);
      double* Ke = scratch;
      double* Ce = scratch + 64;
      double* Keb = scratch + 128;
      a.KE = Mat2<double>(Ke, nne, nne);
      a.CE = Mat2<double>(Ce, nne, nne);
      a.NNE = nne;
      a.IEL = e;
      a.IMAT = imat;
      a.name = R.MATNAME[imat - 1];
      a.water = PROP(5, imat);
      a.family = imat >= 1 && imat <= static_cast<int>(tw.families.size())
                     ? &tw.families[static_cast<std::size_t>(imat - 1)]
                     : nullptr;
      KSOLID(a);

      const int slot = tw.heatSlot[k];
      if (slot >= 0) {
        f.e = e;
        f.NNE = nne;
        f.m = imat;
        f.KEB = Mat2<double>(Keb, nne, nne);
        f.heat = &tw.heats[static_cast<std::size_t>(slot)];
        FGSOLID(f);
      }
      const long nn = static_cast<long>(nne) * nne;
      if (tw.sums) {
        // The upper triangles, column after column.
        double* kc = tw.kc.data() + 2 * tw.triStart[k];
        for (int col = 0; col < nne; ++col)
          for (int r = 0; r <= col; ++r) {
            *kc++ = Ke[r + nne * col];
            *kc++ = Ce[r + nne * col];
          }
        if (slot >= 0) {
          double* kb = tw.kb.data() + tw.kbStart[static_cast<std::size_t>(slot)];
          for (int col = 0; col < nne; ++col)
            for (int r = 0; r <= col; ++r) *kb++ = Keb[r + nne * col];
        }
      }
      const long at = tw.fullStart[k];
      if (at >= 0) {
        double* m = tw.full.data() + at;
        std::copy_n(Ke, nn, m);
        std::copy_n(Ce, nn, m + nn);
        // An element without an exposed face adds no heat: its face matrix
        // is zero.
        if (slot >= 0)
          std::copy_n(Keb, nn, m + 2 * nn);
        else
          std::fill_n(m + 2 * nn, nn, 0.0);
      }
    };
    // Forms the elements of chunk ch in order under the capture of its log,
    // up to the first stop. Nothing leaves the chunk: a stop is kept in the
    // log, any other end in its `error`. True when the chunk stopped.
    const int nsolid = g.NSOLID;
    auto formChunk = [&](int ch, KSolidArgs& a, FgSolidArgs& f, double* scratch) {
      ThermalWork::Chunk& chunk = tw.chunks[static_cast<std::size_t>(ch)];
      chunk.log.clear();
      chunk.error = nullptr;
      const OutputCapture capture(chunk.log);
      const int last = std::min(nsolid, (ch + 1) * ThermalWork::CHUNK);
      try {
        for (int e = ch * ThermalWork::CHUNK + 1; e <= last && !chunk.log.stop; ++e) formElement(e, a, f, scratch);
      } catch (...) {
        // A stop of the fatal path is already in the log.
        if (!chunk.log.stop) chunk.error = std::current_exception();
      }
      return chunk.log.stop || chunk.error;
    };

    // The boundary heat of the exposed solids, in element order.
    double* dfor = W.dfor.data();
    auto addHeats = [&] {
      for (int e = 1; e <= nsolid; ++e) {
        const int slot = tw.heatSlot[static_cast<std::size_t>(e - 1)];
        if (slot < 0) continue;
        const FgSolidArgs::Heat& h = tw.heats[static_cast<std::size_t>(slot)];
        for (int i = 0; i < h.n; ++i) dfor[h.eq[i] - 1] += h.value[i];
      }
    };

    // Every stored entry that the solids reach is the sum of its element
    // terms in element order; the others are zero.
    const long nstore = static_cast<long>(S.VKG.size());
    double *vkg = S.VKG.data(), *capa = S.CAPA.data(), *kbound = S.KBOUND.data();
    if (tw.sums) {
      // VKG holds the factors of the last solution: the entries the solids
      // do not reach are cleared with the sums, those after the last one here.
      if (!tw.kcPos.empty()) std::fill(vkg + tw.kcPos.back() + 1, vkg + nstore, 0.0);
      if (tw.clearedCapa != capa || tw.clearedKbound != kbound) {
        std::fill_n(capa, nstore, 0.0);
        std::fill_n(kbound, nstore, 0.0);
        tw.clearedCapa = capa;
        tw.clearedKbound = kbound;
      }
    }
    const long nkc = tw.sums ? static_cast<long>(tw.kcFirst.size()) - 1 : 0;
    const long nkb = tw.sums ? static_cast<long>(tw.kbFirst.size()) - 1 : 0;
    const int32_t* kcPos = tw.kcPos.empty() ? nullptr : tw.kcPos.data();
    const int32_t *kbPos = tw.kbPos.data(), *kcTerms = tw.kcTerms.data(), *kbTerms = tw.kbTerms.data();
    const long *kcFirst = tw.kcFirst.data(), *kbFirst = tw.kbFirst.data();
    const double *kc = tw.kc.data(), *kb = tw.kb.data();
    double* kcValue = tw.kcValue.empty() ? nullptr : tw.kcValue.data();
    const int32_t* kbInKc = tw.kbInKc.data();

    // The section's fibre records go to the temperature file as the
    // elements are formed: that pass keeps the element order on one thread.
    // A few elements are formed faster than the sleeping threads wake.
    const int nchunks = static_cast<int>(tw.chunks.size());
    const int team = fibreRecordsDue() || nsolid < PARALLEL_SOLIDS ? 1 : tw.threads;
    // Chunks after a stop already found need not be formed; every chunk
    // before it is, so the first stop in element order is found. Without a
    // stop the same team then sums the entries, and one of its threads adds
    // the boundary heat meanwhile.
    std::atomic<int> firstStop{nchunks};
#pragma omp parallel num_threads(team) if (team > 1)
    {
      KSolidArgs a = ka;
      FgSolidArgs f = fa;
      double scratch[3 * 64];
#pragma omp for schedule(dynamic, 1)
      for (int ch = 0; ch < nchunks; ++ch) {
        if (ch > firstStop.load(std::memory_order_relaxed)) continue;
        if (formChunk(ch, a, f, scratch)) {
          int seen = firstStop.load();
          while (ch < seen && !firstStop.compare_exchange_weak(seen, ch)) {
          }
        }
      }
      if (tw.sums && firstStop.load() == nchunks) {
#pragma omp single nowait
        addHeats();
#pragma omp for schedule(dynamic, GATHER_CHUNK) nowait
        for (long i = 0; i < nkc; ++i) {
          double x = 0.0, y = 0.0;
          for (long j = kcFirst[i]; j < kcFirst[i + 1]; ++j) {
            const int32_t t = kcTerms[j];
            if (t >= 0) {
              x += kc[2 * static_cast<long>(t)];
              y += kc[2 * static_cast<long>(t) + 1];
            } else {
              x += 2.0 * kc[2 * static_cast<long>(~t)];
              y += 2.0 * kc[2 * static_cast<long>(~t) + 1];
            }
          }
          long p = i;
          if (kcPos) {
            p = kcPos[i];
            std::fill(vkg + (i == 0 ? 0 : kcPos[i - 1] + 1), vkg + p, 0.0);
          }
          vkg[p] = x;
          capa[p] = y;
          if (kcValue) {
            kcValue[3 * i] = x;
            kcValue[3 * i + 1] = y;
          }
        }
#pragma omp for schedule(dynamic, GATHER_CHUNK)
        for (long i = 0; i < nkb; ++i) {
          double d = 0.0;
          for (long j = kbFirst[i]; j < kbFirst[i + 1]; ++j) {
            const int32_t t = kbTerms[j];
            d += t >= 0 ? kb[t] : 2.0 * kb[~t];
          }
          kbound[kbPos[i]] = d;
          if (kcValue) kcValue[3 * static_cast<long>(kbInKc[i]) + 2] = d;
        }
      }
    }

    // In element order: the lines, then the first stop.
    for (auto& chunk : tw.chunks) {
      if (!chunk.log.empty()) flushLineLog(chunk.log);
      if (chunk.error) std::rethrow_exception(std::exchange(chunk.error, nullptr));
    }
    auto matrix = [&](int e, int which) {
      const std::size_t k = static_cast<std::size_t>(e - 1);
      const int nne = NNODSOLID(e, NODSOLID);
      return Mat2<const double>(tw.full.data() + tw.fullStart[k] + static_cast<long>(which) * nne * nne, nne, nne);
    };
    if (tw.sums) {
      // The couplings with the imposed temperatures, element after element.
      for (int e : tw.couplingElements) {
        ElementMatrix em;
        em.IEL = e;
        em.NODES = NODSOLID;
        em.NNE = NNODSOLID(e, NODSOLID);
        em.IDOFACTF = IDOFACTF;
        em.KE = matrix(e, 0);
        ASSEMBLECOUPLING(em, NDDL, NEQDOF, VKGI, st);
        em.KE = matrix(e, 1);
        ASSEMBLECOUPLING(em, NDDL, NEQDOF, CAPAI, st);
      }
    } else {
      clear(S.VKG);
      clear(S.CAPA);
      clear(S.KBOUND);
      for (int e = 1; e <= nsolid; ++e) {
        const std::size_t k = static_cast<std::size_t>(e - 1);
        ElementMatrix em;
        em.IEL = e;
        em.NODES = NODSOLID;
        em.NNE = NNODSOLID(e, NODSOLID);
        em.IDOFACTF = IDOFACTF;
        em.ADDR = tw.addr.data() + tw.addrStart[k];
        em.KE = matrix(e, 0);
        ASSEMBLE(em, NDDL, NEQDOF, VKG, VKGI, st);
        em.KE = matrix(e, 1);
        ASSEMBLE(em, NDDL, NEQDOF, CAPA, CAPAI, st);
        em.KE = matrix(e, 2);
        ASSEMBK(em, NDDL, NEQDOF, KBOUND, st);
      }
      addHeats();
    }

    if (g.TEMPERAT) {
      originWord();
      RESTARTBLOCK(c);
      // Radiation and convection in the internal cavities, from the current
      // iterate, to the right-hand side only.
      VOIDFLUX(W.NEQDOF, W.IVOIDFACE, Vec1<const double>(R.VOIDSEG.data(), long(R.VOIDSEG.size())),
               W.NFACEVOID, W.TEMPNODE, W.dfor,
               Vec1<const double>(R.VIEWFVOID.data(), long(R.VIEWFVOID.size())), W.NSYMVOID);

      // Couplings of the imposed temperatures: the conduction towards them and
      // the capacity of their change over the step.
      // VTHERM = VKGI' T_imp, then CAPAI' TIMPRATE, each subtracted from dfor:
      // the products of the coupling blocks taken over their stored entries,
      // column by column and row by row as the full product sums them (the
      // other terms are zero).
      if (NIMP > 0 && NEQ > 0) {
        double* vt = tw.vtherm.empty() ? W.VTHERM.data() : tw.vtherm.data();
        double* dfor = W.dfor.data();
        const double* tImp = W.TEMPNODE.data() + NEQ;  // TEMPNODE(NEQ + 1 .., 1)
        const double* rate = S.TIMPRATE.data();
        for (const auto& [block, x] : {std::pair<const CouplingBlock*, const double*>{&S.VKGI, tImp},
                                       std::pair<const CouplingBlock*, const double*>{&S.CAPAI, rate}}) {
          std::fill(vt, vt + NEQ, 0.0);
          block->addTransposeProduct(x, vt);
          for (int32_t i = 0; i < NEQ; ++i) dfor[i] -= vt[i];
        }
      }
    }
  }

  L.LKASSEMBLED = true;
  L.LKFACTORED = false;
}

}  // namespace torva
