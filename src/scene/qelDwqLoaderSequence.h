#pragma once

#include "engine/base/Object.h"
#include "src/ui/qelScriptRef.h"

#include <memory>
#include <string>
#include <vector>

struct lua_State;
class qelDwqLoaderNode;

namespace engine {
class Node;
}

// One script request to load scene files: a loader node per file, in the
// order the script gave, and the completion callback that runs once every
// file is built.
class qelDwqLoaderSequence : public engine::Object {
public:
    static qelDwqLoaderSequence* create();
    ~qelDwqLoaderSequence() override;

    // Takes over the script references (the callback object, its argument
    // and the bind table) whether or not there is a file to load.
    void initWithData(const std::vector<std::string>& fileNames, engine::Node* parent,
                      std::unique_ptr<qelScriptRef> callbackObject, const std::string& callbackName,
                      std::unique_ptr<qelScriptRef> callbackArgument,
                      std::shared_ptr<const qelScriptRef> bindTable, bool async);
    // Advances the files in the state L; calls the completion once the last
    // is built; true when no file is left.
    bool upDate(lua_State* L);
    bool isAsync() const { return m_bAsync; }
    std::size_t fileCount() const { return m_nodes.size(); }
    // The main state the request was made in, while it is open.
    lua_State* scriptState() const { return m_state.get(); }
    void setScriptState(lua_State* L) { m_state.set(L); }

private:
    void callCompletion(lua_State* L);

    std::vector<qelDwqLoaderNode*> m_nodes; // retained
    std::unique_ptr<qelScriptRef> m_pCallbackObject;
    std::unique_ptr<qelScriptRef> m_pCallbackArgument;
    std::shared_ptr<const qelScriptRef> m_pBindTable;
    std::string m_strCallbackName;
    bool m_bAsync = false;
    bool m_bHadFiles = false;
    qelScriptState m_state;
};
