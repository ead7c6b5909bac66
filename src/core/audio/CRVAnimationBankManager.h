#pragma once

#include <map>
#include <string>
#include <vector>

// The banks one armature animation needs, in file order.
struct StructAnimationBank {
    std::string name;
    std::vector<std::string> banks;
};

// The animation bank table read from "banks/bank_config.xml".
class CRVAnimationBankManager {
public:
    static CRVAnimationBankManager* share();
    static void purge();

    // Merges the file into the table; false when it is missing or malformed.
    bool loadAnimationBank(const std::string& file);
    // The entry of the animation; an empty one is made for an unknown name.
    StructAnimationBank* getAnimationBank(const std::string& name);

    bool addAnimationBank(const std::string& name, const StructAnimationBank& entry);
    bool addAnimationBankWithCover(const std::string& name, const StructAnimationBank& entry);
    bool removeAnimationBank(const std::string& name);
    void getAnimationList(std::vector<std::string>& names) const;
    bool saveAnimationBank(const std::string& file) const;

private:
    std::map<std::string, StructAnimationBank> m_banks;
};
