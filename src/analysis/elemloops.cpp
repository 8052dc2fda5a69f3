#include "analysis/elemloops.h"

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/localfire.h"
#include "analysis/restart.h"
#include "frame/assemble.h"
#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"
#include "frame/skyline.h"
#include "frame/sectfile.h"
#include "thermal/fgsolid.h"
#include "thermal/ksolid.h"
#include "thermal/voidflux.h"

namespace torva {

void ThermalWork::size(const RunContext& c) {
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

  coupling.clear();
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
    std::sort(coupling.begin(), coupling.end());
    coupling.erase(std::unique(coupling.begin(), coupling.end()), coupling.end());
  }
}

namespace {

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
  const bool sparseCoupling = g.TEMPERAT && !structural;
  if (!keepMatrix) {
    clear(S.VKG);
    if (sparseCoupling) {
      // The solids reach only the listed positions of the coupling blocks.
      for (long p : tw.coupling) S.VKGI[p] = 0.0;
    } else {
      clear(S.VKGI);
    }
    L.LKASSEMBLED = false;
  }
  // The beams and shells of a structural run come here, before the solids,
  // and its trusses and soil springs after them, with the structural engine.

  if (g.NSOLID > 0) {
    if (NEQ > 2500) consoleLine(freeLine("  Going in SOLID elements"));
    if (structural)
      fatal({"", " SOLID FINITE ELEMENT CANNOT BE USED IN A MECHANICAL ANALYSIS."}, Route::ListingThenConsole);
    clear(S.CAPA);
    if (sparseCoupling)
      for (long p : tw.coupling) S.CAPAI[p] = 0.0;
    else
      clear(S.CAPAI);
    clear(S.KBOUND);
    std::fill(W.dfor.data(), W.dfor.data() + W.dfor.size(), 0.0);

    const Mat2<const int32_t> NODSOLID(W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID);
    const Mat2<const int32_t> NEQDOF(W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
    const Mat2<const double> COORD(R.COORD.data(), g.NDIM, g.NNODE);
    const Mat2<const double> TEMPNODE(W.TEMPNODE.data(), g.NNODE, 4);
    const Vec1<const int32_t> NDDL(W.NDDL.data(), W.NDDL.size());
    Mat2<double> PROP(W.PROP.data(), 17, g.NMAT);
    const Mat2<const int32_t> IDOFACTF =
        idofactSlice(Mat3<const int32_t>(R.IDOFACT.data(), 8, 7, 5), FAMILY_SOLID);
    MatrixAddressing st;
    st.MDIAG = Vec1<const int32_t>(W.MDIAG.data(), W.MDIAG.size());
    st.IA = Vec1<const int32_t>(S.IA.data(), static_cast<long>(S.IA.size()));
    st.JA = Vec1<const int32_t>(S.JA.data(), static_cast<long>(S.JA.size()));
    st.NEQ = NEQ;
    Vec1<double> VKG(S.VKG.data(), static_cast<long>(S.VKG.size()));
    Vec1<double> CAPA(S.CAPA.data(), static_cast<long>(S.CAPA.size()));
    Vec1<double> KBOUND(S.KBOUND.data(), static_cast<long>(S.KBOUND.size()));
    Mat2<double> VKGI(S.VKGI.data(), NIMP, g.NDDLTOT);
    Mat2<double> CAPAI(S.CAPAI.data(), NIMP, g.NDDLTOT);

    // Element matrices of at most 8 nodes, on the stack: nothing is
    // allocated per element or per iteration.
    double ke[64], ce[64], keb[64];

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
    }

    for (int e = 1; e <= g.NSOLID; ++e) {
      const int nne = NNODSOLID(e, NODSOLID);
      const int imat = W.MATSOLID(e);
      ka.KE = Mat2<double>(ke, nne, nne);
      ka.CE = Mat2<double>(ce, nne, nne);
      ka.NNE = nne;
      ka.IEL = e;
      ka.IMAT = imat;
      ka.name = R.MATNAME[imat - 1];
      ka.water = PROP(5, imat);
      ka.family = imat >= 1 && imat <= static_cast<int>(tw.families.size())
                      ? &tw.families[static_cast<std::size_t>(imat - 1)]
                      : nullptr;
      KSOLID(ka);

      ElementMatrix em;
      em.IEL = e;
      em.NODES = NODSOLID;
      em.NNE = nne;
      em.IDOFACTF = IDOFACTF;
      em.ADDR = tw.addr.data() + tw.addrStart[static_cast<std::size_t>(e - 1)];
      em.KE = Mat2<const double>(ke, nne, nne);
      ASSEMBLE(em, NDDL, NEQDOF, VKG, VKGI, st);
      em.KE = Mat2<const double>(ce, nne, nne);
      ASSEMBLE(em, NDDL, NEQDOF, CAPA, CAPAI, st);

      fa.e = e;
      fa.NNE = nne;
      fa.m = imat;
      fa.KEB = Mat2<double>(keb, nne, nne);
      FGSOLID(fa);
      em.KE = Mat2<const double>(keb, nne, nne);
      ASSEMBK(em, NDDL, NEQDOF, KBOUND, st);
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
      // the products of the coupling blocks taken over the positions the
      // solids reach, column by column and row by row as the full product
      // sums them (the other terms are zero).
      if (NIMP > 0 && NEQ > 0) {
        double* vt = tw.vtherm.empty() ? W.VTHERM.data() : tw.vtherm.data();
        double* dfor = W.dfor.data();
        const double* tImp = W.TEMPNODE.data() + NEQ;  // TEMPNODE(NEQ + 1 .., 1)
        const double* rate = S.TIMPRATE.data();
        for (const auto& [block, x] : {std::pair<const double*, const double*>{S.VKGI.data(), tImp},
                                       std::pair<const double*, const double*>{S.CAPAI.data(), rate}}) {
          std::fill(vt, vt + NEQ, 0.0);
          for (long p : tw.coupling) vt[p / NIMP] += block[p] * x[p % NIMP];
          for (int32_t i = 0; i < NEQ; ++i) dfor[i] -= vt[i];
        }
      }
    }
  }

  L.LKASSEMBLED = true;
  L.LKFACTORED = false;
}

}  // namespace torva
