// The element results listing on a hand fixture: one beam of 12 fibres with
// two longitudinal points, one layered shell with a rebar layer at 135
// degrees, one soil spring, one truss and one 4-node solid. Every block is
// written out by hand from its record layout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/printresults.h"
#include "analysis/timeloop.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "listing_capture.h"

using namespace torva;

namespace {

// One object per test holds the model, and the constructor body fills it. The context c is built
// before that body runs and still sees the values set there, because it refers to the sibling
// members instead of holding its own. The dimensions and print switches go to GLOBPAR, which is
// shared by the whole process, so they outlive the fixture.
struct Fixture {
  // Model arrays.
  std::vector<int32_t> TYPEBEAM{1}, NFIBERBEAM{12}, NODSOLID{1, 2, 3, 4};
  std::vector<double> FSECT, BEAMLEN{2.0, 2.0}, FTRUSS{12345.678};
  WorkVectors W;
  CalculInput IN;
  RunArrays R;
  RunMatrices S;
  PointRecords P;
  SHELLSTATE SH;
  std::vector<double> EIBEAM;
  LoopState L;
  int32_t NTRIANG = 0;
  RunContext c{W, IN, R, S, P, SH, EIBEAM, L, NTRIANG};

  Fixture() {
    GlobPar& g = GLOBPAR;
    g.NDIM = 2;
    g.NBEAM = 1;
    g.NGEOBEAM = 1;
    g.NGAUSSBEAM = 2;
    g.NSTRBEAM = 2;
    g.NSHELL = 1;
    g.NGEOSHELL = 1;
    g.NREBARMAX = 1;
    g.NGTHICK = 2;
    g.NGAREA = 2;
    g.NSOLID = 1;
    g.MAXNODSOLID = 4;
    g.NGAUSSSOLID = 2;
    g.NTRUSS = 1;
    g.NSOIL = 1;
    const double x = 1.0 / std::sqrt(3.0);
    // The abscissae lie at plus and minus 1/sqrt 3 and the weights add up to 1, so a sum over the
    // two points is a mean. The shell forces and the distance between the beam points in the shear
    // both rest on this.
    g.xgauss(1, 2) = -x;
    g.xgauss(2, 2) = x;
    g.wgauss(1, 2) = 0.5;
    g.wgauss(2, 2) = 0.5;
    g.PRINTMN = g.PRNEIBEAM = g.PRINTSHELL = g.PRNNXSHELL = g.PRNMXSHELL = true;
    g.PRNEASHELL = g.PRNEISHELL = true;

    // The views take the address of the vectors' storage, so a vector must not be resized once its
    // view is made.
    W.TYPEBEAM = Vec1<int32_t>(TYPEBEAM.data(), 1);
    W.NFIBERBEAM = Vec1<int32_t>(NFIBERBEAM.data(), 1);
    W.NODSOLID = Vec1<int32_t>(NODSOLID.data(), 4);
    // FSECT (g, slot, beam): N = -1000 at both points, M = 5000 then 2000.
    FSECT = {-1000.0, -1000.0, 5000.0, 2000.0};
    // This view must follow the assignment to FSECT, which is empty until then and gets its
    // storage there.
    W.FSECT = Vec1<double>(FSECT.data(), 4);
    W.BEAMLEN = Vec1<double>(BEAMLEN.data(), 2);
    W.FTRUSS = Vec1<double>(FTRUSS.data(), 1);

    // Three switches per beam and point, the switch running fastest. Point 1 keeps its zeros, so
    // the fibre tables of the listing show POINT 2 only.
    R.IPRBEAM.assign(3 * 1 * 2, 0);
    for (int k = 0; k < 3; ++k) R.IPRBEAM[3 + k] = 1;  // all three prints at point 2
    R.IPRSHELL = {0};
    // The last two values give the soil line: -12345 N prints as -12.345 kN, and divided by 0.5 as
    // -24.690 kN/m2.
    R.PROPSOIL = {0, 0, 0, 0, -12345.0, 0.5};
    R.TYPESHELL = {1};
    R.MATSHELL = {1, 1, 1};  // layer material, one rebar layer, its material
    // Thickness, then the section, level and angle of the rebar layer.
    R.GEOSHELL = {0.2, 0.001, 0.05, 3.0 * std::acos(-1.0) / 4.0};
    // The point runs faster than the term: EA of both points, then ES, then EI.
    EIBEAM = {4.2e8, 4.2e8, 0.0, 0.0, 1.5e6, 1.2e6};  // (beam, point, term)
    SH.EA.resize(8);
    SH.EI.resize(8);
    // Two directions for each of the four surface points. The factor k makes every row of the
    // stiffness table different, so a mixed-up index shows.
    for (int k = 1; k <= 4; ++k) {
      SH.EA[2 * (k - 1)] = 1.0e6 * k;
      SH.EA[2 * (k - 1) + 1] = 2.0e6 * k;
      SH.EI[2 * (k - 1)] = 3.0e3 * k;
      SH.EI[2 * (k - 1) + 1] = 4.0e3 * k;
    }

    // Uniaxial points: 24 fibres, 4 rebar points, 4 solid points, the truss.
    P.NPT1 = 33;
    P.REC1D.assign(17 * 33, 0.0);
    // Slot and point both count from 1, with 17 values stored together per point: slot 14 of point
    // 13 is element 17 * 12 + 13 = 217.
    auto r1 = [&](int slot, int p) -> double& { return P.REC1D[static_cast<std::size_t>(17 * (p - 1) + slot - 1)]; };
    for (int f = 1; f <= 12; ++f) {
      const int p = 12 + f;  // the fibres of point 2
      // The strain printed is slot 14 less slot 17: 0.001 - 0.0002 = 0.000800 for fibre 1. Its
      // stress of -1.6e6 prints as -1.60 and its modulus of 2.09e11 as 209000.
      r1(14, p) = 0.001 * f;
      r1(17, p) = 0.0002;
      r1(15, p) = -1.5e6 * f - 1.0e5;
      r1(13, p) = 2.1e11 - 1.0e9 * f;
    }
    // One rebar point per surface point, right after the 24 fibres. The solid points 29 to 32 and
    // the truss point 33 keep zeros, since the tests only ask for their location.
    for (int p = 25; p <= 28; ++p) {
      r1(14, p) = 0.002;
      r1(17, p) = 0.0005;
      r1(15, p) = 300.0e6;
    }
    // Plane-stress points: 2 levels x 4 area points.
    P.NPT2 = 8;
    P.REC2D.assign(27 * 8, 0.0);
    auto r2 = [&](int slot, int q) -> double& { return P.REC2D[static_cast<std::size_t>(27 * (q - 1) + slot - 1)]; };
    for (int q = 1; q <= 8; ++q) {
      // Slot 27 is taken off the two direct strains but not off the shear strain: 0.0009, 0.0019
      // and 0.0005 are printed.
      r2(20, q) = 0.001;
      r2(21, q) = 0.002;
      r2(22, q) = 0.0005;
      r2(27, q) = 0.0001;
      // The surface point runs fastest, so points 1 to 4 are the first thickness level and 5 to 8
      // the second.
      r2(24, q) = q <= 4 ? 2.0e6 : 4.0e6;
      r2(25, q) = 1.0e6;
      r2(26, q) = 0.5e6;
    }
  }
};

// The last line gets its newline too, so joined blocks can be added together without a separator.
std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(PrintResults, EveryBlockOnAHandFixture) {
  torva::testing::ListingCapture cap;
  Fixture f;
  PRINTRESULTS(f.c);
  std::vector<std::string> shell;
  for (int l = 1; l <= 4; ++l) {
    for (int t = 1; t <= 2; ++t) {
      // The listing goes through the thickness levels within each surface point, which is not the
      // storage order. The location line comes twice, before the strains and before the stresses.
      const std::string where = " SHELL:    1, SURF: " + std::to_string(l) + ", THICK:  " + std::to_string(t);
      shell.push_back(where);
      shell.push_back("   ex:  0.000900   ey:  0.001900   exy:  0.000500");
      shell.push_back(where);
      shell.push_back(t == 1 ? "   Sx:      2.00   Sy:      1.00   Sxy:      0.50"
                             : "   Sx:      4.00   Sy:      1.00   Sxy:      0.50");
    }
    shell.push_back(" SHELL:    1, SURF: " + std::to_string(l) + ", REBAR:  1");
    shell.push_back("  Strain:  0.001500  Stress:  300.00");
  }
  std::vector<std::string> membrane, bending, stiffness;
  for (int l = 1; l <= 4; ++l) {
    // Nxy is 0.5e6 * 0.2 = 100 kN/m. The principal values are 612.13 plus and minus sqrt(200^2 +
    // 100^2) = 223.61, and the angle is half of atan(100 / 200), 13.3 degrees.
    membrane.push_back(" SHELL:    1  Surf: " + std::to_string(l) +
                       "   Nx:  812.13   Ny:  412.13   Nxy:  100.00   N1:  835.74   N2:  388.53   angle:  13.3\xB0");
    // Sy is equal at both levels, so My comes from the rebar alone: 212.13 kN/m * 0.05 = 10.61. Mx
    // adds 11.55 for Sx rising from 2 to 4 N/mm2.
    bending.push_back(" SHELL:    1  Surf: " + std::to_string(l) +
                      "   Mx:   22.15   My:   10.61   Mxy:    0.00   M1:   22.15   M2:   10.61   angle:   0.0\xB0");
  }
  // The accented and raised characters are single bytes, not UTF-8. A hexadecimal digit typed
  // straight after such an escape would become part of it.
  const std::string expected = join({
      "", "", " MECHANICAL STRAINS IN BEAM ELEMENT    1, POINT 2",
      " ------------------------------------------------------", "",
      "  FIB.   EPSm     FIB.   EPSm     FIB.   EPSm     FIB.   \xCBPSm         FIB.   EPSm",
      "    1   0.000800    2   0.001800    3   0.002800    4   0.003800    5   0.004800",
      "    6   0.005800    7   0.006800    8   0.007800    9   0.008800   10   0.009800",
      "   11   0.010800   12   0.011800",
      "", "", " STRESSES IN N/mm\xB2 IN BEAM ELEMENT    1, POINT 2",
      " -----------------------------------------------", "",
      "  FIB.    STRESS   FIB.    STRESS   FIB.    STRESS   FIB.    STRESS   FIB.    STRESS",
      "    1      -1.60     2      -3.10     3      -4.60     4      -6.10     5      -7.60",
      "    6      -9.10     7     -10.60     8     -12.10     9     -13.60    10     -15.10",
      "   11     -16.60    12     -18.10",
      "", "", " TANGENT MODULUS IN N/mm\xB2 IN BEAM ELEMENT    1, POINT 2",
      " ------------------------------------------------------", "",
      "  FIB.      Et     FIB.      Et     FIB.      Et     FIB.      Et     FIB.      Et",
      "    1    209000.     2    208000.     3    207000.     4    206000.     5    205000.",
      "    6    204000.     7    203000.     8    202000.     9    201000.    10    200000.",
      "   11    199000.    12    198000.",
      // Shear: (2000 - 5000) / (2 (2/sqrt 3) / 2) = -2598.08 at both points.
      "", "", " INTERNAL SOLLICITATIONS IN THE BEAM ELEMENTS.", " ---------------------------------------------", "",
      " ELEM. PT.    N           M           V",
      "    1   1 -0.1000E+04  0.5000E+04 -0.2598E+04",
      "    1   2 -0.1000E+04  0.2000E+04 -0.2598E+04",
      "", "", " STIFFNESS IN THE BEAM ELEMENTS.", " -------------------------------", "",
      " ELEM. PT.   EA          ES          EI",
      "    1   1  0.4200E+09  0.0000E+00  0.1500E+07",
      "    1   2  0.4200E+09  0.0000E+00  0.1200E+07",
      "", "", " INTERNAL FORCE IN THE SOIL ELEMENTS.", " ------------------------------------", "",
      " ELEM.     N[kN]     P[kN/m\xB2]",
      "   1     -12.345     -24.690",
      "", " MECHANICAL STRAINS", "     AND STRESSES [N/mm\xB2] IN THE SHELL ELEMENTS .",
      "     ============================================", ""});
  const std::string after = join(
      {"", "", " MEMBRANE FORCES Nx, Ny & Nxy IN THE SHELL ELEMENTS [kN/m]",
       " =========================================================", ""});
  const std::string bendingHead = join(
      {"", "", " BENDING FORCES Mx, My & Mxy IN THE SHELL ELEMENTS [kNm/m]",
       " =========================================================", ""});
  const std::string stiffHead = join({"", "", " STIFFNESS IN THE SHELL ELEMENTS.", " --------------------------------",
                                      "  ELEM   NG       EAx          EAy          EIx          EIy",
                                      "    -     -      kN/m         kN/m        kNm\xB2/m       kNm\xB2/m"});
  stiffness = {"    1     1     1000000.     2000000.        3000.        4000.",
               "    1     2     2000000.     4000000.        6000.        8000.",
               "    1     3     3000000.     6000000.        9000.       12000.",
               "    1     4     4000000.     8000000.       12000.       16000."};
  const std::string truss = join({"", "", " INTERNAL SOLLICITATIONS IN THE TRUSS ELEMENTS.",
                                  " ----------------------------------------------", "", " ELEM.      N",
                                  "    1    0.1235E+05"});
  // The whole text is compared, so the order of the blocks and every blank line count.
  EXPECT_EQ(cap.text(), expected + join(shell) + after + join(membrane) + bendingHead + join(bending) + stiffHead +
                            join(stiffness) + truss);
}

// Location lines of every kind of point, and nothing for a point beyond the
// model; the rebar strains.
TEST(PrintResults, LocatePointAndRebarStrains) {
  torva::testing::ListingCapture cap;
  Fixture f;
  struct Case {
    long ipt1, ipt2;
    const char* line;
  } cases[] = {
      {13, 0, " In BEAM element #    1, at gauss point # 2, in fiber #   1"},
      {26, 0, " SHELL:    1, SURF: 2, REBAR:  1"},
      {0, 6, " SHELL:    1, SURF: 2, THICK:  2"},
      {31, 0, " In SOLID element #    1, at point NG1 # 2, at point NG2 # 1"},
      {33, 0, " In TRUSS element #    1"},
      {34, 0, ""},
  };
  // Each case gives one point number and leaves the other at 0. Uniaxial point 31 is the third of
  // the solid, so NG2 runs faster than NG1; plane-stress point 6 is 4 + 2, level 2 at surface
  // point 2.
  for (const Case& k : cases) EXPECT_EQ(locatePointLine(f.c, k.ipt1, k.ipt2), k.line) << k.ipt1 << " " << k.ipt2;
  // Point 34 is one past the 33 uniaxial points and must add nothing to the text checked below.
  LOCATEPOINT(f.c, 34, 0);
  PRINTSTRAIN(f.c);
  std::string expected;
  for (int l = 1; l <= 4; ++l)
    expected += " SHELL:    1, SURF: " + std::to_string(l) +
                ", REBAR:  1\n   Total strain :  0.002000     Stress related strain:  0.001500\n";
  EXPECT_EQ(cap.text(), expected);
}
