/*
 * Turns an out-of-range number into a fatal message that tells the user which record to correct.
 * The two indexError overloads find the record number and file name and pass them to outside,
 * which ends the run. The record is the one last read, so a value has to be checked before the
 * next record is read.
 */
#include "reader/checks.h"

#include <string>

#include "frame/io.h"

namespace torva {

namespace {
[[noreturn]] void outside(std::string_view routine, std::string_view keyword, long long value, long long lo,
                          long long hi, std::size_t rec, const std::string& where) {
  fatal({" ERROR from subr. " + std::string(routine) + ".",
         "   In the " + std::string(keyword) + " command, record " + std::to_string(rec) + " of " + where + ",",
         "   the number " + std::to_string(value) + " lies outside " + std::to_string(lo) + ".." +
             std::to_string(hi) + "."});
}
}  // namespace

void indexError(std::string_view routine, std::string_view keyword, long value, long lo, long hi) {
  std::size_t rec = 0;
  std::string file;
  // When the data unit is not an input, the message gives record 0 and no name.
  if (UNITS.isInput(UNIT_DATA)) {
    rec = UNITS.in(UNIT_DATA).lastRecordNumber();
    file = UNITS.in(UNIT_DATA).name();
  }
  outside(routine, keyword, value, lo, hi, rec, "the data file " + file);
}

void indexError(std::string_view routine, std::string_view keyword, long long value, long long lo, long long hi,
                const RecordReader& r) {
  // The address of the reader, not its name, selects the wording.
  const bool data = UNITS.isInput(UNIT_DATA) && &UNITS.in(UNIT_DATA) == &r;
  outside(routine, keyword, value, lo, hi, r.lastRecordNumber(), (data ? "the data file " : "the file ") + r.name());
}

void checkIndex(std::string_view routine, std::string_view keyword, long value, long lo, long hi) {
  // Both bounds are allowed: for 1..10, 10 passes and 11 ends the run.
  if (value < lo || value > hi) indexError(routine, keyword, value, lo, hi);
}

}  // namespace torva
