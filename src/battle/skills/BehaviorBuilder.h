#pragma once

#include "src/battle/skills/FunctionCallEx.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The phase a configuration-built behaviour runs in.
enum PluginPhase : int {
    kPhaseEnter = 1,
    kPhaseExit = 2,
    kPhaseUnitTime = 3,
    kPhasePrecondition = 4,
};

// Makes, for one registry key, the leaf that calls one effect with the
// value the key has in a plugin's configuration item.
class BehaviorBuilder {
public:
    BehaviorBuilder(std::string key, int phase) : m_sKey(std::move(key)), m_nPhase(phase) {}
    virtual ~BehaviorBuilder() = default;
    BehaviorBuilder(const BehaviorBuilder&) = delete;
    BehaviorBuilder& operator=(const BehaviorBuilder&) = delete;

    // A new leaf holding the key's value in the item at the level (the
    // type's default when the item has none); stores the phase.
    virtual std::unique_ptr<BehaviorTree::BehaviorTreeNode> create(CRVSpriteConfigItem* item, int level,
                                                                   int& phase) const = 0;

    const std::string& key() const { return m_sKey; }
    int phase() const { return m_nPhase; }

private:
    std::string m_sKey;
    int m_nPhase;
};

// The configuration getter and default of each value type a key may have.
template <class A> struct PluginConfigValue;

#define VEK2_PLUGIN_CONFIG_VALUE(Type, Method, Default)                                                      \
    template <> struct PluginConfigValue<Type> {                                                             \
        using Getter = Type (CRVSpriteConfigItem::*)(const std::string&, int, Type);                         \
        static constexpr Getter getter() { return &CRVSpriteConfigItem::Method; }                            \
        static Type byDefault() { return Default; }                                                          \
    }

VEK2_PLUGIN_CONFIG_VALUE(int, getInt, 0);
VEK2_PLUGIN_CONFIG_VALUE(float, getFloat, 0.0f);
VEK2_PLUGIN_CONFIG_VALUE(bool, getBool, false);
VEK2_PLUGIN_CONFIG_VALUE(std::uint32_t, getPowerOf2, 0u);
VEK2_PLUGIN_CONFIG_VALUE(std::string, getString, std::string());
VEK2_PLUGIN_CONFIG_VALUE(engine::Point, getPoint, engine::Point());
VEK2_PLUGIN_CONFIG_VALUE(engine::Color3B, getColor3B, engine::Color3B());
using PluginStringList = std::vector<std::string>;
VEK2_PLUGIN_CONFIG_VALUE(PluginStringList, getListString, PluginStringList());

#undef VEK2_PLUGIN_CONFIG_VALUE

// The builder of a key whose effect is a member of T taking one A.
template <class T, class R, class A> class BehaviorBuilderTemplate : public BehaviorBuilder {
public:
    using Leaf = BehaviorTree::FunctionCallEx<T, R, A>;
    using Member = typename Leaf::Member;
    using Getter = typename PluginConfigValue<A>::Getter;

    BehaviorBuilderTemplate(std::string key, Member member, int phase,
                            Getter getter = PluginConfigValue<A>::getter())
        : BehaviorBuilder(std::move(key), phase), m_member(member), m_getter(getter) {}

    std::unique_ptr<BehaviorTree::BehaviorTreeNode> create(CRVSpriteConfigItem* item, int level,
                                                           int& phase) const override {
        phase = this->phase();
        A value = PluginConfigValue<A>::byDefault();
        if (item && m_getter) value = (item->*m_getter)(key(), level, std::move(value));
        return std::make_unique<Leaf>(m_member, std::move(value));
    }

    Member member() const { return m_member; }

private:
    Member m_member;
    Getter m_getter;
};
