/*
 * Copies a node's visual properties into members and writes them back on request. getFrom has to
 * come before setTo, and a further getFrom replaces the snapshot.
 */
#include "src/ui/NodeInfo.h"

#include "engine/sprite/Sprite.h"

NodeInfo* NodeInfo::create() {
    auto* info = new NodeInfo();
    info->autorelease();
    return info;
}

void NodeInfo::getFrom(engine::Node* node) {
    m_node.reset(node);
    // A null node clears the reference but leaves the recorded values, so a following setTo has no
    // target and changes nothing.
    if (!node) return;
    m_fRotation = node->getRotation();
    m_position = node->getPosition();
    m_fScaleX = node->getScaleX();
    m_fScaleY = node->getScaleY();
    m_fSkewX = node->getSkewX();
    m_fSkewY = node->getSkewY();
    m_contentSize = node->getContentSize();
    m_bVisible = node->isVisible();
    // For a node that is no sprite, colour and opacity keep their earlier values; setTo makes the
    // same type test and does not write them.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        m_color = sprite->getColor();
        m_opacity = sprite->getOpacity();
    }
}

void NodeInfo::setTo() {
    engine::Node* node = m_node.get();
    if (!node) return;
    node->setRotation(m_fRotation);
    node->setPosition(m_position);
    node->setScaleX(m_fScaleX);
    node->setScaleY(m_fScaleY);
    node->setSkewX(m_fSkewX);
    node->setSkewY(m_fSkewY);
    node->setContentSize(m_contentSize);
    node->setVisible(m_bVisible);
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->setColor(m_color);
        sprite->setOpacity(m_opacity);
    }
}
