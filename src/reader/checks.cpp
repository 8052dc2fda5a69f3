#include "reader/checks.h"

#include <string>

#include "frame/io.h"

namespace torva {

void indexError(std::string_view routine, std::string_view keyword, long value, long lo, long hi) {
  std::size_t rec = 0;
  std::string file;
  if (UNITS.isInput(UNIT_DATA)) {
    rec = UNITS.in(UNIT_DATA).lastRecordNumber();
    file = UNITS.in(UNIT_DATA).name();
  }
  fatal({" ERROR from subr. " + std::string(routine) + ".",
         "   In the " + std::string(keyword) + " command, record " + std::to_string(rec) +
             " of the data file " + file + ",",
         "   the number " + std::to_string(value) + " lies outside " + std::to_string(lo) + ".." +
             std::to_string(hi) + "."});
}

void checkIndex(std::string_view routine, std::string_view keyword, long value, long lo, long hi) {
  if (value < lo || value > hi) indexError(routine, keyword, value, lo, hi);
}

}  // namespace torva
