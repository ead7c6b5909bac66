#pragma once

class CRVSpriteConfigItem;

// Which soldier entries of an enemy group the groups creator adds as
// captains: kind 0 none, kind 1 every one, kind 2 those whose unit item is
// a boss (NpcType 5).
class CRVCreaterOption {
public:
    explicit CRVCreaterOption(int kind) : m_nKind(kind) {}

    bool isAddToCaptain(CRVSpriteConfigItem* unitItem) const;
    int getKind() const { return m_nKind; }

private:
    int m_nKind = 0;
};
