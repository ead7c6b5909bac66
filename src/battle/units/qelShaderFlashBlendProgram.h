#pragma once

#include "engine/base/Color.h"
#include "engine/render/GLProgram.h"

#include <string>

// The program armature bones are drawn with: the texture colour times the
// vertex colour, multiplied and offset in up to two stages (uniform
// "u_blendProperty": 0 first multiplier, 1 first offset, 2 second
// multiplier, 3 second offset, 4 (pass-through flag, second-stage flag,
// 0, 0)). Uploads only what changed.
class qelShaderFlashBlendProgram : public engine::GLProgram {
public:
    static constexpr const char* kUniformBlendProperty = "u_blendProperty";

    // The program the shader cache holds under key, built and added there
    // when missing; null when it cannot be compiled.
    static qelShaderFlashBlendProgram* create(const std::string& key);
    // Rebuilds the program in place after the GL context was lost.
    void reloadShader();

    // Sets the next stage (the first one when reset); a third stage is
    // ignored. Nothing while the uniform is missing.
    void blendSet(const engine::Color4F& multiplier, const engine::Color4F& offset, bool reset);
    // The pass-through first stage.
    void blendReset();

    const float* getBlendProperty() const { return &m_blendProperty[0][0]; }
    int getPairCount() const { return m_nPairCount; }
    int getBlendUniformLocation() const { return m_nUniformLocation; }
    const std::string& getProgramKey() const { return m_programKey; }

private:
    bool build();

    float m_blendProperty[5][4] = {};
    float m_previous[5][4] = {};
    int m_nPairCount = 0;
    std::string m_programKey;
    int m_nUniformLocation = -1;
};
