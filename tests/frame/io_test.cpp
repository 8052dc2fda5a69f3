#include <gtest/gtest.h>

#include "frame/io.h"

using namespace torva;

TEST(RecordReader, WordAndLineReadsGoOnIntoLaterRecords) {
  RecordReader r({"  ", "NNODE  12 rest", "NDIM", "  3, 4", "x"}, "t.IN");
  EXPECT_EQ(r.readWord("NNODE"), "NNODE     ");
  auto items = r.readItems(3, "NDIM");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "NDIM");
  EXPECT_EQ(items[2], "4");
  r.backspace();
  EXPECT_EQ(r.readItems(1, "again")[0], "3");
  EXPECT_THROW(r.readItems(2, "MORE"), FatalError);
}
