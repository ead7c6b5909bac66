#pragma once

#include "engine/actions/CallFunc.h"

#include <string>

// An instant action that creates a player-side unit at a map cell when it
// runs, through the live battle field (nothing once the field is gone),
// and then hands the node running it and the new unit (or null) to the
// completion, when one was given.
class CreateSpriteCallback : public engine::CallFunc {
public:
    // Autoreleased; target and selector may be null (no completion).
    static CreateSpriteCallback* create(float column, float row, const std::string& name, int level,
                                        engine::Object* target, engine::SEL_CallFuncND selector);

    void execute() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override;

private:
    float m_fColumn = 0;
    float m_fRow = 0;
    std::string m_strName;
    int m_nLevel = -1;
    engine::SEL_CallFuncND m_pCompletion = nullptr;
};
