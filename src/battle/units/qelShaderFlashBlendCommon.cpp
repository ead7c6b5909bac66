/*
 * Gives armature drawing one shared flash-blend program and turns its blend requests into shader
 * stages, or into flat silhouettes while sketch mode is on. The blend calls only read the program
 * pointer, so they do nothing until getProgram or getFlashBlendProgram has fetched it. A reload
 * comes in through the free function at the end, which goes back through the shared instance to
 * the program.
 */
#include "src/battle/units/qelShaderFlashBlendCommon.h"

#include "engine/render/ShaderCache.h"
#include "src/battle/units/qelShaderFlashBlendProgram.h"

qelShaderFlashBlendCommon* qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon() {
    static qelShaderFlashBlendCommon* common = [] {
        auto* c = new qelShaderFlashBlendCommon();
        engine::ArmatureHooks::setColorProgram(c);
        return c;
    }();
    return common;
}

qelShaderFlashBlendCommon::~qelShaderFlashBlendCommon() {
    if (m_pProgram) m_pProgram->release();
}

qelShaderFlashBlendProgram* qelShaderFlashBlendCommon::getFlashBlendProgram() {
    engine::ShaderCache* cache = engine::ShaderCache::sharedShaderCache();
    // The retained pointer outlives a cache purge, so it is compared with the cache's entry rather
    // than just tested for null.
    if (!m_pProgram || cache->programForKey(kProgramKey) != m_pProgram) {
        qelShaderFlashBlendProgram* program = qelShaderFlashBlendProgram::create(kProgramKey);
        engine::replaceRetained(m_pProgram, program);
        cache->setCustomReloadFunction(&qelCustomREloadShader);
    }
    return m_pProgram;
}

engine::GLProgram* qelShaderFlashBlendCommon::getProgram() {
    return getFlashBlendProgram();
}

void qelShaderFlashBlendCommon::blendSet(const engine::Color4F& multiplier, const engine::Color4F& offset,
                                         bool reset) {
    qelShaderFlashBlendProgram* program = m_pProgram;
    if (!program) return;
    if (!m_bSketch) return program->blendSet(multiplier, offset, reset);
    // A silhouette in the sketch colour. The default sketch colour has no
    // alpha of its own: its silhouette keeps the texture's alpha, as a
    // reset in sketch mode does, instead of discarding every pixel.
    const float alpha = m_sketchColor.a > 0 ? m_sketchColor.a : 1.0f;
    // With the default sketch colour (1, 1, 1, 0), a source alpha of 0.5 gives alpha 0.5 and rgb
    // 0.5.
    program->blendSet(engine::Color4F(0, 0, 0, alpha),
                      engine::Color4F(m_sketchColor.r, m_sketchColor.g, m_sketchColor.b, 0), true);
}

void qelShaderFlashBlendCommon::blendReset() {
    qelShaderFlashBlendProgram* program = m_pProgram;
    if (!program) return;
    // Here the sketch alpha is added to the source alpha, whereas blendSet multiplies by it.
    if (m_bSketch)
        program->blendSet(engine::Color4F(0, 0, 0, 1), m_sketchColor, true);
    else
        program->blendReset();
}

void qelShaderFlashBlendCommon::reloadSharder() {
    if (m_pProgram) m_pProgram->reloadShader();
}

void qelCustomREloadShader() {
    qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon()->reloadSharder();
}
