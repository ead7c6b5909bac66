#pragma once

#include "engine/render/Mat4.h"

#include <vector>

namespace engine {

// A stack of matrices whose top is the current one. There are two: the
// model-view stack (node transforms pushed by visits) and the projection
// stack (set by the director, or by a render texture while it draws).
class MatrixStack {
public:
    static MatrixStack& modelView();
    static MatrixStack& projection();
    // projection top * model-view top
    static Mat4 currentMVP();

    MatrixStack() : m_stack(1) {}

    void push() { m_stack.push_back(m_stack.back()); }
    // Popping the last matrix resets it to identity instead.
    void pop();
    void loadIdentity() { m_stack.back() = Mat4{}; }
    void load(const Mat4& m) { m_stack.back() = m; }
    // top := top * m
    void multiply(const Mat4& m) { m_stack.back() = m_stack.back() * m; }
    void multiply(const AffineTransform& t, float z = 0) { multiply(Mat4::fromAffine(t, z)); }
    // top := orthographic projection
    void ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    const Mat4& top() const { return m_stack.back(); }
    size_t depth() const { return m_stack.size(); }
    // Back to a single identity matrix.
    void reset() { m_stack.assign(1, Mat4{}); }

private:
    std::vector<Mat4> m_stack;
};

// Pushes the model-view matrix, popped at scope end.
class ModelViewScope {
public:
    ModelViewScope() { MatrixStack::modelView().push(); }
    ~ModelViewScope() { MatrixStack::modelView().pop(); }
    ModelViewScope(const ModelViewScope&) = delete;
    ModelViewScope& operator=(const ModelViewScope&) = delete;
};

} // namespace engine
