/*
 * Builds one scene file in stages, with at most one stage per upDate; the waiting stages repeat
 * until the loader reports its textures or pictures ready. initWithData must come first, since
 * upDate does nothing in the initial step.
 */
#include "src/scene/qelDwqLoaderNode.h"

#include "src/scene/ZRNLevelLoader.h"

#include "engine/scene/Node.h"
#include "src/core/util/qelUtil.h"

qelDwqLoaderNode::~qelDwqLoaderNode() {
    destroy();
}

void qelDwqLoaderNode::initWithData(const std::string& fileName, engine::Node* parent,
                                    std::shared_ptr<const qelScriptRef> bindTable, bool async) {
    m_strFileName = fileName;
    // Retained before the old parent is released, so passing the same parent again cannot destroy
    // it in between.
    if (parent) parent->retain();
    if (m_pParent) m_pParent->release();
    m_pParent = parent;
    m_pBindTable = std::move(bindTable);
    m_bAsync = async;
    m_nStep = kRead;
}

void qelDwqLoaderNode::destroy() {
    if (m_pParent) m_pParent->release();
    m_pParent = nullptr;
    if (m_pLoader) m_pLoader->release();
    m_pLoader = nullptr;
}

bool qelDwqLoaderNode::upDate(lua_State* L) {
    if (m_pLoader) m_pLoader->setScriptState(L);
    // The order follows the assignments to m_nStep, not the enum values: kSheetsWait (5) leads to
    // kPictures (3), then to kBuild (6).
    switch (m_nStep) {
    case kRead:
        m_pLoader = new ZRNLevelLoader();
        m_pLoader->setScriptState(L);
        m_pLoader->setIsAsync(m_bAsync);
        m_pLoader->setLuaTableRefIndex(m_pBindTable);
        m_pLoader->qelLoadXmlFile(m_strFileName);
        m_nStep = kLevelInfo;
        break;
    case kLevelInfo:
        m_pLoader->initCurrentSettingLang(L);
        m_pLoader->initLevelInfo();
        m_nStep = kSheets;
        break;
    case kSheets:
        m_pLoader->qelInitTexture();
        m_nStep = kSheetsWait;
        break;
    case kSheetsWait:
        if (!m_pLoader->qelGetIsTextureLoadFinish()) break;
        m_pLoader->qelInitPng();
        m_nStep = kPictures;
        break;
    case kPictures:
        if (!m_pLoader->qelGetIsPngLoadFinish()) break;
        m_nStep = kBuild;
        m_pLoader->qelAddToNodeInit(m_pParent);
        break;
    case kBuild:
        buildSlice();
        break;
    default:
        break;
    }
    return m_nStep == kDone;
}

void qelDwqLoaderNode::buildSlice() {
    double spent = 0.0;
    while (!m_pLoader->qelGetIsAddToNodeFinish()) {
        qelUtil::useTimePush();
        m_pLoader->qelAddToNode();
        spent += qelUtil::useTimePop();
        // The time is checked after each call, so an unfinished file advances at least once per
        // slice. Calls of 25 ms stop after the third, at 75.
        if (spent > kBuildBudget) break;
    }
    if (!m_pLoader->qelGetIsAddToNodeFinish()) return;
    // Frees the loader and the parent's hold now; both pointers become null, so the destructor's
    // second call does nothing.
    destroy();
    m_nStep = kDone;
}
