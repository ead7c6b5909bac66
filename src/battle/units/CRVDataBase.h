#pragma once

#include <memory>
#include <string>

class CRVSpriteConfigItem;
class CRVDataSprite;

// The data record every battle object carries beside its node: what its
// configuration item (set 0) says, its level, side and use flags. Units and
// plugins derive from their node class first and from a record second.
class CRVDataBase {
public:
    CRVDataBase();
    // A copy takes every field but the initial record, which stays the
    // source's own.
    CRVDataBase(const CRVDataBase& other);
    CRVDataBase& operator=(const CRVDataBase& other);

    // --- virtual, in slot order ---
    virtual bool getActive() const { return m_bActive; }
    virtual void setActive(bool active) {
        m_bActive = active;
        onQueryStateChanged();
    }
    virtual bool getValid() const { return m_bValid; }
    virtual void setValid(bool valid) { m_bValid = valid; }
    virtual int getOffensive() const { return m_nOffensive; }
    virtual void setOffensive(int side) {
        m_nOffensive = side;
        onQueryStateChanged();
    }
    virtual ~CRVDataBase();
    // extendConfig, then the base keys; stores the item.
    virtual void onInitSpriteConfig(CRVSpriteConfigItem* item);
    virtual void extendConfig(CRVSpriteConfigItem*) {}

    // The integer key of a set 2 item that a string key of the item names
    // ("sZIndex" -> item "ZIndex"); 0 when either is missing.
    static int globalValue(CRVSpriteConfigItem* item, const char* nameKey, const char* globalItem);

    const std::string& getCustomArm() const { return m_sCustomArm; }
    int getType() const { return m_nType; }
    void setType(int type) {
        m_nType = type;
        onQueryStateChanged();
    }
    int getZIndex() const { return m_nZIndex; }
    int getAnimationDirection() const { return m_nAnimationDirection; }
    int getLevel() const { return m_nLevel; }
    void setLevel(int level) { m_nLevel = level; }
    CRVSpriteConfigItem* getConfigItem() const { return m_pConfigItem; }
    void setConfigItem(CRVSpriteConfigItem* item) { m_pConfigItem = item; }
    CRVDataSprite* getInitialRecord() const { return m_pInitial.get(); }

protected:
    void copyFields(const CRVDataBase& other);
    // Something spatial queries filter on changed (side, type, layer, the
    // born, detectable, active and HP state, location, fight mode, unit
    // id): a unit on the map brings the records beside its proxies up to
    // date. Subclasses that answer those getters from other state call it
    // when that state changes.
    virtual void onQueryStateChanged() {}

    std::string m_sCustomArm;
    int m_nZIndex = 0;
    int m_nAnimationDirection = -1;
    int m_nLevel = 1;
    bool m_bValid = false;
    CRVSpriteConfigItem* m_pConfigItem = nullptr; // the store's, not owned
    std::unique_ptr<CRVDataSprite> m_pInitial;

private:
    // What queries filter on: written through the setters only.
    int m_nType = -1;
    bool m_bActive = false;
    int m_nOffensive = 0;
};
