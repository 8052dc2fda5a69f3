/*
 * Composes the error messages shared by the element-block readers and keeps track of which
 * elements of a block are defined. The error functions do not return, so the code after a failed
 * test is never reached. A DefinedElements object starts with nothing marked; define marks one
 * number at a time, isDefined answers for the sources of copies, and requireAll closes the block.
 */
#include "reader/elmcheck.h"

#include "reader/checks.h"

#include <cctype>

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

void blockRangeError(std::string_view routine, std::string_view keyword, std::string_view /*what*/,
                     long long value, long long lo, long long hi, const RecordReader& r) {
  indexError(routine, keyword, value, lo, hi, r);
}

void blockDofError(std::string_view routine, std::string_view keyword, long long elem,
                   long long node, int has, int needs, const RecordReader& r) {
  // The element fills the text slot and the node the value slot, so a message can read "element 7,
  // node = 12 has 3 degree(s) of freedom, the element needs 7."
  blockValueError(routine, keyword, "element " + std::to_string(elem) + ", node",
                  std::to_string(node),
                  "has " + std::to_string(has) + " degree(s) of freedom, the element needs " +
                      std::to_string(needs) + ".",
                  r);
}

void checkDistinctNodes(std::string_view routine, std::string_view keyword, long long elem,
                        std::span<const int32_t> nodes, const RecordReader& r) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i] == 0) continue;
    // Each pair is compared once. For nodes 4, 7, 4 the first and third entries match, and node 4
    // is named.
    for (std::size_t j = i + 1; j < nodes.size(); ++j)
      if (nodes[j] == nodes[i])
        blockValueError(routine, keyword, "element " + std::to_string(elem) + ", node",
                        std::to_string(nodes[i]),
                        "is given twice: the nodes of an element must be distinct.", r);
  }
}

namespace {
// NBEAM for the beams, NSOLID for the solids, ...
std::string countName(std::string_view family) {
  // The string starts as all N, one longer than the family, and is overwritten from index 1:
  // "beam" gives five letters N, then NBEAM. The cast to unsigned char is needed because toupper
  // is undefined for negative values other than EOF.
  std::string n(family.size() + 1, 'N');
  for (std::size_t i = 0; i < family.size(); ++i)
    n[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(family[i])));
  return n;
}
}  // namespace

// One flag per element number from 1, with entry 0 unused. A negative count is taken as 0, which
// leaves no number that define accepts.
DefinedElements::DefinedElements(std::string_view routine, std::string_view family, long long count)
    : routine_(routine), family_(family), countName_(countName(family)),
      defined_(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0) {}

bool DefinedElements::isDefined(long long e) const {
  // The bounds are tested before the index is formed, so 0, negative and too large numbers simply
  // count as undefined.
  return e >= 1 && e < static_cast<long long>(defined_.size()) && defined_[static_cast<std::size_t>(e)];
}

void DefinedElements::define(long long e, std::string_view keyword, const RecordReader& r) {
  // The range test has to come first, since the duplicate test below reads the flag at e.
  if (e < 1 || e >= static_cast<long long>(defined_.size()))
    blockRangeError(routine_, keyword, "element number", e, 1,
                    static_cast<long long>(defined_.size()) - 1, r);
  if (defined_[static_cast<std::size_t>(e)])
    blockValueError(routine_, keyword, family_ + " element", std::to_string(e),
                    "is defined a second time: every element is defined once.", r);
  defined_[static_cast<std::size_t>(e)] = 1;
}

void DefinedElements::requireAll(long long definitionsRead) const {
  // The number of elements is recovered from the flags, less the unused entry 0.
  const long long n = static_cast<long long>(defined_.size()) - 1;
  for (long long e = 1; e <= n; ++e) {
    if (defined_[static_cast<std::size_t>(e)]) continue;
    fatal({" ERROR from subr. " + routine_ + ".",
           "   The " + family_ + " element #" + fmtI(e, 6) + " is defined by no ELEM, GELEM or REPEAT record,",
           "   although " + std::to_string(definitionsRead) + " definitions have been read for " + countName_ +
               " =" + fmtI(n, 6) + "."});
  }
}

std::string quoted(std::string_view s) {
  std::string r(1, '"');
  r.append(s);
  r.push_back('"');
  return r;
}

void unitClosedLine(int unit) { consoleLine(freeLine("UNIT " + std::to_string(unit) + " HAS BEEN CLOSED")); }

}  // namespace torva
