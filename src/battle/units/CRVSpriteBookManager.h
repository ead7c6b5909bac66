#pragma once

#include <string>
#include <vector>

// The units booked in the unit pool before a battle, so that the first
// spawn of each does not pay for building its armature and modules: one
// object of every name of the sprite list (the default soldiers), then of
// the weapon and plug lists.
class CRVSpriteBookManager {
public:
    static CRVSpriteBookManager* share();
    static void purge();

    void book();

    std::vector<std::string>& sprites() { return m_sprites; }
    std::vector<std::string>& weapons() { return m_weapons; }
    std::vector<std::string>& plugs() { return m_plugs; }

private:
    CRVSpriteBookManager();

    std::vector<std::string> m_sprites;
    std::vector<std::string> m_weapons;
    std::vector<std::string> m_plugs;
};
