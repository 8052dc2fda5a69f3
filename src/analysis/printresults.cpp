/*
 * Turns the stored state of the integration points into element blocks of the listing, and a point
 * number back into a place in the model. PRINTRESULTS tests the print options and runs the block
 * functions in a fixed order; the strain and stress blocks read their values through rec1 and
 * rec2. Uniaxial points are numbered beams first, then shell rebars; plane-stress shell points
 * have a separate numbering. Points, beamFibres, locatePointLine and PRINTSTRAIN rely on the same
 * order, so it can only be changed in all of them together.
 */
#include "analysis/printresults.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/guards.h"
#include "frame/io.h"

namespace torva {

namespace {

const std::string SQ = SQUARED;

// The string is one longer than n because the first column stays blank: rule('-', 3) gives a blank
// and three dashes, which lines up with titles that also start with a blank.
std::string rule(char c, int n) {
  std::string r(static_cast<std::size_t>(n) + 1, c);
  r[0] = ' ';
  return r;
}

// Heading of a block: two empty records, the title, its underline, an empty record.
void heading(const std::string& title, const std::string& underline) {
  listingLines({"", "", title, underline, ""});
}

// The counts of the points of the model.
struct Points {
  // A reference, not a copy: a Points object must not outlive the context it was made from.
  const RunContext& c;
  const GlobPar& g = GLOBPAR;
  explicit Points(const RunContext& ctx) : c(ctx) {}
  int fibres(int e) const { return c.W.NFIBERBEAM(c.W.TYPEBEAM(e)); }
  int area() const { return g.NGAREA * g.NGAREA; }
  // The shell's type selects the row of MATSHELL, and the second entry of that row is the number
  // of rebar layers. It may differ from shell to shell, so rebar points have to be summed shell by
  // shell.
  int rebars(int s) const {
    return Mat2<const int32_t>(c.R.MATSHELL.data(), g.NGEOSHELL, g.NREBARMAX + 2)(c.R.TYPESHELL[s - 1], 2);
  }
  long beamPoints() const {
    long n = 0;
    for (int e = 1; e <= g.NBEAM; ++e) n += static_cast<long>(g.NGAUSSBEAM) * fibres(e);
    return n;
  }
  // Uniaxial point of rebar layer r, area point l of shell s.
  long rebarPoint(int s, int r, int l) const {
    // Rebar points follow all the beam points, then run by shell, layer and area point, the last
    // one fastest. With 40 beam points, 4 area points and 2 layers in shell 1, point 3 of layer 1
    // in shell 2 is 40 + 8 + 0 + 3 = 51.
    long p = beamPoints();
    for (int k = 1; k < s; ++k) p += static_cast<long>(rebars(k)) * area();
    return p + static_cast<long>(r - 1) * area() + l;
  }
  // Plane-stress point of thickness level t, area point l of shell s.
  long layerPoint(int s, int t, int l) const {
    // No beam offset here, since this number indexes REC2D and not REC1D. All shells have NGTHICK
    // levels, so a product replaces the sum over shells: with 3 levels and 4 area points, shell 2,
    // level 3, point 1 is 12 + 8 + 1 = 21.
    return static_cast<long>(s - 1) * g.NGTHICK * area() + static_cast<long>(t - 1) * area() + l;
  }
  // Returns the number of integration points of solid i and hands its node count back in nne,
  // which locatePointLine uses to choose its loops. With NGAUSSSOLID = 2, nne = 4 gives 4 points
  // and nne = 8 gives 8; a node count outside the four cases gives 0.
  int solidPoints(int i, int& nne) const {
    nne = NNODSOLID(i, Mat2<const int32_t>(c.W.NODSOLID.data(), g.MAXNODSOLID, g.NSOLID));
    const int n = g.NGAUSSSOLID;
    // The triangle rule is asked for its size only for orders 1 to 3; outside that range the
    // triangular shapes count no points.
    const int tri = n >= 1 && n <= 3 ? g.npttri(n) : 0;
    switch (nne) {
      case 3: return tri;
      case 4: return n * n;
      case 6: return tri * n;
      case 8: return n * n * n;
      default: return 0;
    }
  }
};

// Location lines of the shell points.
std::string layerLine(int s, int l, int t) {
  return " SHELL:" + fmtI(s, 5) + ", SURF:" + fmtI(l, 2) + ", THICK:" + fmtI(t, 3);
}
std::string rebarLine(int s, int l, int r) {
  return " SHELL:" + fmtI(s, 5) + ", SURF:" + fmtI(l, 2) + ", REBAR:" + fmtI(r, 3);
}

// A uniaxial point owns 17 consecutive values, and both slot and point start at 1: slot 15 of
// point 2 is element 17 + 14 = 31 of REC1D. No bounds are checked, so p must come from the
// numbering in Points.
double rec1(const RunContext& c, int slot, long p) { return c.P.REC1D[static_cast<std::size_t>(17 * (p - 1) + slot - 1)]; }
// Same scheme with 27 values per plane-stress point: slot 24 of point 2 is element 27 + 23 = 50 of
// REC2D.
double rec2(const RunContext& c, int slot, long q) { return c.P.REC2D[static_cast<std::size_t>(27 * (q - 1) + slot - 1)]; }

// Pairs (fibre, value) five to a record: `pair` formats one, `gap` separates them.
void fibreRecords(int nf, const std::function<std::string(int)>& pair, const std::string& gap) {
  std::string rec;
  for (int f = 1; f <= nf; ++f) {
    // The gap goes between pairs and never at the start of a record, because rec is emptied after
    // each write. Seven fibres give a record of five and one of two; zero fibres write nothing.
    if (!rec.empty()) rec += gap;
    rec += pair(f);
    if (f % 5 == 0 || f == nf) {
      listingLine(rec);
      rec.clear();
    }
  }
}

void beamFibres(const RunContext& c, const Points& pts) {
  const GlobPar& g = GLOBPAR;
  const Mat3<const int32_t> IPRBEAM(c.R.IPRBEAM.data(), 3, g.NBEAM, g.NGAUSSBEAM);
  // The single-precision constant widened to double, which is not exactly the double 1.0e-6.
  // Replacing it by a double literal can change a last printed digit.
  const double scale = double(1.0e-6f);
  // Number of uniaxial points before the current Gauss point, so fibre f is point p0 + f.
  long p0 = 0;
  for (int e = 1; e <= g.NBEAM; ++e)
    for (int gp = 1; gp <= g.NGAUSSBEAM; ++gp) {
      const int nf = pts.fibres(e);
      const std::string at = fmtI(e, 5) + ", POINT" + fmtI(gp, 2);
      // The first index of IPRBEAM selects the quantity: 3 for strains, 1 for stresses, 2 for
      // tangent moduli. The flags are independent, so one Gauss point may print up to three
      // tables, in this order.
      if (IPRBEAM(3, e, gp)) {
        listingLines({"", "", " MECHANICAL STRAINS IN BEAM ELEMENT" + at, rule('-', 54), "",
                      "  FIB.   EPSm     FIB.   EPSm     FIB.   EPSm     FIB.   \xCBPSm         FIB.   EPSm"});
        // Slot 17 is taken off the total strain of slot 14, which leaves the part PRINTSTRAIN
        // labels as stress related.
        fibreRecords(
            nf, [&](int f) { return fmtI(f, 5) + fmtF(rec1(c, 14, p0 + f) - rec1(c, 17, p0 + f), 11, 6); }, "");
      }
      if (IPRBEAM(1, e, gp)) {
        listingLines({"", "", " STRESSES IN N/mm" + SQ + " IN BEAM ELEMENT" + at, rule('-', 47), "",
                      "  FIB.    STRESS   FIB.    STRESS   FIB.    STRESS   FIB.    STRESS   FIB.    STRESS"});
        fibreRecords(
            nf, [&](int f) { return fmtI(f, 5) + " " + fmtF(scale * rec1(c, 15, p0 + f), 10, 2); }, " ");
      }
      if (IPRBEAM(2, e, gp)) {
        listingLines({"", "", " TANGENT MODULUS IN N/mm" + SQ + " IN BEAM ELEMENT" + at, rule('-', 54), "",
                      "  FIB.      Et     FIB.      Et     FIB.      Et     FIB.      Et     FIB.      Et"});
        fibreRecords(
            nf, [&](int f) { return fmtI(f, 5) + " " + fmtF(scale * rec1(c, 13, p0 + f), 10, 0); }, " ");
      }
      // Advances for unprinted points too; otherwise the later tables would show the fibres of
      // another point.
      p0 += nf;
    }
}

void beamForces(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  const int ng = g.NGAUSSBEAM;
  const Mat3<const double> FSECT(c.W.FSECT.data(), ng, g.NSTRBEAM, g.NBEAM);
  const Mat2<const double> BEAMLEN(c.W.BEAMLEN.data(), 2, g.NBEAM);
  // Mean slope of the moment of slot k between the first and the last point.
  auto V = [&](int k, int e) {
    // The abscissae run over -1 to 1, so half the beam length turns their difference into a
    // distance. For a length of 4 and two points at -0.577 and 0.577 the distance is 2.31. The
    // formula needs at least two Gauss points, and the resulting shear is the same at all points
    // of a beam.
    return (FSECT(ng, k, e) - FSECT(1, k, e)) / (BEAMLEN(1, e) * (g.xgauss(ng, ng) - g.xgauss(1, ng)) / 2.0);
  };
  heading(" INTERNAL SOLLICITATIONS IN THE BEAM ELEMENTS.", rule('-', 45));
  if (g.NDIM == 1) listingLine(" ELEM.  INT. PT.         N");
  else if (g.NDIM == 2) listingLine(" ELEM. PT.    N           M           V");
  else listingLine(" ELEM. PT.    N           MY          MZ          Mw         Mr2          Vy          Vz");
  for (int e = 1; e <= g.NBEAM; ++e)
    for (int gp = 1; gp <= ng; ++gp) {
      if (g.NDIM == 1) {
        listingLine(fmtI(e, 5) + fmtI(gp, 7) + blanks(6) + fmtE(FSECT(gp, 1, e), 12, 4));
      } else if (g.NDIM == 2) {
        listingLine(fmtI(e, 5) + fmtI(gp, 4) + fmtE(FSECT(gp, 1, e), 12, 4) + fmtE(FSECT(gp, 2, e), 12, 4) +
                    fmtE(V(2, e), 12, 4));
      } else {
        std::string rec = fmtI(e, 5) + fmtI(gp, 4);
        for (int k = 1; k <= 5; ++k) rec += fmtE(FSECT(gp, k, e), 12, 4);
        // Slots 2 and 3 are the MY and MZ columns, so their slopes fill the Vy and Vz columns in
        // that order.
        listingLine(rec + fmtE(V(2, e), 12, 4) + fmtE(V(3, e), 12, 4));
      }
    }
}

void beamStiffness(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  heading(" STIFFNESS IN THE BEAM ELEMENTS.", rule('-', 31));
  if (g.NDIM == 1) return;
  // Number of stiffness terms printed per point and also the last extent of the view on EIBEAM; it
  // must agree with the column titles below.
  const int nk = g.NDIM == 2 ? 3 : 5;
  const Mat3<const double> EI(c.EIBEAM.data(), g.NBEAM, g.NGAUSSBEAM, nk);
  listingLine(g.NDIM == 2 ? " ELEM. PT.   EA          ES          EI"
                          : " ELEM. PT.   EA          ESY         EIY         ESZ         EIZ");
  for (int e = 1; e <= g.NBEAM; ++e)
    for (int gp = 1; gp <= g.NGAUSSBEAM; ++gp) {
      std::string rec = fmtI(e, 5) + fmtI(gp, 4);
      for (int k = 1; k <= nk; ++k) rec += fmtE(EI(e, gp, k), 12, 4);
      listingLine(rec);
    }
}

void soilForces(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  heading(" INTERNAL FORCE IN THE SOIL ELEMENTS.", rule('-', 36));
  listingLine(" ELEM.     N[kN]     P[kN/m" + SQ + "]");
  const Mat2<const double> PROPSOIL(c.R.PROPSOIL.data(), 6, g.NSOIL);
  for (int j = 1; j <= g.NSOIL; ++j) {
    // Entry 5 is the force in N and entry 6 the area it acts on. A force of 20000 on an area of 4
    // prints 20.000 kN and 5.000 kN/m2.
    const double F = PROPSOIL(5, j), A = PROPSOIL(6, j);
    listingLine(fmtI(j, 4) + fmtF(F / 1000.0, 12, 3) + fmtF(F / 1000.0 / A, 12, 3));
  }
}

void shellStresses(const RunContext& c, const Points& pts) {
  const GlobPar& g = GLOBPAR;
  listingLines({"", " MECHANICAL STRAINS", "     AND STRESSES [N/mm" + SQ + "] IN THE SHELL ELEMENTS .",
                "     " + std::string(44, '='), ""});
  for (int s = 1; s <= g.NSHELL; ++s) {
    // PRINTSHELL selects all shells at once; without it the shell's own flag decides. The order of
    // the test means IPRSHELL is not read when PRINTSHELL is set.
    if (!g.PRINTSHELL && !c.R.IPRSHELL[static_cast<std::size_t>(s - 1)]) continue;
    for (int l = 1; l <= pts.area(); ++l) {
      for (int t = 1; t <= g.NGTHICK; ++t) {
        const long q = pts.layerPoint(s, t, l);
        const std::string where = layerLine(s, l, t);
        listingLine(where);
        // Slot 27 is deducted from the two direct strains but not from the shear strain, which is
        // printed as stored.
        listingLine("   ex: " + fmtF(rec2(c, 20, q) - rec2(c, 27, q), 9, 6) + "   ey: " +
                    fmtF(rec2(c, 21, q) - rec2(c, 27, q), 9, 6) + "   exy: " + fmtF(rec2(c, 22, q), 9, 6));
        listingLine(where);
        listingLine("   Sx: " + fmtF(rec2(c, 24, q) / 1.0E6, 9, 2) + "   Sy: " + fmtF(rec2(c, 25, q) / 1.0E6, 9, 2) +
                    "   Sxy: " + fmtF(rec2(c, 26, q) / 1.0E6, 9, 2));
      }
      for (int r = 1; r <= pts.rebars(s); ++r) {
        const long p = pts.rebarPoint(s, r, l);
        listingLine(rebarLine(s, l, r));
        listingLine("  Strain: " + fmtF(rec1(c, 14, p) - rec1(c, 17, p), 9, 6) +
                    "  Stress: " + fmtF(rec1(c, 15, p) / 1.0E6, 7, 2));
      }
    }
  }
}

// Membrane (bending = false) or bending resultants of every shell point with
// their principal values. False when the radius could not be formed.
bool shellResultants(const RunContext& c, const Points& pts, bool bending) {
  const GlobPar& g = GLOBPAR;
  const Mat2<const double> GEOSHELL(c.R.GEOSHELL.data(), g.NGEOSHELL, 1 + 3 * g.NREBARMAX);
  if (!bending)
    heading(" MEMBRANE FORCES Nx, Ny & Nxy IN THE SHELL ELEMENTS [kN/m]", rule('=', 57));
  else
    heading(" BENDING FORCES Mx, My & Mxy IN THE SHELL ELEMENTS [kNm/m]", rule('=', 57));
  const char* n = bending ? "M" : "N";
  const double pi = std::acos(-1.0);
  for (int s = 1; s <= g.NSHELL; ++s) {
    const int type = c.R.TYPESHELL[static_cast<std::size_t>(s - 1)];
    const double h = GEOSHELL(type, 1);
    for (int l = 1; l <= pts.area(); ++l) {
      double x = 0.0, y = 0.0, xy = 0.0;
      for (int t = 1; t <= g.NGTHICK; ++t) {
        const long q = pts.layerPoint(s, t, l);
        const double w = g.wgauss(t, g.NGTHICK);
        // Signed distance of the level from mid-thickness, the lever arm of the bending
        // resultants: abscissa 0.5 in a shell 0.2 thick gives 0.05.
        const double zeta = g.xgauss(t, g.NGTHICK) * h / 2.0;
        if (bending) {
          x += rec2(c, 24, q) * w * h * zeta;
          y += rec2(c, 25, q) * w * h * zeta;
          xy += rec2(c, 26, q) * w * h * zeta;
        } else {
          x += rec2(c, 24, q) * w * h;
          y += rec2(c, 25, q) * w * h;
          xy += rec2(c, 26, q) * w * h;
        }
      }
      for (int r = 1; r <= pts.rebars(s); ++r) {
        const long p = pts.rebarPoint(s, r, l);
        // After the thickness, GEOSHELL holds three values per rebar layer: section, level and
        // angle in radians. Layer 1 uses entries 2 to 4 and layer 2 entries 5 to 7.
        const double a = GEOSHELL(type, 2 + 3 * (r - 1)), z = GEOSHELL(type, 3 + 3 * (r - 1));
        const double th = GEOSHELL(type, 4 + 3 * (r - 1));
        if (bending) {
          x += std::fabs(std::cos(th)) * rec1(c, 15, p) * a * z;
          y += std::fabs(std::sin(th)) * rec1(c, 15, p) * a * z;
        } else {
          x += std::fabs(std::cos(th)) * rec1(c, 15, p) * a;
          y += std::fabs(std::sin(th)) * rec1(c, 15, p) * a;
        }
      }
      // Converted to kN before the principal values are formed, so these come out in the unit of
      // the heading.
      x /= 1000.0;
      y /= 1000.0;
      xy /= 1000.0;
      // Squared radius of Mohr's circle. For x = 50, y = 10 and xy = 15 it is 400 + 225 = 625, so
      // R = 25, the principal values are 55 and 5, and the angle is 18.4 degrees.
      const double R2 = (x - y) * (x - y) / 4.0 + xy * xy;
      bool err = false;
      CHECKSQRT(R2, "radius", "PRNMN", err);
      // Shell points already listed stay in the listing; the caller drops the blocks that would
      // follow.
      if (err) return false;
      const double R = std::sqrt(R2);
      const double p1 = (x + y) / 2.0 + R, p2 = (x + y) / 2.0 - R;
      // atan2 copes with x equal to y, where a plain quotient would divide by zero: a positive xy
      // then gives 45 degrees, and xy = 0 gives 0.
      const double angle = std::atan2(2.0 * xy, x - y) * 180.0 / pi / 2.0;
      listingLine(" SHELL:" + fmtI(s, 5) + "  Surf:" + fmtI(l, 2) + "   " + n + "x:" + fmtF(x, 8, 2) + "   " + n +
                  "y:" + fmtF(y, 8, 2) + "   " + n + "xy:" + fmtF(xy, 8, 2) + "   " + n + "1:" + fmtF(p1, 8, 2) +
                  "   " + n + "2:" + fmtF(p2, 8, 2) + "   angle:" + fmtF(angle, 6, 1) + DEGREE);
    }
  }
  return true;
}

void shellStiffness(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  listingLines({"", "", " STIFFNESS IN THE SHELL ELEMENTS.", rule('-', 32)});
  // The caller makes sure that at least one option is set, so the last branch below means the
  // bending stiffness alone. Titles and values test the same two flags and must stay in step.
  const bool ea = g.PRNEASHELL, ei = g.PRNEISHELL;
  if (ea && ei)
    listingLines({"  ELEM   NG       EAx          EAy          EIx          EIy",
                  "    -     -      kN/m         kN/m        kNm" + SQ + "/m       kNm" + SQ + "/m"});
  else if (ea)
    listingLines({"  ELEM   NG       EAx          EAy", "    -     -      kN/m         kN/m"});
  else
    listingLines({"  ELEM   NG       EIx          EIy", "    -     -     kNm" + SQ + "/m       kNm" + SQ + "/m"});
  const Mat3<const double> EA(c.SH.EA.data(), 2, 4, g.NSHELL), EI(c.SH.EI.data(), 2, 4, g.NSHELL);
  for (int s = 1; s <= g.NSHELL; ++s)
    for (int k = 1; k <= 4; ++k) {
      std::string rec = fmtI(s, 5) + fmtI(k, 6);
      if (ea) rec += fmtF(EA(1, k, s), 13, 0) + fmtF(EA(2, k, s), 13, 0);
      if (ei) rec += fmtF(EI(1, k, s), 13, 0) + fmtF(EI(2, k, s), 13, 0);
      listingLine(rec);
    }
}

void trussForces(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  heading(" INTERNAL SOLLICITATIONS IN THE TRUSS ELEMENTS.", rule('-', 46));
  listingLine(" ELEM.      N");
  for (int t = 1; t <= g.NTRUSS; ++t) listingLine(fmtI(t, 5) + "  " + fmtE(c.W.FTRUSS(t), 12, 4));
}

}  // namespace

void PRINTRESULTS(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  const Points pts(c);
  // IPRBEAM may be empty, and beamFibres reads it for all beam points, so the size is tested
  // first.
  if (g.NBEAM > 0 && !c.R.IPRBEAM.empty()) beamFibres(c, pts);
  if (g.PRINTMN && g.NBEAM != 0) beamForces(c);
  if (g.PRNEIBEAM && g.NBEAM != 0) beamStiffness(c);
  if (g.PRINTMN && g.NSOIL != 0) soilForces(c);
  // One flagged shell is enough to open the block; with none, its heading is left out as well.
  bool anyShell = g.PRINTSHELL;
  for (int32_t f : c.R.IPRSHELL) anyShell = anyShell || f != 0;
  if (anyShell) shellStresses(c, pts);
  // A failed radius ends the whole printout, including the stiffness and truss blocks further
  // down.
  if (g.PRNNXSHELL && !shellResultants(c, pts, false)) return;
  if (g.PRNMXSHELL && !shellResultants(c, pts, true)) return;
  if (g.PRNEASHELL || g.PRNEISHELL) shellStiffness(c);
  if (g.PRINTMN && g.NTRUSS != 0) trussForces(c);
}

std::string locatePointLine(const RunContext& c, long IPT1, long IPT2) {
  const GlobPar& g = GLOBPAR;
  const Points pts(c);
  // Counts uniaxial points in storage order until IPT1 is reached. It is raised before each
  // comparison, so it starts at 1 and IPT1 = 0 can never match.
  long n = 0;
  for (int e = 1; e <= g.NBEAM; ++e)
    for (int gp = 1; gp <= g.NGAUSSBEAM; ++gp)
      for (int f = 1; f <= pts.fibres(e); ++f)
        if (++n == IPT1)
          return " In BEAM element #" + fmtI(e, 5) + ", at gauss point #" + fmtI(gp, 2) + ", in fiber #" + fmtI(f, 4);
  if (IPT2 == 0) {
    for (int s = 1; s <= g.NSHELL; ++s)
      for (int r = 1; r <= pts.rebars(s); ++r)
        for (int l = 1; l <= pts.area(); ++l)
          if (++n == IPT1) return rebarLine(s, l, r);
  } else {
    // Plane-stress points restart from 1, hence a second counter that leaves n alone.
    long m = 0;
    for (int s = 1; s <= g.NSHELL; ++s)
      for (int t = 1; t <= g.NGTHICK; ++t)
        for (int l = 1; l <= pts.area(); ++l)
          if (++m == IPT2) return layerLine(s, l, t);
  }
  const int ng = g.NGAUSSSOLID;
  const int tri = ng >= 1 && ng <= 3 ? g.npttri(ng) : 0;
  for (int i = 1; i <= g.NSOLID; ++i) {
    int nne = 0;
    // Called for nne; the loops below do the counting themselves because they also need the
    // separate indices.
    pts.solidPoints(i, nne);
    const std::string head = " In SOLID element #" + fmtI(i, 5);
    if (nne == 3) {
      for (int k = 1; k <= tri; ++k)
        if (++n == IPT1) return head + ", at point #" + fmtI(k, 2);
    } else if (nne == 4) {
      for (int a = 1; a <= ng; ++a)
        for (int b = 1; b <= ng; ++b)
          if (++n == IPT1) return head + ", at point NG1 #" + fmtI(a, 2) + ", at point NG2 #" + fmtI(b, 2);
    } else if (nne == 6) {
      for (int p = 1; p <= tri; ++p)
        for (int q = 1; q <= ng; ++q)
          if (++n == IPT1) return head + ", at point NP #" + fmtI(p, 2) + ", at point NG #" + fmtI(q, 2);
    } else if (nne == 8) {
      // The last index runs fastest: with two points per direction, the sixth point of the element
      // is NG1 = 2, NG2 = 1, NG3 = 2.
      for (int a = 1; a <= ng; ++a)
        for (int b = 1; b <= ng; ++b)
          for (int d = 1; d <= ng; ++d)
            if (++n == IPT1)
              return head + ", at point NG1 #" + fmtI(a, 2) + ", at point NG2 #" + fmtI(b, 2) + ", at point NG3 #" +
                     fmtI(d, 2);
    }
  }
  for (int t = 1; t <= g.NTRUSS; ++t)
    if (++n == IPT1) return " In TRUSS element #" + fmtI(t, 5);
  // No match gives an empty string, for which LOCATEPOINT writes no record.
  return {};
}

void LOCATEPOINT(const RunContext& c, long IPT1, long IPT2) {
  const std::string l = locatePointLine(c, IPT1, IPT2);
  if (!l.empty()) listingLine(l);
}

void PRINTSTRAIN(const RunContext& c) {
  const GlobPar& g = GLOBPAR;
  const Points pts(c);
  // Starts after the beam points and is raised once per pass of the inner loop, so p equals
  // rebarPoint(s, r, l) without summing the earlier shells again. The three loops must keep this
  // nesting.
  long p = pts.beamPoints();
  for (int s = 1; s <= g.NSHELL; ++s)
    for (int r = 1; r <= pts.rebars(s); ++r)
      for (int l = 1; l <= pts.area(); ++l) {
        ++p;
        listingLine(rebarLine(s, l, r));
        listingLine("   Total strain :" + fmtF(rec1(c, 14, p), 10, 6) + "     Stress related strain:" +
                    fmtF(rec1(c, 14, p) - rec1(c, 17, p), 10, 6));
      }
}

}  // namespace torva
