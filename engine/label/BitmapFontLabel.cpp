/*
 * Lays out text as one child sprite per visible glyph, but draws the glyphs itself in batches
 * instead of visiting those sprites. Changes to text, width, alignment or scale go through
 * updateLabel, which gathers glyph metrics, runs layoutText and then reuses, creates or hides
 * letter sprites by code point index. At visit time drawRun collects the quads of this label and
 * of matching siblings right after it, and marks those siblings through LabelRuns so that their
 * own visit skips drawing. The quads pass from drawRun to draw in one static buffer shared by all
 * labels.
 */
#include "engine/label/BitmapFontLabel.h"

#include "engine/base/Log.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/LabelRuns.h"
#include "engine/label/Utf8.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/NodeDraw.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/QuadDraw.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

namespace engine {

namespace {
// Letter sprites carry this tag, so that other children are told apart.
constexpr int kLetterTag = -0x4C4554;

// Shared by all labels to spare an allocation per draw, as clearing a vector keeps its memory.
// Nothing else may fill it between drawRun collecting the quads and draw using them.
std::vector<V3F_C4B_T2F_Quad>& runQuads() {
    static std::vector<V3F_C4B_T2F_Quad> quads;
    return quads;
}
} // namespace

BitmapFontLabel* BitmapFontLabel::create() {
    return createAutoreleased<BitmapFontLabel>();
}

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile, float width,
                                         TextHAlignment alignment, const Point& imageOffset) {
    auto* label = new BitmapFontLabel();
    if (!label->initWithString(text, fntFile, width, alignment, imageOffset)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

BitmapFontLabel::BitmapFontLabel() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

BitmapFontLabel::~BitmapFontLabel() {
    if (m_pConfiguration) m_pConfiguration->release();
    if (m_pTexture) m_pTexture->release();
}

bool BitmapFontLabel::init() {
    if (!ColorNode::init()) return false;
    FontAtlasCache::hookDirector();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor));
    return true;
}

bool BitmapFontLabel::initWithString(const std::string& text, const std::string& fntFile, float width,
                                     TextHAlignment alignment, const Point& imageOffset) {
    if (!init()) return false;
    BitmapFontConfiguration* config = fntFile.empty() ? nullptr : BitmapFontCache::configurationFor(fntFile);
    Texture2D* texture =
        config ? TextureCache::sharedTextureCache()->addImage(config->getAtlasName()) : nullptr;
    // Font and page are both looked up before the font members change, so a failure leaves the
    // previous ones in place.
    if (!config || !texture) {
        log("BitmapFontLabel: cannot use the font %s", fntFile.c_str());
        return false;
    }
    replaceRetained(m_pConfiguration, config);
    replaceRetained(m_pTexture, texture);
    m_blendFunc = texture->hasPremultipliedAlpha() ? kBlendAlphaPremultiplied : kBlendAlphaNonPremultiplied;
    m_bOpacityModifyRGB = texture->hasPremultipliedAlpha();
    m_sFntFile = fntFile;
    m_fWidth = width;
    m_eAlignment = alignment;
    m_obImageOffset = imageOffset;
    // Letters left from an earlier font are reused and must show the new page.
    for (Sprite* s : m_letters)
        if (s) s->setTexture(texture);
    // Emptying both strings gets past the early return in setString, so the same text is laid out
    // again with the new font.
    m_sString.clear();
    m_text.clear();
    setString(text);
    return true;
}

void BitmapFontLabel::setString(const std::string& text) {
    // The second condition lets an empty text through even when unchanged, so the first layout of
    // an empty label still runs.
    if (text == m_sString && !m_text.empty()) return;
    m_sString = text;
    m_text = utf8ToUtf32(text);
    updateLabel();
}

void BitmapFontLabel::setWidth(float width) {
    m_fWidth = width;
    updateLabel();
}

void BitmapFontLabel::setAlignment(TextHAlignment alignment) {
    m_eAlignment = alignment;
    updateLabel();
}

void BitmapFontLabel::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_bLineBreakWithoutSpace = breakWithoutSpace;
    updateLabel();
}

void BitmapFontLabel::setScale(float scale) {
    ColorNode::setScale(scale);
    updateLabel();
}

void BitmapFontLabel::setScaleX(float scaleX) {
    ColorNode::setScaleX(scaleX);
    updateLabel();
}

