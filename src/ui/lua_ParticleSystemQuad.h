#pragma once

#include "engine/particles/ParticleSystem.h"
#include "src/binding/Lunar.h"

#include <cstdint>
#include <string>

// Script class ParticleSystemQuad: a particle system loaded from a
// property-list file, which remembers the file so that a copy loads it too.
class lua_ParticleSystemQuad : public engine::ParticleSystem {
public:
    static const char className[];
    static Lunar<lua_ParticleSystemQuad>::RegType methods[];

    lua_ParticleSystemQuad() = default;
    // (file): loads it; without a file the system stays empty and unloaded.
    // Autoreleased.
    explicit lua_ParticleSystemQuad(lua_State* L);

    // An autoreleased system of the file; null when the file does not load.
    static lua_ParticleSystemQuad* particleWithFile(const std::string& file);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    virtual int getClassType() { return 2; }
    void setPositionType(engine::ParticlePositionType type) override;
    virtual int getObject(lua_State* L);
    bool initWithFile(const std::string& plist) override;

    const std::string& getFile() const { return m_strFile; }

    // Host-operation flags: every bit but bit 1 at construction.
    void resetResponseHostOperation() { m_uHostOperation = ~2u; }
    void SetResponseHostOperation(uint32_t bits) { m_uHostOperation |= bits; }
    void UnsetResponseHostOperation(uint32_t bits) { m_uHostOperation &= ~bits; }
    bool ResponseHostOperation(uint32_t bits) const { return (m_uHostOperation & bits) != 0; }

    using engine::ParticleSystem::resetSystem;
    using engine::ParticleSystem::setPositionType;
    using engine::ParticleSystem::stopSystem;
    int stopSystem(lua_State* L);
    int resetSystem(lua_State* L);
    // (integer): the particle position type.
    int setPositionType(lua_State* L);

private:
    std::string m_strFile;
    uint32_t m_uHostOperation = ~2u;
};
