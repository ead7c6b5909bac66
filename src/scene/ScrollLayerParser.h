#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

// "ScrollLayer" and "WheelDisk": made with (vertical, scroll enabled,
// automatic berthing, cropped drawing), then the berth scales, the margin,
// the common settings and the elasticity ("IsElastic", true when absent).
template <class T> class ScrollLayerParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;

    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override {
        T* layer = new T(settings.boolean("bVertical"), settings.boolean("bEnableScroll"),
                         settings.boolean("bAutoBerth"), settings.boolean("bIsCropDraw"));
        layer->autorelease();
        layer->init();
        const engine::Point berth = settings.point("BerthRegion");
        if (berth.x > 0 && berth.y > 0) layer->setBerthScale(berth.x, berth.y);
        const float margin = settings.number("MarginSpace");
        if (margin > 0) layer->setMarginSpace(margin);
        initNormalNodeSetting(layer, element, parent, loader, settings);
        layer->setIsElastic(settings.has("IsElastic") ? settings.boolean("IsElastic") : true);
        return layer;
    }
};
