/*
 * Turns the heat exchange on the exposed faces of one solid element into nodal loads and their
 * temperature derivative. FGSOLID walks the faces, sets a gas temperature or flux for each exposed
 * one, takes nodes and points from solidFaceRule, and integrates the heat lost with the current
 * node temperatures. The nodal terms go to dfor or, when a.heat is set, to that buffer, while the
 * derivative gathers in KEB. Outside-data fluxes persist between calls in QCFD, so the ITER = 0
 * call must come before the later iterations.
 */
#include "thermal/fgsolid.h"

#include <cmath>
#include <string>

#include "frame/dense.h"
#include "frame/globpar.h"
#include "thermal/fonction.h"
#include "frame/io.h"
#include "thermal/dshapesol3d.h"

namespace torva {

namespace {

constexpr double SIGMA = 5.67e-8;   // Stefan-Boltzmann, W/m2K4
constexpr double T20 = 293.15;      // reference temperature of localised-fire faces, K
constexpr double T20_4 = 7385154648.771004;  // its fourth power
constexpr double KELVIN = 273.15;
// The node temperatures of 3D faces become kelvin with this single-precision value.
constexpr double KELVIN3D = 273.1499938964844;

// Local node numbers of each face, in the order that fixes its orientation.
constexpr int PRISMFACE[5][4] = {{1, 4, 6, 3}, {3, 6, 5, 2}, {2, 5, 4, 1}, {1, 3, 2, 0}, {4, 6, 5, 0}};
// Position k in a row pairs with N[k] in solidFaceRule, and the natural coordinates there follow
// the same order, so a row and its switch case must change together. The prism's triangles end in
// 0, which is not read because their nnodes is 3.
constexpr int BRICKFACE[6][4] = {{1, 5, 8, 4}, {4, 8, 7, 3}, {3, 7, 6, 2},
                                 {2, 6, 5, 1}, {1, 4, 3, 2}, {8, 5, 6, 7}};

// Selects the heat law in the integration loop of FGSOLID. It makes a difference only in 2D, since
// every flux on a 3D face takes the plain -q branch.
enum class FluxKind { None, Function, Hasemi, Cfd };

std::string trimmed(std::string_view s) {
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

[[noreturn]] void frontierRefused(const std::string& name) {
  fatal({"", "", " ERROR from subr. FGSOLID.",
         "   The function \"" + name + "\" cannot be used in a FRONTIER command.",
         "   It can only be used in a \"FLUX\" command."});
}

[[noreturn]] void fluxUnavailable(const std::string& name, int face, int e) {
  fatal({" ERROR from subr. FGSOLID.",
         "   The flux \"" + name + "\" of face" + fmtI(face, 2) + " of element" + fmtI(e, 6) +
             " needs the data of a localised-fire or outside-data run,",
         "   which this run does not provide."});
}

[[noreturn]] void faceMissing(int face, int e, int nfaces) {
  fatal({" ERROR from subr. FGSOLID.",
         "   Face" + fmtI(face, 2) + " of element" + fmtI(e, 6) + " is exposed, but the element has only" +
             fmtI(nfaces, 2) + " faces."});
}

// Value of a named function of time at the theta time of the step.
double functionValue(const FgSolidArgs& a, const FunctionOfTime& f) {
  // A supplied callback takes precedence and receives only the name and the time.
  return a.fonction ? a.fonction(f.name, a.ttheta) : FONCTION(f, a.ttheta);
}

// One integration point of a face: the shape values of the face nodes, the
// weight including the surface measure.
struct FacePoint {
  double N[4] = {};
  double W = 0.0;
};

}  // namespace

// The face number counts from 1 and is not checked here; FGSOLID rejects a face the element lacks
// before calling. The pts array holds nine points, so NGAUSSSOLID may not exceed 3 for
// quadrilaterals.
FaceRule solidFaceRule(int NNE, int face) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSSOLID;
  FaceRule rule;
  if (NNE == 3 || NNE == 4) {
    // Straight edge from local node f to the next one (the last closes on 1).
    rule.nnodes = 2;
    rule.nodes[0] = face;
    // Face 4 of a quadrilateral joins nodes 4 and 1, while face 2 joins 2 and 3.
    rule.nodes[1] = face == NNE ? 1 : face + 1;
    for (int i = 1; i <= ng; ++i) {
      const double xi = g.xgauss(i, ng);
      FaceRulePoint& p = rule.pts[rule.npts++];
      p.xi = xi;
      p.N[0] = (1.0 - xi) / 2.0;
      p.N[1] = (1.0 + xi) / 2.0;
      p.weight = g.wgauss(i, ng);
    }
    return rule;
  }
  const bool prism = NNE == 6;
  const int* table = prism ? PRISMFACE[face - 1] : BRICKFACE[face - 1];
  if (prism && face >= 4) {
    // Triangular face of a prism: (a, b) of the triangle rule at zeta = -1 or +1.
    rule.nnodes = 3;
    for (int k = 0; k < 3; ++k) rule.nodes[k] = table[k];
    const int npt = g.npttri(ng);
    for (int p = 1; p <= npt; ++p) {
      const double r = g.rtri(p, ng), s = g.stri(p, ng);
      FaceRulePoint& pt = rule.pts[rule.npts++];
      pt.xi = r;
      pt.eta = s;
      pt.zeta = face == 4 ? -1.0 : 1.0;
      // The table lists the corner with s = 1 before the one with r = 1 (1, 3, 2 on face 4), hence
      // s comes before r here.
      pt.N[0] = 1.0 - r - s;
      pt.N[1] = s;
      pt.N[2] = r;
      pt.weight = g.wtri(p, ng);
    }
    return rule;
  }
  rule.nnodes = 4;
  for (int k = 0; k < 4; ++k) rule.nodes[k] = table[k];
  for (int i = 1; i <= ng; ++i)
    for (int j = 1; j <= ng; ++j) {
      const double u = g.xgauss(i, ng), v = g.xgauss(j, ng);
      FaceRulePoint& pt = rule.pts[rule.npts++];
      if (prism) {
        switch (face) {
          // At u = v = -1 this gives (0, 0, -1), the place of node 1, where N[0] is 1; at u = 1, v
          // = -1 only zeta changes and N[1] belongs to node 4.
          case 1: pt.xi = 0.0; pt.eta = (1.0 + v) / 2.0; pt.zeta = u; break;
          case 2: pt.xi = (1.0 + v) / 2.0; pt.eta = (1.0 - v) / 2.0; pt.zeta = u; break;
          default: pt.xi = (1.0 - v) / 2.0; pt.eta = 0.0; pt.zeta = u; break;
        }
      } else {
        switch (face) {
          case 1: pt.xi = -1.0; pt.eta = v; pt.zeta = u; break;
          case 2: pt.xi = v; pt.eta = 1.0; pt.zeta = u; break;
          case 3: pt.xi = 1.0; pt.eta = -v; pt.zeta = u; break;
          case 4: pt.xi = -v; pt.eta = -1.0; pt.zeta = u; break;
          case 5: pt.xi = v; pt.eta = u; pt.zeta = -1.0; break;
          default: pt.xi = v; pt.eta = -u; pt.zeta = 1.0; break;
        }
      }
      pt.N[0] = (1.0 - u) * (1.0 - v) / 4.0;
      pt.N[1] = (1.0 + u) * (1.0 - v) / 4.0;
      pt.N[2] = (1.0 + u) * (1.0 + v) / 4.0;
      pt.N[3] = (1.0 - u) * (1.0 + v) / 4.0;
      // The factor is the face's area in natural coordinates: 1 by 2 for a prism side, 2 by 2 for
      // a brick side.
      pt.weight = (prism ? 2.0 : 4.0) * g.wgauss(i, ng) * g.wgauss(j, ng);
    }
  return rule;
}

void FGSOLID(const FgSolidArgs& a) {
  const GlobPar& g = GLOBPAR;
  const int nne = a.NNE;
  const int e = a.e;
  const int m = a.m;
  const bool twoD = nne == 3 || nne == 4;
  const int nfaces = nne == 3 ? 3 : nne == 4 ? 4 : nne == 6 ? 5 : 6;

  // Cleared before the face loop, so an element without exposed faces still returns a zero matrix.
  for (int i = 1; i <= nne; ++i)
    for (int j = 1; j <= nne; ++j) a.KEB(i, j) = 0.0;
  if (a.heat) a.heat->n = 0;

  int nodes[8] = {};
  double X[8] = {}, Y[8] = {}, Z[8] = {};
  for (int n = 0; n < nne; ++n) {
    nodes[n] = a.NODSOLID(n + 1, e);
    X[n] = a.COORD(1, nodes[n]);
    Y[n] = a.COORD(2, nodes[n]);
    if (!twoD) Z[n] = a.COORD(3, nodes[n]);
  }

  for (int f = 1; f <= g.NFACESOLID; ++f) {
    const int ifront = a.IFRONT(f, e);
    const int iflux = a.IFLUX(f, e);
    if (ifront == 0 && iflux == 0) continue;
    // Tested after the skip above, so the unused face slots of a smaller element are accepted as
    // long as they hold zeros.
    if (f > nfaces) faceMissing(f, e, nfaces);

    double q = 0.0, h = 0.0, eps = 0.0, Tg = 0.0;
    // Frontier: gas temperature of the face.
    if (ifront != 0) {
      // Declared outside the condition because fn may refer to it until the end of the block.
      FunctionOfTime found;
      if (a.FRONTFN.empty()) found = resolveFunction(a.FCTFRONT(ifront));
      const FunctionOfTime& fn = a.FRONTFN.empty() ? found : a.FRONTFN[ifront - 1];
      // The refused cases need no break, as frontierRefused does not return.
      switch (fn.flux) {
        case FunctionOfTime::Flux::Hasemi: frontierRefused("HASEMI");
        case FunctionOfTime::Flux::HasemiFr: frontierRefused("HASEMI_FR");
        case FunctionOfTime::Flux::Cfd: frontierRefused("CFD");
        case FunctionOfTime::Flux::None: break;
      }
      Tg = functionValue(a, fn) + KELVIN;
      // A gas at exactly 20 °C counts as cold.
      h = (Tg - g.PRECISION > T20) ? a.PROP(6, m) : a.PROP(7, m);
      eps = a.PROP(8, m);
    }
    // Imposed flux: the hot-side coefficient for the whole face.
    FluxKind kind = FluxKind::None;
    if (iflux != 0) {
      // On a face with both a frontier and a flux, this replaces the coefficient chosen above, so
      // the frontier term also uses the hot value even when the gas is cold.
      h = a.PROP(6, m);
      eps = a.PROP(8, m);
      FunctionOfTime found;
      if (a.FLUXFN.empty()) found = resolveFunction(a.FCTFLUX(iflux));
      const FunctionOfTime& fn = a.FLUXFN.empty() ? found : a.FLUXFN[iflux - 1];
      if (fn.flux == FunctionOfTime::Flux::Hasemi || fn.flux == FunctionOfTime::Flux::HasemiFr) {
        kind = FluxKind::Hasemi;
        if (!a.fluxHasemi) fluxUnavailable(trimmed(fn.name), f, e);
        q = a.fluxHasemi(a, a.ttheta);
        // An incident 10000 W/m2 becomes 8500.
        if (fn.flux == FunctionOfTime::Flux::HasemiFr) q *= 0.85;
      } else if (fn.flux == FunctionOfTime::Flux::Cfd) {
        kind = FluxKind::Cfd;
        // The flux is computed once, then held fixed during the iterations; later calls read QCFD
        // without needing fluxCfd.
        if (a.ITER == 0) {
          if (!a.fluxCfd) fluxUnavailable("CFD", f, e);
          q = a.fluxCfd(a, f);
          a.QCFD(f, e) = q;
        } else {
          q = a.QCFD(f, e);
        }
      } else {
        kind = FluxKind::Function;
        q = functionValue(a, fn);
      }
    }

    // Face nodes (local numbers) and integration points.
    const FaceRule rule = solidFaceRule(nne, f);
    const int nfn = rule.nnodes;
    const int* fn = rule.nodes;
    const int npts = rule.npts;
    FacePoint pts[9];
    if (twoD) {
      // Node lists count from 1 and the coordinate arrays from 0, hence the -1.
      const double dx = X[fn[1] - 1] - X[fn[0] - 1], dy = Y[fn[1] - 1] - Y[fn[0] - 1];
      const double L = std::sqrt(dx * dx + dy * dy);
      for (int ip = 0; ip < npts; ++ip) {
        for (int k = 0; k < nfn; ++k) pts[ip].N[k] = rule.pts[ip].N[k];
        pts[ip].W = L * rule.pts[ip].weight;
      }
    } else {
      const std::span<const double> sx(X, nne), sy(Y, nne), sz(Z, nne);
      for (int ip = 0; ip < npts; ++ip) {
        const FaceRulePoint& rp = rule.pts[ip];
        double dA = 0.0;
        // Only the area factor dA is used from this call; the face shape values come from the
        // rule.
        DSHAPESOL3D(rp.xi, rp.eta, rp.zeta, sx, sy, sz, nne, f, dA);
        for (int k = 0; k < nfn; ++k) pts[ip].N[k] = rp.N[k];
        pts[ip].W = rp.weight * dA;
      }
    }

    // Face node temperatures in kelvin.
    double Tn[4] = {};
    int eq[4] = {};
    for (int k = 0; k < nfn; ++k) {
      eq[k] = a.NEQDOF(1, nodes[fn[k] - 1]);
      // The temperature is looked up by equation number, not by node number, so nodes that share
      // an equation share a temperature.
      Tn[k] = a.TEMPNODE(eq[k], 1) + (twoD ? KELVIN : KELVIN3D);
    }

    double R[4] = {}, K[4][4] = {};
    for (int ip = 0; ip < npts; ++ip) {
      const FacePoint& p = pts[ip];
      double T = 0.0;
      for (int k = 0; k < nfn; ++k) T += p.N[k] * Tn[k];
      // Heat lost by the face (positive out of the element) and its derivative.
      double r = 0.0, c = 0.0;
      if (iflux != 0) {
        if (twoD && kind == FluxKind::Cfd) {
          const double G = a.TABCFD(3, a.NI_DIRECTI + 1);
          // Here q is an incident radiation scaled by the emissivity, and G is already in kelvin.
          // The localised-fire branch below subtracts q whole and lets the face lose heat to
          // surroundings at 20 °C.
          r = eps * (SIGMA * T * T * T * T - q) + h * (T - G);
          c = 4.0 * SIGMA * eps * T * T * T + h;
        } else if (twoD && kind == FluxKind::Hasemi) {
          r = h * (T - T20) + SIGMA * eps * (T * T * T * T - T20_4) - q;
          c = 4.0 * SIGMA * eps * T * T * T + h;
        } else {
          // A flux independent of T adds nothing to KEB. The h and eps set for it have no effect
          // unless the face also has a frontier.
          r = -q;
          c = 0.0;
        }
      }
      if (ifront != 0) {
        // Added to the flux part, so a face may carry both. With T = 300, Tg = 400 and h = 25 the
        // convective part is -2500; R subtracts it, which heats the nodes.
        r += h * (T - Tg) + SIGMA * eps * (T * T * T * T - Tg * Tg * Tg * Tg);
        c += 4.0 * SIGMA * eps * T * T * T + h;
      }
      for (int k = 0; k < nfn; ++k) {
        R[k] -= p.W * p.N[k] * r;
        // Same sign as R, so K is the derivative of R with respect to the node temperatures, with
        // q and Tg held constant.
        for (int l = 0; l < nfn; ++l) K[k][l] -= p.W * p.N[k] * p.N[l] * c;
      }
    }
    for (int k = 0; k < nfn; ++k) {
      if (a.heat) {
        // Terms are appended, not summed: a node on two exposed faces gets two entries, which
        // keeps the order of additions that dfor would have seen.
        a.heat->eq[a.heat->n] = eq[k];
        a.heat->value[a.heat->n++] = R[k];
      } else {
        a.dfor(eq[k]) += R[k];
      }
      // Face positions map back to the element's local nodes, so faces sharing an edge accumulate.
      // K is symmetric except for rounding, since the products for (k, l) and (l, k) multiply in a
      // different order; the averaging below removes that difference.
      for (int l = 0; l < nfn; ++l) a.KEB(fn[k], fn[l]) += K[k][l];
    }
  }

  // Symmetric face matrix: each pair replaced by its mean.
  SYMA(std::span<double>(a.KEB.data(), static_cast<std::size_t>(nne) * nne), nne, nne);
}

}  // namespace torva
