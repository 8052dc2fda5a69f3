/*
 * Holds the process's single WorkTeam, built at the first call and destroyed at exit.
 */
#include "frame/team.h"

namespace torva {

WorkTeam& workTeam() {
  static WorkTeam team;
  return team;
}

}  // namespace torva
