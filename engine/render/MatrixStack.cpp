/*
 * Shares two matrix stacks, each created on first use, and multiplies their tops for drawing. A
 * stack must keep at least one matrix, because top, push and load read or write its back without
 * checking.
 */
#include "engine/render/MatrixStack.h"

#include "engine/base/Log.h"

namespace engine {

MatrixStack& MatrixStack::modelView() {
    static MatrixStack s;
    return s;
}

MatrixStack& MatrixStack::projection() {
    static MatrixStack s;
    return s;
}

Mat4 MatrixStack::currentMVP() {
    return projection().top() * modelView().top();
}

void MatrixStack::pop() {
    if (m_stack.size() > 1) {
        m_stack.pop_back();
        return;
    }
    log("MatrixStack: pop of the last matrix");
    m_stack.back() = Mat4{};
}

void MatrixStack::ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    load(Mat4::ortho(left, right, bottom, top, nearZ, farZ));
}

} // namespace engine
