// The example of a portal frame in fire run through the program: its beam,
// truss and soil blocks are read in their places in the body, echoed between
// the support table and the skyline report, and the section files stand on
// their units.
#include <gtest/gtest.h>

#include <string>

#include "../common/scratch.h"

namespace {

using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

// Runs the whole program once on the portal frame in fire and checks its console text, its listing
// and its exit status. The four inputs are copied into a scratch directory first, since the run
// works from that directory. The console must report a unit being closed, and the listing must
// hold one unbroken block from the last row of the support table to the heading of the skyline
// report. That block fixes the order of the beam, truss and soil echoes as well as their figures.
TEST(FrameRun, BeamsTrussesAndSoilOfThePortalFrame) {
  ScratchDir dir;
  for (const char* f : {"frame_fire.IN", "frame_column.tem", "frame_girder.tem", "frame_brace.tem"})
    dir.copyExample(f);
  // The argument is the bare name of the model, without the .IN ending of the file copied above.
  const RunResult r = torva::testkit::runTorva(dir, {"frame_fire"});

  // The girder's section comes from a torsion run: its file is closed at once.
  EXPECT_NE(r.console.find(" UNIT 17 HAS BEEN CLOSED\n"), std::string::npos)
      << r.console;

  // Superscript two and three as the single Latin-1 bytes the listing carries. Typed directly in a
  // UTF-8 source each would take two bytes, and the search for the block would fail.
  const std::string sq = "\xB2", cu = "\xB3";
  // One contiguous string, so an extra blank line or a swapped block fails the search. The column
  // has 4 x 0.005625 = 0.0225 of section with every fibre 0.075 from the node line, so Iy = Iz =
  // 0.0225 x 0.075^2 = 0.00012656. The girder has 2 x 0.01 at y = +/-0.1 and z = 0, so Iy = 0.02 x
  // 0.1^2 = 0.0002 and Iz = 0. A material without fibres in a section is still listed, with zero
  // area and zero averages. The brace length of 5 closes the triangle of sides 3 and 4.
  const std::string block =
      "     5      6                  7                  8            \n"
      "\n"
      " BEAM ELEMENTS.\n"
      " --------------\n"
      "\n\n\n"
      "   GROUP OF GEOM. PROP.      FILENAME\n"
      "   ====================      ========\n"
      "       1                   frame_column.tem              \n"
      "\n"
      "  THIS BEAM SECTION TYPE IS DISCRETIZED BY     4 FIBERS\n"
      "\n\n"
      " LOCAL COORDINATES OF THE NODE LINE:\n"
      "   Yo =     0.00000\n"
      "   Zo =     0.00000\n"
      "\n"
      " LOCAL COORDINATES OF THE TORSION CENTER:\n"
      "   Yc =       0.000\n"
      "   Zc =       0.000\n"
      "  Material :  1\n"
      "    Cross section :    0.022500\n"
      "    Average y     :    0.000000\n"
      "    Average z     :    0.000000\n"
      "  Material :  2\n"
      "    Cross section :    0.000000\n"
      "    Average y     :    0.000000\n"
      "    Average z     :    0.000000\n"
      "\n"
      "  CROSS-SECTION OF THIS SECTION TYPE :       0.022500\n"
      "  Iy [ SUM(Ai (yi-yo)" + sq + ") ]            :     0.00012656\n"
      "  Iz [ SUM(Ai (zi-zo)" + sq + ") ]            :     0.00012656\n"
      "\n"
      "  FIBER   Y COORD.    Z COORD.     SECTION      WARPING   MAT. RESIDUAL STRESSES\n"
      "     1     -0.0750     -0.0750      0.005625   0.000E+00    1    0.0000E+00\n"
      "     2      0.0750     -0.0750      0.005625   0.000E+00    1    0.0000E+00\n"
      "     3     -0.0750      0.0750      0.005625   0.000E+00    1    0.0000E+00\n"
      "     4      0.0750      0.0750      0.005625   0.000E+00    1    0.0000E+00\n"
      "\n\n\n"
      "   GROUP OF GEOM. PROP.      FILENAME\n"
      "   ====================      ========\n"
      "       2                   frame_girder.tem              \n"
      "\n"
      "  THIS BEAM SECTION TYPE IS DISCRETIZED BY     2 FIBERS\n"
      "\n\n"
      " LOCAL COORDINATES OF THE NODE LINE:\n"
      "   Yo =     0.00000\n"
      "   Zo =     0.00000\n"
      "\n"
      " LOCAL COORDINATES OF THE TORSION CENTER:\n"
      "   Yc =       0.000\n"
      "   Zc =       0.000\n"
      "  Material :  1\n"
      "    Cross section :    0.000000\n"
      "    Average y     :    0.000000\n"
      "    Average z     :    0.000000\n"
      "  Material :  2\n"
      "    Cross section :    0.020000\n"
      "    Average y     :    0.000000\n"
      "    Average z     :    0.000000\n"
      "\n"
      "  CROSS-SECTION OF THIS SECTION TYPE :       0.020000\n"
      "  Iy [ SUM(Ai (yi-yo)" + sq + ") ]            :     0.00020000\n"
      "  Iz [ SUM(Ai (zi-zo)" + sq + ") ]            :     0.00000000\n"
      "\n"
      "  FIBER   Y COORD.    Z COORD.     SECTION      WARPING   MAT. RESIDUAL STRESSES\n"
      "     1     -0.1000      0.0000      0.010000   0.000E+00    2    0.0000E+00\n"
      "     2      0.1000      0.0000      0.010000   0.000E+00    2    0.0000E+00\n"
      "\n"
      " BEAM ELEMENTS.\n"
      " --------------\n"
      "   ELEM.  NODE 1  NODE 3  NODE 2  TYPE    LENGTH\n"
      "     1       1       2       3      1   0.3000E+01\n"
      "     2       3       4       5      2   0.4000E+01\n"
      "\n"
      " TRUSS ELEMENTS.\n"
      " ---------------\n"
      "   GROUP       FILENAME              CROSS SECTION   RESIDUAL STRESS  MAT.\n"
      "     1         frame_brace.tem          0.100E-02        0.00           1\n"
      "     2                                  0.500E-03        0.00           2\n"
      "\n"
      "   ELEM.  NODE 1  NODE 2    LENGTH  SECTION TYPE.\n"
      "      1      1       5       5.0000         1\n"
      "\n"
      " SOIL TYPE ELEMENTS.\n"
      " -------------------\n"
      "  ELEM  NODE  ANGLE from X    ep         ea         K        A         ui        Fi    \n"
      "                [degree]    [N/m" + sq + "]     [N/m" + sq + "]     [N/m" + cu + "]    [m" + sq +
      "]       [m]      [N/m" + sq + "]\n"
      "     1     5      90.00    100000.    100000.  10000000.    0.1000   0.00000        0.\n"
      "\n"
      " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,\n";
  const std::string& out = r.listing;
  // A mismatch prints the whole listing, and being an EXPECT it lets the checks on the end of the
  // run below still report.
  EXPECT_NE(out.find(block), std::string::npos) << out;

  // The girder's two fibres lie apart in the plane of the frame, so it bends:
  // the heated frame runs to its last time.
  EXPECT_EQ(r.status, 0);
  // The final-time line is sought in the listing, but the near-zero message in the console text,
  // where it must be absent.
  EXPECT_NE(out.find(" THE FINAL TIME HAS BEEN REACHED."), std::string::npos);
  EXPECT_EQ(r.console.find("ALMOST EQUAL TO 0"), std::string::npos);
}

}  // namespace
