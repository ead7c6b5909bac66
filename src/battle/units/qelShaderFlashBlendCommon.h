#pragma once

#include "engine/armature/ArmatureHooks.h"
#include "engine/base/Color.h"

class qelShaderFlashBlendProgram;

// The flash-blend state armature drawing talks to: the shared program
// (key "qelShaderFlashBlend"), and the sketch mode, in which every stage
// draws a silhouette in the sketch colour. One instance for the process.
class qelShaderFlashBlendCommon : public engine::ArmatureColorProgram {
public:
    static constexpr const char* kProgramKey = "qelShaderFlashBlend";

    // Created on first use; also makes it the armatures' colour program.
    static qelShaderFlashBlendCommon* sharedShaderFlashBlendCommon();

    // The program, built again when the shader cache no longer holds it
    // (after the cache was purged); null without a GL context.
    engine::GLProgram* getProgram() override;
    qelShaderFlashBlendProgram* getFlashBlendProgram();
    bool getSketch() const { return m_bSketch; }
    void setSketch(bool sketch) override { m_bSketch = sketch; }
    const engine::Color4F& getSketchColor() const { return m_sketchColor; }
    void setSketchColor(const engine::Color4F& color) { m_sketchColor = color; }
    void blendSet(const engine::Color4F& multiplier, const engine::Color4F& offset, bool reset) override;
    void blendReset() override;
    // Rebuilds the program after the GL context was lost.
    void reloadSharder();

private:
    qelShaderFlashBlendCommon() = default;
    ~qelShaderFlashBlendCommon() override;

    bool m_bSketch = false;
    qelShaderFlashBlendProgram* m_pProgram = nullptr; // retained
    engine::Color4F m_sketchColor{1, 1, 1, 0};
};

// The shader cache's custom reload function: reloads the shared program.
void qelCustomREloadShader();
