#include "analysis/shellpass.h"

#include "frame/globpar.h"
#include "frame/io.h"
#include "shell/kshell.h"

namespace torva {

void formShell(const RunContext& c, const StructWork& sw, int e, bool assemble, ElementSlot& s) {
  const GlobPar& g = GLOBPAR;
  KshellArgs a;
  a.IEL = e;
  a.NODSHELL = Mat2<const int32_t>(c.R.NODSHELL.data(), g.NNODESHELL, g.NSHELL);
  a.COORD = Mat2<const double>(c.R.COORD.data(), g.NDIM, g.NNODE);
  a.depl = Vec1<const double>(c.W.depl.data(), c.W.depl.size());
  a.DEPLSHELL = Vec1<const double>(sw.DEPLSHELL.data(), static_cast<long>(sw.DEPLSHELL.size()));
  a.NEQDOF = Mat2<const int32_t>(c.W.NEQDOF.data(), g.NDOFMAX, g.NNODE);
  a.GEOSHELL = Mat2<const double>(c.R.GEOSHELL.data(), g.NGEOSHELL, 1 + 3 * g.NREBARMAX);
  a.MATSHELL = Mat2<const int32_t>(c.R.MATSHELL.data(), g.NGEOSHELL, g.NREBARMAX + 2);
  a.TYPESHELL = Vec1<const int32_t>(c.R.TYPESHELL.data(), static_cast<long>(c.R.TYPESHELL.size()));
  a.PROP = Mat2<const double>(c.W.PROP.data(), g.NPROPMAT, g.NMAT);
  a.NGTHICK = g.NGTHICK;
  a.NTRIANG = c.NTRIANG;
  a.ITER = sw.ITER;
  a.openStep = sw.openStep;
  a.MAT = &c.P.MAT;
  a.REC1D = c.P.rec1d();
  a.REC2D = c.P.rec2d();
  a.IPT1 = c.P.OFF.shell1(e) - 1;
  a.IPT2 = c.P.OFF.shell2(e) - 1;
  if (c.R.LRESISHELL && !c.R.RESISHELL.empty())
    a.RESISHELL = Mat2<const double>(c.R.RESISHELL.data(), 9, static_cast<long>(c.R.RESISHELL.size() / 9));
  a.LRESISHELL = c.R.LRESISHELL;
  a.resiPending = sw.resiPending;
  a.PRNEASHELL = g.PRNEASHELL;
  a.PRNEISHELL = g.PRNEISHELL;
  a.SH = &c.SH;

  // A pass that assembles takes the element matrix straight in the slot
  // (KSHELL writes every entry, or none when it stops or fails, and the
  // slot is zero then); otherwise it is formed in scratch and left there.
  std::array<double, 576> scratch;
  const bool inSlot = assemble && s.KE.size() == scratch.size();
  const std::span<double, 576> KE(inSlot ? s.KE.data() : scratch.data(), 576);
  std::array<double, 24> F{};
  bool Lerror = false;
  KSHELL(a, KE, F, Lerror, s.log);
  if (s.log.stop) return;
  if (Lerror) {
    const std::string line = freeLine("Lerror is returned by KSHELL to CALCUL");
    s.log.listing(line);
    s.log.console(line);
    // A dynamic run without step control goes on without this shell.
    s.error = !(g.DYNAMIC && !g.COMEBACK);
    return;
  }
  // The structure's internal forces take the element's forces away.
  for (int k = 0; k < 24; ++k) s.FE[static_cast<std::size_t>(k)] = -F[static_cast<std::size_t>(k)];
  if (assemble && !inSlot) std::copy(KE.begin(), KE.end(), s.KE.begin());
}

}  // namespace torva
