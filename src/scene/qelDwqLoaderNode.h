#pragma once

#include "engine/base/Object.h"

#include <memory>
#include <string>

struct lua_State;
class ZRNLevelLoader;
class qelScriptRef;

namespace engine {
class Node;
}

// One scene file of a load request: a step machine that drives one loader
// from reading the file to its last built element.
class qelDwqLoaderNode : public engine::Object {
public:
    enum Step {
        kCreated = 0,
        kRead = 1,
        kLevelInfo = 2,
        kPictures = 3,
        kSheets = 4,
        kSheetsWait = 5,
        kBuild = 6,
        kDone = 7
    };

    // Milliseconds of element building per step.
    static constexpr float kBuildBudget = 60.0f;

    ~qelDwqLoaderNode() override;

    void initWithData(const std::string& fileName, engine::Node* parent,
                      std::shared_ptr<const qelScriptRef> bindTable, bool async);
    // One step in the state L (null: no script calls); true once the file
    // is done.
    bool upDate(lua_State* L);
    virtual int getStep() const { return m_nStep; }
    virtual void setStep(int step) { m_nStep = step; }
    // Releases the parent and deletes the loader.
    void destroy();
    const std::string& getFileName() const { return m_strFileName; }

private:
    void buildSlice();

    int m_nStep = kCreated;
    std::string m_strFileName;
    engine::Node* m_pParent = nullptr; // retained
    std::shared_ptr<const qelScriptRef> m_pBindTable;
    bool m_bAsync = false;
    ZRNLevelLoader* m_pLoader = nullptr; // owned
};
