// The final layout of FILENAME.REN, written by hand: the node number in five
// columns, two blanks, one five-column field per degree of freedom; a node
// without degrees of freedom gives its number alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/scratch.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/renum.h"
#include "reader/renumfile.h"

using namespace torva;

TEST(RenumberingFile, RecordsOfTheFinalNumbering) {
  initGlobPar();
  UNITS.closeAll();
  GLOBPAR.NNODE = 7;
  GLOBPAR.NDOFMAX = 3;
  // Nodes 1..7: node 2 has no degree of freedom, node 7 carries 12, 13, 98.
  std::vector<int32_t> nddl = {3, 0, 1, 3, 3, 2, 3};
  std::vector<int32_t> neqdof = {1, 2, 3,  0, 0, 0,  4, 0, 0,  5, 6, 7,
                                 8, 9, 10, 11, 14, 0, 12, 13, 98};
  testkit::ScratchDir dir;
  writeRenFile(dir.file("T.REN").string(), Mat2<const int32_t>(neqdof.data(), 3, 7), Vec1<const int32_t>(nddl.data(), 7), 5);
  EXPECT_EQ(dir.read("T.REN"),
            "    1      1    2    3\n"
            "    2\n"
            "    3      4\n"
            "    4      5    6    7\n"
            "    5      8    9   10\n"
            "    6     11   14\n"
            "    7     12   13   98\n");
}
