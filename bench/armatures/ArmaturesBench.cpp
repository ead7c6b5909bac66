// 200 armatures of 20 sprite bones each, animated and drawn every frame
// through the engine (armature animation, bone update, batched drawing),
// against a plain loop that computes the same bone transforms from the
// same key frames and draws the same quads in one GL ES 2.0 call, in the
// same run and context. Each frame ends with glFinish so that the time
// includes the drawing.
#include "ArmatureFixture.h"
#include "bench/BenchGoals.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/SkeletonReader.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/render/EglContext.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 1136, kHeight = 640;
// 200 x 20 gives 4,000 quads and 16,000 vertices, which the plain loop's 16-bit indices can
// address. They reach at most 65,536 vertices, so armatures times bones must stay at or below
// 16,384.
constexpr int kArmatures = 200, kBones = 20;
// Many short rounds, the best of each side: the machine is shared.
constexpr int kFrames = 30, kRounds = 12;
constexpr int kMovementFrames = 31; // loops every 30

// A root and 19 bones in chains of three, each a 16x16 sprite, swinging
// over three key frames.
std::string description() {
    std::string d = "sprite a 16x16 #c04020\nsprite b 16x16 #2040c0\narmature walker 60\n";
    d += "bone b0 - display=sprite:a\n";
    for (int i = 1; i < kBones; ++i) {
        // Bones 1, 4, 7 and so on hang from b0 and the others from the bone just before, as in b0,
        // b1, b2, b3. A parent's line therefore comes before its children's, which the parent
        // lookup in main and the plain loop both need. The last bone, b19, is a chain of one.
        const std::string parent = (i - 1) % 3 == 0 ? "b0" : "b" + std::to_string(i - 1);
        d += "bone b" + std::to_string(i) + " " + parent + " x=" + std::to_string(6 + i % 5) +
             " y=" + std::to_string(8 + i % 3) + " z=" + std::to_string(i) +
             " display=sprite:" + (i % 2 ? "b" : "a") + "\n";
    }
    d += "movement Walk frames=" + std::to_string(kMovementFrames) + " loop=1\n";
    for (int i = 0; i < kBones; ++i) {
        const std::string b = "b" + std::to_string(i);
        // Bone b5 turns from -15 to 15 and back. The key at 30 repeats the pose of the key at 0,
        // so the wrap from the end of the loop to its start shows no jump.
        d += "key " + b + " start=0 dur=15 r=" + std::to_string(-10 - i) + "\n";
        d += "key " + b + " start=15 dur=15 r=" + std::to_string(10 + i) + " y=2 easing=3\n";
        d += "key " + b + " start=30 dur=1 r=" + std::to_string(-10 - i) + "\n";
    }
    return d;
}

// Ten rows of twenty: armature 0 stands at (40, 60) and armature 199 at (1066, 582), so the grid
// fits the 1136 x 640 surface. Both sides take their positions from here.
Point placeOf(int i) {
    return Point(float(40 + (i % 20) * 54), float(60 + (i / 20) * 58));
}

void beginFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Returns the mean seconds per frame. The armatures are updated directly, without the scheduler,
// and the plain loop counts each such update as one key frame step.
double engineFrames(Node* root) {
    const std::vector<Node*> armatures = root->getChildren();
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        for (Node* a : armatures)
            a->update(1 / 60.0f);
        root->visit();
        glFinish();
    }
    return (Clock::current()->now() - start) / kFrames;
}

// The plain loop's own copy of the pose rules: the key frame pair at the
// frame, eased (3: sine in-out), over the rest pose, down the parents.
struct PlainBone {
    const BoneData* data;
    // Index into the same vector, or -1 for a root. It must be smaller than the bone's own index,
    // because world transforms are computed in vector order.
    int parent;
    const MovementBoneData* track;
    SpriteFrame* frame;
};

// Easing 3 starts and ends slowly: t = 0.25 gives about 0.146, t = 0.5 stays 0.5. Other values are
// treated as linear.
float ease(int easing, float t) {
    if (easing == 3) return -0.5f * (std::cos(3.14159265358979f * t) - 1);
    return t;
}

