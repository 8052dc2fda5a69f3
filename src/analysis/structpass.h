// The element pass of a structural iteration: every family in its fixed order
// (beams, shells, trusses, soil springs) turns the current displacements into
// internal nodal forces and, under the assembly rule, into element matrices
// assembled into the global matrix and the coupling block of the imposed
// equations.
//
// One pattern serves every family. The elements of a family are formed in
// parallel, each into its own slot; the slots are then taken in element order:
// listing lines written, the first stop raised, the first error flag answered,
// forces added and matrices assembled. So the results, the listing and the
// failure reported are the same for any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "analysis/convergence.h"
#include "analysis/timeloop.h"
#include "frame/linelog.h"
#include "materials/lawlog.h"

namespace torva {

// What one element gives back to the pass.
struct ElementSlot {
  int NDOFE = 0;                    // order of KE, length of FE
  std::vector<double> KE;           // (NDOFE, NDOFE) global axes; read when the pass assembles
  std::vector<double> FE;           // (NDOFE) internal nodal forces, global axes, in the order of
                                    // ASSEMBLE: node position, then the family's active freedoms
  bool error = false;               // the material law failed (error flag of the element)
  LawLog log;                       // lines and stop of the element, written in element order
  void size(int ndofe);
  void clear();                     // no error, empty log; KE and FE zero
};

// One family of the pass as the driver runs it. `form` is called in parallel,
// once per element e = 1..nElements: it reads the state of the run and writes
// only the element's slot, the columns of its own integration points and its
// own per-element arrays; it never writes the listing and never throws.
struct FamilyPass {
  int family = 0;                    // FAMILY_BEAM, FAMILY_SHELL, FAMILY_TRUSS, FAMILY_SOIL
  int nElements = 0;
  int NNE = 0;                       // node positions assembled per element
  Mat2<const int32_t> NODES;         // connectivity (positions, elements)
  std::vector<ElementSlot>* slots = nullptr;  // one per element
  std::function<void(int e, bool assemble, ElementSlot& slot)> form;
  std::string heading;               // console line before the family's lines (none when empty)
  // Work of the pass that the forming does not touch and the sums by entry
  // need (clearing the global matrix and forces): done by the calling
  // thread while the other threads wake and start forming.
  std::function<void()> opening;
};

// Work of the iteration that runs on the calling thread while the other
// threads form the elements of the pass's first family: the lowest-eigenvalue
// estimate, which needs only the factors held by the sparse solver, while
// the pass needs only the displacements. Its console and listing lines and
// its stop are captured and written before the pass writes anything, so the
// output is in the order of the work done one after the other.
struct AlongsidePass {
  std::function<void()> work;
  LineLog log;
  std::exception_ptr thrown;
  double seconds = 0.0;   // its own duration
  double overlap = 0.0;   // time the pass's first family was formed beside it
};

// Work of the structural iterations, sized once per run so that an iteration
// allocates nothing.
struct StructWork {
  int threads = 1;                          // NCORES of the header
  std::vector<ElementSlot> beam, shell, truss, soil;  // one slot per element
  std::vector<double> DEPLSHELL;            // (NDDLTOT) depl at the end of the last shell pass
  // The residual strains of the shell layer points (read from the residual
  // stress file) enter the strain given to the laws until the first
  // converged step is committed; saved and restored with the converged state.
  bool resiPending = false;
  int ITER = 0;                             // iteration of the running pass
  bool openStep = false;                    // no shell pass yet in the running step attempt
  // Lowest-eigenvalue estimate of a static pass.
  std::vector<double> EIGVECT;
  double EIGINIT = 1.0, EIGMIN = 0.0, EIGPREV = 1.0;
  std::vector<double> work;                 // (NDDLTOT) products of the load vector
  // Positions in VKG of the entries of every element, by family index
  // (FAMILY_BEAM .. FAMILY_SOIL), formed once the pattern is known, so that
  // the assembly in element order searches no row: addrStart[f][e - 1] ..
  // addrStart[f][e] - 1 are element e's, in the order ASSEMBLE visits them.
  std::array<std::vector<int32_t>, 6> addr;
  std::array<std::vector<long>, 6> addrStart;
  // The same entries gathered by position, for the assembly in parallel
  // over the positions of VKG: position pos[g] (1-based) takes, in element
  // order, the entries start[g] .. start[g + 1] - 1, each the entry
  // code / 2 of the KE of element elem (doubled when code is odd: one
  // equation reached from two nodes of the element).
  struct Gather {
    bool ready = false;
    std::vector<long> pos, start;
    std::vector<int32_t> elem, code;
  };
  std::array<Gather, 6> gather;
  // The internal forces of every family gathered by equation, for their sum
  // in parallel over the equations: equation eq[g] (1-based) takes, in
  // element order, the terms start[g] .. start[g + 1] - 1, each the force
  // term of element elem; and which elements reach an imposed equation (the
  // others add nothing to the coupling block).
  struct ForceGather {
    bool ready = false;
    std::vector<int32_t> eq, elem, term;
    std::vector<long> start;
    std::vector<uint8_t> coupled;  // (elements) 1 when the element reaches an imposed equation
  };
  std::array<ForceGather, 6> forces;
  // The coupling terms of every family gathered by stored entry of the
  // coupling block, for their sum in parallel over the entries: entry idx[g]
  // (zero-based in the block's values) takes, in element order, the terms
  // start[g] .. start[g + 1] - 1, each entry code of the matrix of element
  // elem.
  struct CouplingGather {
    bool ready = false;
    std::vector<long> idx, start;
    std::vector<int32_t> elem, code;
  };
  std::array<CouplingGather, 6> coupling;
  // Sizes the work for the model of c; at the first call of the run also
  // gives the coupling block c.S.VKGI its pattern: the pairs of an imposed
  // row and a free column sharing an element or an inclined support, so that
  // the block costs what the supports hold, not NIMP x NDDLTOT.
  void size(RunContext& c);
};

// What an element pass ends with.
struct PassOutcome {
  bool failed = false;                      // an element error flag: the failure reaction follows
  FailureKind kind = FailureKind::FibreError;
  // The failing element ("shell element 3") when its forces are not finite or
  // its lines report a value that is not a number or infinite; the equation
  // of its first force that is not finite and that force (-1: the element's
  // lines report it).
  std::string notFinite;
  long notFiniteEquation = 0;
  double notFiniteValue = 0.0;
};

// Runs one family: forms its elements in parallel, then in element order
// writes their lines, raises the first stop, returns at the first error
// (failed), adds their forces into vforcesinternes and, when `assemble`,
// assembles their matrices into VKG and VKGI.
// `alongside`, when given, runs on the calling thread while the elements are
// formed (see AlongsidePass).
PassOutcome runFamily(RunContext& c, StructWork& sw, FamilyPass& fam, bool assemble,
                      AlongsidePass* alongside = nullptr);

// One element pass of a structural run at iteration ITER (0 for the pass that
// opens an attempt): clears vforcesinternes, applies the matrix rule, runs the
// families, then LKASSEMBLED true and LKFACTORED false. A family of elements
// whose routines are not part of this version ends the run with a message
// naming it.
// `alongside`, when given, runs beside the forming of the first family.
PassOutcome STRUCTPASS(RunContext& c, StructWork& sw, int ITER, AlongsidePass* alongside = nullptr);

}  // namespace torva
