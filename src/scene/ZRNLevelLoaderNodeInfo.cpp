/*
 * Keeps the parent's reference count balanced: construction and copying retain it, destruction and
 * overwriting release it, while the element pointer is copied without ownership.
 */
#include "src/scene/ZRNLevelLoaderNodeInfo.h"

#include "engine/scene/Node.h"

ZRNLevelLoaderNodeInfo::ZRNLevelLoaderNodeInfo(rapidxml::xml_node<>* element, engine::Node* parent)
    : m_pElement(element), m_pParent(parent) {
    if (m_pParent) m_pParent->retain();
}

ZRNLevelLoaderNodeInfo::ZRNLevelLoaderNodeInfo(const ZRNLevelLoaderNodeInfo& other)
    : ZRNLevelLoaderNodeInfo(other.m_pElement, other.m_pParent) {}

ZRNLevelLoaderNodeInfo& ZRNLevelLoaderNodeInfo::operator=(const ZRNLevelLoaderNodeInfo& other) {
    // Retaining before releasing keeps the node alive when both entries share one parent,
    // self-assignment included.
    if (other.m_pParent) other.m_pParent->retain();
    if (m_pParent) m_pParent->release();
    m_pElement = other.m_pElement;
    m_pParent = other.m_pParent;
    return *this;
}

ZRNLevelLoaderNodeInfo::~ZRNLevelLoaderNodeInfo() {
    if (m_pParent) m_pParent->release();
}
