/*
 * Turns a polled number into bar redraws: an update compares the getter's reading with the last
 * one and calls refresh() on a difference. The stored value starts at -1, so a first reading of 0
 * already counts as a change.
 */
#include "src/battle/field/CRVLifeBarAuto.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1.1920929e-07f;

bool nearlyEqual(float a, float b) {
    // The tolerance is absolute. From 2 upwards neighbouring floats lie further apart than this,
    // so there the test amounts to plain equality.
    return std::fabs(a - b) <= kEpsilon;
}

} // namespace

CRVLifeBarAuto* CRVLifeBarAuto::createBlood(float scale, emStyleType style, emColorType colour) {
    auto* bar = new CRVLifeBarAuto();
    bar->onInit(scale, style, colour);
    bar->setActive(true);
    bar->ignoreAnchorPointForPosition(false);
    cascadeOpacityDown(bar, 0);
    bar->autorelease();
    return bar;
}

void CRVLifeBarAuto::setHost(CRVBloodHost* host, float maximum, Getter getter) {
    setHostObj(host);
    m_fMaximum = maximum;
    m_getter = std::move(getter);
}

void CRVLifeBarAuto::update(float dt) {
    CRVLifeBar::update(dt);
    if (!m_bActive || !m_pHost || !m_getter) return;
    const float value = m_getter();
    if (nearlyEqual(value, m_fLastValue)) {
        if (nearlyEqual(m_fLastValue, m_fMaximum)) callCBFunc(m_pFullCallBack);
        return;
    }
    m_fLastValue = value;
    refresh();
}

float CRVLifeBarAuto::getCurrentPercent() {
    return m_getter && m_fMaximum > 0 ? m_fLastValue / m_fMaximum : 0;
}
