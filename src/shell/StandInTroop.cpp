#include "src/shell/StandInTroop.h"

#include "src/battle/field/CRVCamera.h"

#include "engine/sprite/Sprite.h"

namespace {

constexpr float kBearerScale = 4.0f;
constexpr float kBearerSpacing = 40.0f;

} // namespace

StandInTroop* StandInTroop::create() {
    auto* troop = new StandInTroop();
    troop->init();
    troop->addBearers();
    troop->autorelease();
    return troop;
}

void StandInTroop::addBearers() {
    for (int i = 0; i < kBearers; ++i) {
        engine::Sprite* bearer = engine::Sprite::create("Flagman.png");
        if (!bearer) return;
        bearer->setScale(kBearerScale);
        bearer->setAnchorPoint(engine::Point(0.5f, 0));
        bearer->setPosition(-i * kBearerSpacing, (i % 2) * 12.0f);
        addChild(bearer, kBearers - i);
    }
}

void StandInTroop::onEnter() {
    CRVGangUp::onEnter();
    scheduleUpdate();
    setCameraFollow(true);
}

// The camera may be riding the troop: it goes back to the map first.
void StandInTroop::onExit() {
    CRVCamera::releaseNode(this);
    unscheduleUpdate();
    CRVGangUp::onExit();
}

void StandInTroop::update(float dt) {
    if (!m_bWaiting) setPositionX(getPositionX() + kSpeed * dt);
}

void StandInTroop::setCameraFollow(bool follow) {
    CRVCamera* camera = follow ? CRVCamera::share() : CRVCamera::existing();
    if (!camera) return;
    if (follow)
        camera->StartFollow(this, false);
    else if (camera->getTrackTarget() == this)
        camera->StopFollow();
}