// Advances the entries of frames in place, one per armature, so the next call goes on from there.
// Buffers and indices are set up before the clock starts and deleted after it stops; only the
// per-frame work is timed.
double plainFrames(const std::vector<PlainBone>& bones, Texture2D* texture, std::vector<float>& frames) {
    GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(kShaderPositionTextureColor);
    const size_t quadCount = size_t(kArmatures) * kBones;
    std::vector<V3F_C4B_T2F_Quad> quads(quadCount);
    std::vector<GLushort> indices(quadCount * 6);
    for (size_t i = 0; i < quadCount; ++i) {
        const GLushort v = static_cast<GLushort>(i * 4);
        // Two triangles that share the edge between vertices 1 and 2; quad 1 gets 4, 5, 6 and 6,
        // 5, 7.
        const GLushort idx[6] = {
            v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 2), GLushort(v + 1), GLushort(v + 3)};
        std::copy(idx, idx + 6, &indices[i * 6]);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
    const Color4B white{255, 255, 255, 255};
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    std::vector<AffineTransform> world(kBones);
    const double start = Clock::current()->now();
    for (int f = 0; f < kFrames; ++f) {
        beginFrame();
        for (int a = 0; a < kArmatures; ++a) {
            float& frame = frames[a];
            frame += 1;
            // Frame 29 steps to 30 and wraps to 0, so the value stays below the last key's start
            // and there is a following key to blend towards.
            if (frame >= kMovementFrames - 1) frame -= kMovementFrames - 1;
            const Point at = placeOf(a);
            const AffineTransform place = AffineTransform::make(1, 0, 0, 1, at.x, at.y);
            for (int b = 0; b < kBones; ++b) {
                const PlainBone& bone = bones[b];
                const auto& keys = bone.track->frames;
                size_t k = 0;
                // Finds the last key that has started: frame 14 uses the key at 0 with t = 14/15,
                // frame 15 already uses the key at 15 with t = 0.
                while (k + 1 < keys.size() && keys[k + 1].start <= frame)
                    ++k;
                BaseData pose = keys[k].transform;
                if (k + 1 < keys.size()) {
                    const float t = (frame - keys[k].start) / float(keys[k + 1].start - keys[k].start);
                    pose = keys[k].transform.lerp(keys[k + 1].transform, ease(keys[k].tweenEasing, t));
                }
                const AffineTransform local = bone.data->rest.combined(pose).toTransform();
                // The parent's entry was filled earlier in this same pass. Visiting a child before
                // its parent would use the previous armature's transform.
                world[b] = bone.parent < 0 ? local : local.concat(world[bone.parent]);
                const AffineTransform t =
                    AffineTransform::make(1, 0, 0, 1, -8, -8).concat(world[b]).concat(place);
                const Rect& r = bone.frame->getRectInPixels();
                const float u0 = r.origin.x / tw, u1 = (r.origin.x + r.size.width) / tw;
                const float v0 = r.origin.y / th, v1 = (r.origin.y + r.size.height) / th;
                auto vertex = [&](float x, float y, float u, float v) {
                    const Point p = t.apply(Point(x, y));
                    return V3F_C4B_T2F{{p.x, p.y, 0}, white, {u, v}};
                };
                V3F_C4B_T2F_Quad& q = quads[size_t(a) * kBones + b];
                // The top of the sprite's rectangle, v0, goes with y = 16, because y points up in
                // the scene while the rectangle is measured from the top of the image.
                q.tl = vertex(0, 16, u0, v0);
                q.bl = vertex(0, 0, u0, v1);
                q.tr = vertex(16, 16, u1, v0);
                q.br = vertex(16, 0, u1, v1);
            }
        }
        glUseProgram(program->getProgram());
        const Mat4 mvp = MatrixStack::currentMVP();
        glUniformMatrix4fv(program->getStandardUniform(GLProgram::kUniformMVP), 1, GL_FALSE, mvp.m);
        glEnable(GL_BLEND);
        // The blend function for colours already multiplied by their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, quads.size() * sizeof(V3F_C4B_T2F_Quad), quads.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        // With an array buffer bound, the pointers are byte offsets: three position floats take 12
        // bytes, four colour bytes end at 16, and two texture floats complete the stride. GL_TRUE
        // maps colour bytes from 0..255 to 0..1.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, GLsizei(quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    const double seconds = (Clock::current()->now() - start) / kFrames;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    // The calls above changed GL state behind the engine's back. Without this, the engine's next
    // round could skip bindings that it believes are still in place.
    GLState::invalidateStateCache();
    return seconds;
}

} // namespace