void BitmapFontLabel::setScaleY(float scaleY) {
    ColorNode::setScaleY(scaleY);
    updateLabel();
}

void BitmapFontLabel::setOpacityModifyRGB(bool modify) {
    ColorNode::setOpacityModifyRGB(modify);
    // Letters made later copy the flag in letterSprite.
    for (Sprite* s : m_letters)
        if (s) s->setOpacityModifyRGB(modify);
}

Sprite* BitmapFontLabel::getLetter(size_t index) const {
    // m_letters never shrinks, so after a shorter text it still holds hidden sprites beyond the
    // end; the visibility test below also hides letters the layout did not place.
    if (index >= m_text.size() || index >= m_letters.size()) return nullptr;
    Sprite* s = m_letters[index];
    return s && s->isVisible() ? s : nullptr;
}

Sprite* BitmapFontLabel::letterSprite(size_t index) {
    // The resize must come before the reference below is taken, as it may move the elements.
    if (index >= m_letters.size()) m_letters.resize(index + 1, nullptr);
    Sprite*& s = m_letters[index];
    if (!s) {
        s = Sprite::createWithTexture(m_pTexture);
        if (!s) return nullptr;
        s->setOpacityModifyRGB(m_bOpacityModifyRGB);
        // m_letters holds bare pointers; being a child is what keeps the sprite alive. The tag and
        // the count let visit tell letters from other children.
        addChild(s, 0, kLetterTag);
        ++m_nLetterSprites;
        // A new letter has missed earlier colour changes, so it takes the current colour and
        // opacity here.
        s->updateDisplayedColor(getDisplayedColor());
        s->updateDisplayedOpacity(getDisplayedOpacity());
    }
    return s;
}

void BitmapFontLabel::updateLabel() {
    if (!m_pConfiguration) return;
    const size_t n = m_text.size();
    // Line feeds and characters without a glyph keep the default entry, so the indices of text,
    // metrics and kerning stay aligned.
    m_metrics.assign(n, LetterMetrics());
    m_kerning.assign(m_pConfiguration->hasKerning() ? n : 0, 0.f);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = m_text[i];
        if (c == '\n' || c == '\r') continue;
        const BitmapFontChar* def = m_pConfiguration->charFor(c);
        if (!def) {
            log("BitmapFontLabel: %s has no glyph %u; skipped", m_sFntFile.c_str(), static_cast<unsigned>(c));
            continue;
        }
        m_metrics[i] = {true,
                        float(def->width),
                        float(def->height),
                        float(def->xOffset),
                        float(def->yOffset),
                        float(def->xAdvance)};
        // Entry i is the gap between letters i - 1 and i: for "AV", entry 1 holds the A-V amount
        // and entry 0 stays 0.
        if (!m_kerning.empty() && i > 0)
            m_kerning[i] = float(m_pConfiguration->kerningAmount(m_text[i - 1], c));
    }
    TextLayoutSettings settings;
    // The width is in the parent's points but the layout works before scaling: a width of 200 at
    // scale 2 wraps at 100. A scale of 0 counts as 1 to avoid dividing by zero.
    const float scaleX = getScaleX() != 0 ? getScaleX() : 1;
    settings.maxWidth = m_fWidth > 0 ? m_fWidth / scaleX : 0;
    settings.hAlignment = m_eAlignment;
    settings.lineHeight = float(m_pConfiguration->getLineHeight());
    settings.breakWithoutSpace = m_bLineBreakWithoutSpace;
    layoutText(m_text, m_metrics, m_kerning, settings, m_layout);

    std::vector<bool> used(m_letters.size(), false);
    for (const PlacedLetter& p : m_layout.letters) {
        // def is used below without a check: the layout must place only letters whose metrics were
        // filled above.
        const BitmapFontChar* def = m_pConfiguration->charFor(m_text[p.index]);
        Sprite* s = letterSprite(p.index);
        if (!s) continue;
        // letterSprite may have grown m_letters, and the flags must keep the same length for the
        // hiding loop.
        if (used.size() < m_letters.size()) used.resize(m_letters.size(), false);
        used[p.index] = true;
        const Rect rect(float(def->x) + m_obImageOffset.x, float(def->y) + m_obImageOffset.y,
                        float(def->width), float(def->height));
        s->setTextureRect(rect, false, rect.size);
        // The sprite is positioned by its middle: a letter 8 wide placed at x 10 goes to x 14.
        s->setPosition(Point(p.x + rect.size.width / 2, p.y + rect.size.height / 2));
        s->setVisible(true);
    }
    // Sprites the new text does not need are hidden, not removed, so a longer text can use them
    // again.
    for (size_t i = 0; i < m_letters.size(); ++i)
        if (m_letters[i] && !used[i]) m_letters[i]->setVisible(false);
    setContentSize(m_layout.contentSize);
}

