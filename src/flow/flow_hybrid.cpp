// The scored hybrid: stretches that no path reached become code only when
// they look like code.
#include "flow/flow_state.h"

namespace vorndis::flow {

bool AcceptLikelyCode(Analysis& analysis) {
  (void)analysis;
  return false;
}

}  // namespace vorndis::flow