int main() {
    auto context = EglContext::createHeadless(kWidth, kHeight);
    if (!context) {
        std::printf("no headless GL ES 2.0 context\n");
        return 1;
    }
    // Declared after the context, so it is destroyed first, while the context still exists.
    ThreadAutoreleasePool pool;
    // One unit per pixel with the origin at the bottom left. The plain loop reads this same matrix
    // through currentMVP.
    MatrixStack::projection().ortho(0, kWidth, 0, kHeight, -1024, 1024);
    const std::string dir = (std::filesystem::temp_directory_path() / "vek2_bench_armatures").string();
    std::filesystem::create_directories(dir);
    const std::string error = vek2::fixture::writeArmatureResource(description(), dir, "walker");
    ArmatureDataManager* manager = ArmatureDataManager::sharedArmatureDataManager();
    if (!error.empty() ||
        !manager->addArmatureFileInfo(dir + "/walker.png", dir + "/walker.plist", dir + "/walker.xml")) {
        BenchGoals goals;
        goals.fail(("the armature fixture: " + error).c_str());
        return goals.exitCode();
    }

    Node* root = Node::create();
    root->retain();
    std::vector<float> frames(kArmatures);
    for (int i = 0; i < kArmatures; ++i) {
        Armature* a = Armature::create("walker");
        a->setPosition(placeOf(i));
        a->getAnimation()->play("Walk");
        // Each armature walks a few frames ahead of the one before.
        for (int k = 0; k < i % 30; ++k)
            a->update(1 / 60.0f);
        // Matches the updates just made, so both sides start from the same poses: armature 31 was
        // updated once and starts at frame 1.
        frames[i] = float(i % 30);
        root->addChild(a);
    }

    const ArmatureData* data = manager->getArmatureData("walker").get();
    const MovementData* walk = manager->getAnimationData("walker")->getMovement("Walk");
    std::vector<PlainBone> bones;
    for (const BoneData& b : data->bones) {
        int parent = -1;
        // Searches just the bones already added; a bone whose parent isn't among them keeps -1 and
        // is placed as a root.
        for (size_t k = 0; k < bones.size(); ++k)
            if (bones[k].data->name == b.parent) parent = int(k);
        SpriteFrame* frame =
            SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(b.displays[0].name);
        bones.push_back({&b, parent, walk->getMovementBoneData(b.name), frame});
    }
    // The plain loop binds one texture for its single draw call, so the sprites of all bones must
    // lie in this sheet.
    Texture2D* texture = bones[0].frame->getTexture();

    double bestEngine = 1e9, bestPlain = 1e9;
    std::vector<float> plainFramesAt = frames;
    // The sides take turns, so a change in machine load touches both. A round of 30 frames is one
    // full loop of the movement, so the plain loop starts each round at the same frames.
    for (int round = 0; round < kRounds; ++round) {
        bestEngine = std::min(bestEngine, engineFrames(root));
        bestPlain = std::min(bestPlain, plainFrames(bones, texture, plainFramesAt));
    }
    root->release();
    // Comes after the last round, because the entries of bones point into the manager's data.
    ArmatureDataManager::purge();
    std::printf("engine armatures (%d x %d bones)  %.3f ms per frame\n", kArmatures, kBones,
                bestEngine * 1e3);
    std::printf("plain GL ES 2.0 loop              %.3f ms per frame\n", bestPlain * 1e3);
    BenchGoals goals;
    // The engine may take up to 1.3 times as long as the plain loop: 2.6 ms against 2.0 ms still
    // meets the goal.
    goals.atMost("armatures", bestEngine / bestPlain, 1.3);
    return goals.exitCode();
}
