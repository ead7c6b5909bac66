/*
 * Plays two actions back to back under one progress, split in proportion to their durations.
 * Neither part is started with the sequence: update starts each when the progress reaches it, so
 * the second takes its start values from the state the first left. m_last and m_bLastEnded
 * remember which part is running and whether it has had its final update.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Assert.h"

namespace engine {

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    ENGINE_ASSERT(one && two, "Sequence needs two actions");
    if (!one || !two) return false;
    float total = one->getDuration() + two->getDuration();
    IntervalAction::initWithDuration(total);
    setParts(one, two);
    // Durations 1 and 3 give 0.25, so t = 0.5 is a third of the way into the second part.
    m_split = total > 0 ? one->getDuration() / total : 0;
    return true;
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_last = -1;
    m_bLastEnded = false;
}

void Sequence::stop() {
    if (m_last != -1 && m_pActions[m_last]) m_pActions[m_last]->stop();
    IntervalAction::stop();
}

// A part that a long step skipped over (started is false) is started here first, so it reads its
// start values before its final update.
void Sequence::finishPart(int index, bool started) {
    FiniteTimeAction* part = m_pActions[index];
    if (!started) part->startWithTarget(m_pTarget);
    if (!(started && m_bLastEnded)) part->update(1);
    part->stop();
}

void Sequence::update(float t) {
    if (!m_pActions[0] || !m_pActions[1]) return;
    int found;
    float local;
    if (t < m_split) {
        found = 0;
        local = m_split > 0 ? t / m_split : 1;
    } else {
        found = 1;
        local = m_split < 1 ? (t - m_split) / (1 - m_split) : 1;
    }

    if (found == 1 && m_last != 1) {
        // The first part runs to its end, even when it never ran.
        finishPart(0, m_last == 0);
    } else if (found == 0 && m_last == 1) {
        // Time went back (an ease overshooting): undo the second part.
        m_pActions[1]->update(0);
        m_pActions[1]->stop();
    }

    // Further updates at the end would run an instant part again.
    if (found == m_last && m_bLastEnded && local >= 1) return;
    if (found != m_last) {
        m_pActions[found]->startWithTarget(m_pTarget);
        m_bLastEnded = false;
    }
    m_pActions[found]->update(local);
    m_last = found;
    if (local >= 1) m_bLastEnded = true;
}

// With a' as the reverse of a, ((a, b), c) becomes (c', (b', a')).
FiniteTimeAction* Sequence::reverse() {
    if (!m_pActions[0] || !m_pActions[1]) return nullptr;
    FiniteTimeAction* two = m_pActions[1]->reverse();
    FiniteTimeAction* one = m_pActions[0]->reverse();
    if (!one || !two) return nullptr;
    return createWithTwoActions(two, one);
}

} // namespace engine
