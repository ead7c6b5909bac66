#pragma once

#include <rapidxml/rapidxml.hpp>

namespace engine {
class Node;
}

// One entry of the loader's build queue: an element to build and the node
// it is built under. The entry retains the parent, so that a parent stays
// alive while any of its elements wait.
class ZRNLevelLoaderNodeInfo {
public:
    ZRNLevelLoaderNodeInfo(rapidxml::xml_node<>* element, engine::Node* parent);
    ZRNLevelLoaderNodeInfo(const ZRNLevelLoaderNodeInfo& other);
    ZRNLevelLoaderNodeInfo& operator=(const ZRNLevelLoaderNodeInfo& other);
    ~ZRNLevelLoaderNodeInfo();

    rapidxml::xml_node<>* element() const { return m_pElement; }
    engine::Node* parent() const { return m_pParent; }

private:
    rapidxml::xml_node<>* m_pElement;
    engine::Node* m_pParent;
};
