#pragma once

#include <map>
#include <string>
#include <utility>

// The animation-rate factors of "map/action_rate.xml": per group (an
// armature name, "Public" for every unit, "Base" for the global rate) and
// action name, plus one dynamic (action, rate) pair per group that skills
// set for a while.
class CRVActionRateConfig {
public:
    static CRVActionRateConfig* share();
    static void purge();

    // True when the file has a top-level "action_rate" element.
    bool load(const std::string& path);
    // Parses text instead of a file; the same result.
    bool loadText(const std::string& text, const std::string& nameForLog);

    float getActionRate(const std::string& group, const std::string& action, bool applyGlobal) const;
    void setActionRateDynamic(const std::string& group, const std::string& action, float rate);
    void resetActionRateDynamic(const std::string& group, const std::string& action);
    float getGlobalRate() const { return m_fGlobalRate; }

private:
    CRVActionRateConfig() = default;
    template <class Document> bool read(Document& xml);

    std::map<std::string, std::map<std::string, float>> m_static;
    std::map<std::string, std::pair<std::string, float>> m_dynamic;
    float m_fGlobalRate = 1.0f;
};
