#pragma once

#include <cstdint>
#include <string>

// The battle field's currency counters, coins ("Lubi") and golds, whose
// changes are reported to the scripts: to the methods "onLubiModify" and
// "onGoldModify" of the global named by m_strLuaObject, or without a name
// to the global functions "on_lubi_change" and "on_gold_change".
class CRVBattleFieldBase {
public:
    virtual ~CRVBattleFieldBase() = default;

    virtual void changeLubi(uint32_t value);
    virtual void changeGold(uint32_t value);

    uint32_t GetGameCoines() const { return m_uGameCoines; }
    uint32_t GetGameGolds() const { return m_uGameGolds; }
    void IncGameCoines(uint32_t n);
    void IncGameGolds(uint32_t n);
    // Down to 0 at the lowest.
    void DecGameCoines(uint32_t n);
    void DecGameGolds(uint32_t n);
    void SetLubi(uint32_t n);
    void SetGameGolds(uint32_t n);

    const std::string& getLuaObjectName() const { return m_strLuaObject; }
    void setLuaObjectName(const std::string& name) { m_strLuaObject = name; }

protected:
    uint32_t m_uGameCoines = 0;
    uint32_t m_uGameGolds = 0;
    std::string m_strLuaObject;

private:
    void report(const char* method, const char* function, uint32_t value);
};
