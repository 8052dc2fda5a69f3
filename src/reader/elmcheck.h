// Checks shared by the element-block readers: a number read from the data
// file or a section file that would index an array outside its extent, or a
// value the element cannot live with, ends the run with a message naming the
// keyword of the line, the value and the record it was read from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/io.h"

namespace torva {

// " ERROR from subr. <routine>." / "   <keyword> line: <what> = <value> <rule>" /
// "   Record <n> of the file <name>: "<text>"". Listing, then console.
[[noreturn]] void blockValueError(std::string_view routine, std::string_view keyword,
                                  std::string_view what, std::string_view value,
                                  std::string_view rule, const RecordReader& r);
// A number outside lo..hi (none to refer to when hi < lo): the message of
// every out-of-range number read from a file (indexError, reader/checks.h),
// naming the keyword, the record and the file of `r`; `what` says in the
// code which number it is.
[[noreturn]] void blockRangeError(std::string_view routine, std::string_view keyword,
                                  std::string_view what, long long value, long long lo,
                                  long long hi, const RecordReader& r);

// Degrees of freedom a node must carry for an element to be attached to it.
[[noreturn]] void blockDofError(std::string_view routine, std::string_view keyword, long long elem,
                                long long node, int has, int needs, const RecordReader& r);

// An element whose nodes are not distinct has no stiffness or conductance
// between them: its matrix, and the global one, would be singular. Positions
// holding 0 (no node) are not compared.
void checkDistinctNodes(std::string_view routine, std::string_view keyword, long long elem,
                        std::span<const int32_t> nodes, const RecordReader& r);

// Which elements of one block have been defined. Every element is defined
// exactly once, by an ELEM line or by a generation (GELEM, REPEAT): a second
// definition is refused on its record, and at the end of the block the first
// element no record defined is named.
class DefinedElements {
 public:
  DefinedElements(std::string_view routine, std::string_view family, long long count);
  // Marks element e (1 .. count) as defined; refuses a second definition.
  void define(long long e, std::string_view keyword, const RecordReader& r);
  bool isDefined(long long e) const;
  // Ends the run naming the first element left undefined, if any.
  void requireAll(long long definitionsRead) const;

 private:
  std::string routine_, family_, countName_;
  std::vector<char> defined_;
};

// The text between double quotes, as the block messages show a keyword or a
// file name.
std::string quoted(std::string_view s);

// Console line of a section file closed after its header.
void unitClosedLine(int unit);

}  // namespace torva
