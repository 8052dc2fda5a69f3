// A state that is not finite ends the run. A value that is not a number or is
// infinite in the increment of an iteration, in the force-like vector of an
// element pass or in the displacements or temperatures carries no physics any
// more: no smaller step and no further iteration can bring the analysis back,
// and every later value would be as meaningless. The run stops at the first
// such value with status 1, naming the degree of freedom, its node and the
// time, after the listing has received everything up to that point.
#pragma once

#include <string>
#include <string_view>

#include "analysis/timeloop.h"
#include "frame/arrays.h"

namespace torva {

// Position (1-based) of the first entry of v that is not finite; 0 when every
// entry is finite.
long firstNonFinite(Vec1<const double> v);

// Node and degree of freedom of equation `nu` (free or imposed) in the
// numbering NEQDOF (NDOFMAX, NNODE); {0, 0} when no degree of freedom has it.
struct NodeDof {
  int node = 0;
  int dof = 0;
};
NodeDof nodeOfEquation(Mat2<const int32_t> NEQDOF, Vec1<const int32_t> NDDL, long nu);

// After the solution of an iteration: the increment DDEPL(1..NEQ). A value
// that is not a number gets the increment's own line "depl(nu) is NaN. Nu=";
// the first value that is not finite stops the run.
void checkIncrement(RunContext& c);

// After the element pass and its convergence test: the force-like vector F
// (internal forces of a structural run, heat-flow residual of a thermal one),
// the increment and the displacements or temperatures, every degree of freedom
// (imposed ones included). The first value that is not finite stops the run.
void checkState(RunContext& c, Vec1<const double> F);

// An element of the pass whose error flag is set and whose internal forces
// are not finite: the run stops naming the element (`element`, e.g. "shell
// element 3"), the degree of freedom of equation `nu` (0: none) and the
// time. With `nu` = -1 the element's own lines above said which value of its
// law was not finite.
[[noreturn]] void elementNotFinite(RunContext& c, const std::string& element, long nu, double value);

}  // namespace torva
