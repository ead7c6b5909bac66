/*
 * Measures a wait on the shared clock from the tick that arms the node.
 */
#include "src/core/behaviour/Delay.h"

namespace BehaviorTree {

float Delay::m_fTime = 0;

BEHAVIOR_STATUS Delay::execute(void*) {
    if (!m_bArmed) {
        m_fStart = m_fTime;
        m_bArmed = true;
    }
    // Armed at 10 with a duration of 2, a tick at exactly 12 still runs.
    if (m_fTime - m_fStart > m_fDuration) {
        m_bArmed = false;
        return BT_SUCCESS;
    }
    return BT_RUNNING;
}

} // namespace BehaviorTree
