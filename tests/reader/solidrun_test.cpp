// The two example data files run through the program: the solid block is read
// in its place in the body, its tables stand in the listing between the node
// and support echo and the skyline report, and the section file of the 2D run
// begins with its four head records.
#include <gtest/gtest.h>

#include <string>

#include "../common/scratch.h"

namespace {

#define CELL_BLANK "            "

using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

// Runs the example `name` in the scratch directory `dir`.
RunResult runExample(const ScratchDir& dir, const std::string& name) {
  dir.copyExample(name + ".IN");
  return torva::testkit::runTorva(dir, {name});
}

}  // namespace

TEST(SolidRun, HollowSectionWithCavityAndSymmetry) {
  ScratchDir dir;
  const RunResult r = runExample(dir, "solid_section");
  // The whole body has been read; what the analysis does after it is not
  // this block's concern.
  ASSERT_NE(r.console.find(" TORVA has finished subroutine DONNEE\n"),
            std::string::npos)
      << r.console;
  const std::string& out = r.listing;
  const char* block =
      "\n"
      " SOLID ELEMENTS BEFORE ANY \"NEW_MAT\" COMMAND.\n"
      " --------------------------------------------\n"
      "            EL.  NODES                MAT.  EPSr.\n"
      "      ELEM    1    1    5    6    2    1  0.0000E+00\n"
      "      ELEM    2    2    6    7    3    1  0.2500E+00\n"
      "      ELEM    3    3    7    8    4    1  0.5000E+00\n"
      "      ELEM    4    5    9   10    6    1  0.0000E+00\n"
      "      ELEM    5    7   11   12    8    1  0.0000E+00\n"
      "      ELEM    6    9   13   14   10    1  0.0000E+00\n"
      "      ELEM    7   10   14   15   11    1  0.0000E+00\n"
      "      ELEM    8   11   16   12    0    2  0.0000E+00\n"
      "      ELEM    9   11   15   16    0    2  0.0000E+00\n"
      "\n"
      " SOLID ELEMENTS.\n"
      " ---------------\n"
      "            EL.  NODES                MAT.  EPSr.\n"
      "      ELEM    1    1    5    6    2    1  0.0000E+00\n"
      "      ELEM    2    2    6    7    3    1  0.2500E+00\n"
      "      ELEM    3    3    7    8    4    1  0.5000E+00\n"
      "      ELEM    4    5    9   10    6    1  0.0000E+00\n"
      "      ELEM    5    7   11   12    8    1  0.0000E+00\n"
      "      ELEM    6    9   13   14   10    1  0.0000E+00\n"
      "      ELEM    7   10   14   15   11    2  0.0000E+00\n"
      "      ELEM    8   11   16   12    0    2  0.0000E+00\n"
      "      ELEM    9   11   15   16    0    2  0.0000E+00\n"
      "\n"
      " FRONTIERS FOR THE TEMPERATURE CALCULATION.\n"
      " ELEM.  FRONTIER 1  FRONTIER 2  FRONTIER 3  FRONTIER 4\n"
      "     1" "  FISO      " CELL_BLANK CELL_BLANK "  FISO      " "\n"
      "     2" CELL_BLANK CELL_BLANK CELL_BLANK "  FISO      " "\n"
      "     3" CELL_BLANK CELL_BLANK CELL_BLANK "  FISO      " "\n"
      "     4" "  FISO      " CELL_BLANK CELL_BLANK CELL_BLANK "\n"
      "     6" "  FISO      " CELL_BLANK CELL_BLANK CELL_BLANK "\n"
      "     6" CELL_BLANK "  F1000     " CELL_BLANK CELL_BLANK "\n"
      "     7" CELL_BLANK "  F1000     " CELL_BLANK CELL_BLANK "\n"
      "     9" CELL_BLANK "  F100      " CELL_BLANK CELL_BLANK "\n"
      "\n"
      " THE VOID # 1 IS ENCLOSED BY THE FOLLOWING ELEMENTS.\n"
      "  ELEMENT  FRONTIER\n"
      "      2      2\n"
      "      4      3\n"
      "      7      4\n"
      "      5      1\n"
      "\n"
      " THERE IS AN AXIS OF SYMMETRY PASSING BY THE NODES   4 AND   16.\n"
      "\n"
      " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,\n";
  EXPECT_NE(out.find(block), std::string::npos) << out;
  // Nine elements and their mirror images through the one axis.
  const std::string tem = dir.read("solid_section.TEM");
  const std::string head =
      "  NFIBERBEAM    18\n"
      "      FIBERS\n"
      "  NODELINE  0.1500E+00  0.1500E+00\n"
      "     YC_ZC  0.1500E+00  0.1500E+00\n";
  EXPECT_EQ(tem.substr(0, head.size()), head);
}

TEST(SolidRun, BlockOfBricksAndPrisms) {
  ScratchDir dir;
  const RunResult r = runExample(dir, "solid_block3d");
  // The whole body has been read; what the analysis does after it is not
  // this block's concern.
  ASSERT_NE(r.console.find(" TORVA has finished subroutine DONNEE\n"),
            std::string::npos)
      << r.console;
  const std::string& out = r.listing;
  const char* block =
      "\n"
      " SOLID ELEMENTS BEFORE ANY \"NEW_MAT\" COMMAND.\n"
      " ---------------------------------------------\n"
      "            EL.  NODES                          MAT.\n"
      "      ELEM    1    1    2    3    4    5    6    7    8    1\n"
      "      ELEM    2    5    6    7    8    9   10   11   12    1\n"
      "      ELEM    3    9   10   11   13   14   15    0    0    1\n"
      "      ELEM    4    9   11   12   13   15   16    0    0    1\n"
      "\n"
      " SOLID ELEMENTS.\n"
      " ---------------\n"
      "            EL.  NODES                          MAT.\n"
      "      ELEM    1    1    2    3    4    5    6    7    8    1\n"
      "      ELEM    2    5    6    7    8    9   10   11   12    1\n"
      "      ELEM    3    9   10   11   13   14   15    0    0    1\n"
      "      ELEM    4    9   11   12   13   15   16    0    0    1\n"
      "\n"
      " FRONTIERS FOR THE TEMPERATURE CALCULATION.\n"
      " ELEM.  FRONTIER 1  FRONTIER 2  FRONTIER 3  FRONTIER 4  FRONTIER 5  FRONTIER 6\n"
      "     1" "  FISO      " CELL_BLANK CELL_BLANK CELL_BLANK "  FISO      " CELL_BLANK "\n"
      "     2" "  FISO      " CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK "\n"
      "     3" CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK "  F20       " CELL_BLANK "\n"
      "     4" CELL_BLANK CELL_BLANK CELL_BLANK CELL_BLANK "  F20       " CELL_BLANK "\n"
      "     2" CELL_BLANK CELL_BLANK "  F1000     " CELL_BLANK CELL_BLANK CELL_BLANK "\n"
      "\n"
      "  NO SYMMETRY IS INVOLVED\n"
      "\n"
      " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,\n";
  EXPECT_NE(out.find(block), std::string::npos) << out;
  // No section file: a 3D thermal run without MAKE.TEM.
  EXPECT_FALSE(dir.exists("solid_block3d.TEM"));
}