// One draw call has one texture, blend mode and program, so these must match. A label with other
// children is left out because its skipped visit would lose them. Labels on different sides of z
// order zero stay apart: -1 and 0 never join, 1 and 5 may.
bool BitmapFontLabel::canDrawWith(const BitmapFontLabel* other) const {
    return other->isVisible() && other->m_pTexture == m_pTexture && other->m_blendFunc == m_blendFunc &&
           other->getShaderProgram() == getShaderProgram() && other->getVertexZ() == 0 &&
           other->getChildren().size() == other->m_nLetterSprites &&
           (other->getZOrder() < 0) == (getZOrder() < 0);
}

void BitmapFontLabel::appendQuads(const AffineTransform& toParent,
                                  std::vector<V3F_C4B_T2F_Quad>& quads) const {
    for (Sprite* s : m_letters) {
        if (!s || !s->isVisible()) continue;
        // The letter's own transform is applied first, then the label's, which puts the quad in
        // the parent's space.
        quads.push_back(s->quadTransformedBy(s->nodeToParentTransform().concat(toParent)));
    }
}

void BitmapFontLabel::visit() {
    // A label whose letters were already drawn by an earlier sibling stops here; canDrawWith
    // admitted it only without other children, so none is missed.
    if (!isVisible() || LabelRuns::takeTurn(m_runTicket)) {
        genVisitIndex();
        return;
    }
    drawRun();
    genVisitIndex();
    if (getChildren().size() == m_nLetterSprites) return;
    // Children of its own besides the letters are visited as usual.
    ModelViewScope scope;
    // Applied only after drawRun, whose quads already include this label's transform and would
    // otherwise get it twice.
    transform();
    for (Node* child : getChildren()) {
        if (child->getTag() == kLetterTag) continue;
        // Keeps the child alive through its own visit, even if it is removed from the label
        // meanwhile.
        child->retain();
        child->visit();
        child->release();
    }
}

// Draws this label's letters and those of the next siblings it can draw
// with, in the parent's space (the model-view is still the parent's).
void BitmapFontLabel::drawRun() {
    if (!m_pTexture) return;
    std::vector<V3F_C4B_T2F_Quad>& quads = runQuads();
    quads.clear();
    appendQuads(nodeToParentTransform(), quads);
    Node* parent = getParent();
    // The first label must meet the same conditions on depth and children that it asks of the
    // others.
    if (parent && getVertexZ() == 0 && getChildren().size() == m_nLetterSprites) {
        const auto& siblings = parent->getChildren();
        size_t k = 0;
        while (k < siblings.size() && siblings[k] != this)
            ++k;
        LabelRuns::begin();
        for (size_t j = k + 1; j < siblings.size(); ++j) {
            auto* other = dynamic_cast<BitmapFontLabel*>(siblings[j]);
            // The run ends at the first sibling that does not fit, which keeps the drawing order:
            // for labels A and B, a sprite and label C, A draws A and B, and C starts its own run.
            if (!other || !canDrawWith(other)) break;
            other->appendQuads(other->nodeToParentTransform(), quads);
            LabelRuns::add(other->m_runTicket);
        }
    }
    draw();
}

void BitmapFontLabel::draw() {
    std::vector<V3F_C4B_T2F_Quad>& quads = runQuads();
    // Empty when no letter is visible, and also when draw is called without drawRun before it.
    if (quads.empty()) return;
    GLProgram* program = NodeDraw::programFor(*this, kShaderPositionTextureColor);
    if (!program) return;
    NodeDraw::useProgram(program, m_blendFunc);
    drawTextureQuads(m_pTexture, quads.data(), quads.size());
    quads.clear();
}

} // namespace engine
