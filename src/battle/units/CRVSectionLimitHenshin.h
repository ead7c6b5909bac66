#pragma once

#include "src/battle/units/CRVHenshin.h"

// A transformation limited by attack sections; its stepping is empty and it
// never reaches its limit.
class CRVSectionLimitHenshin : public CRVHenshin {
public:
    // --- virtual, in slot order ---
    // The base init; no section limit.
    void init() override;
    // No section counted.
    virtual void reset() { m_nSections = 0; }
    virtual void stepHenshin(int) {}
    virtual bool isLimit() const { return false; }

    int getSectionLimit() const { return m_nSectionLimit; }
    int getSections() const { return m_nSections; }

private:
    int m_nSectionLimit = 0;
    int m_nSections = 0;
};
