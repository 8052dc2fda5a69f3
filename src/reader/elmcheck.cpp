#include "reader/elmcheck.h"

namespace torva {

void blockValueError(std::string_view routine, std::string_view keyword, std::string_view what,
                     std::string_view value, std::string_view rule, const RecordReader& r) {
  std::vector<std::string> lines;
  lines.push_back(" ERROR from subr. " + std::string(routine) + ".");
  lines.push_back("   " + std::string(keyword) + " line: " + std::string(what) + " = " +
                  std::string(value) + " " + std::string(rule));
  lines.push_back("   Record " + std::to_string(r.lastRecordNumber()) + " of the file " + r.name() +
                  ": \"" + r.lastRecord() + "\"");
  fatal(lines);
}

void blockRangeError(std::string_view routine, std::string_view keyword, std::string_view what,
                     long long value, long long lo, long long hi, const RecordReader& r) {
  std::string rule = hi < lo ? "but there is none to refer to."
                             : "is outside " + std::to_string(lo) + " .. " + std::to_string(hi) + ".";
  blockValueError(routine, keyword, what, std::to_string(value), rule, r);
}

void blockDofError(std::string_view routine, std::string_view keyword, long long elem,
                   long long node, int has, int needs, const RecordReader& r) {
  blockValueError(routine, keyword, "element " + std::to_string(elem) + ", node",
                  std::to_string(node),
                  "has " + std::to_string(has) + " degree(s) of freedom, the element needs " +
                      std::to_string(needs) + ".",
                  r);
}

std::string quoted(std::string_view s) {
  std::string r(1, '"');
  r.append(s);
  r.push_back('"');
  return r;
}

void unitClosedLine(int unit) { consoleLine(freeLine("UNIT " + std::to_string(unit) + " HAS BEEN CLOSED")); }

}  // namespace torva
