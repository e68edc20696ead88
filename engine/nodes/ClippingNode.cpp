/*
 * Runs a stencil node that is not in the child list, so the lifecycle calls this node gets are
 * passed on to it by hand. On entry Node's own handling comes first and the stencil follows; on
 * exit and cleanup the stencil goes first. setStencil() makes the matching calls when the stencil
 * is swapped.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/core/Director.h"

namespace eng {

ClippingNode* ClippingNode::create() { return createNode<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = create();
    if (c) c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() { delete stencil_; }

void ClippingNode::setStencil(Node* stencil) {
    // Setting the current stencil again must stop here, or it would be cleaned up and pooled while
    // still in use.
    if (stencil == stencil_) return;
    if (stencil_) {
        if (isRunning()) stencil_->onExit();
        stencil_->cleanup();
        // Back to the pool like a removed child, so releasing it inside a callback is safe.
        Director::getInstance()->autorelease(stencil_);
    }
    stencil_ = stencil;
    if (stencil_) {
        Director::getInstance()->unpool(stencil_);
        // If the node is not running yet, its own onEnter() enters the stencil later.
        if (isRunning()) stencil_->onEnter();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::inspect(NodeInspector& out) const {
    out.boolean("inverted", inverted_);
    out.number("alphaThreshold", alphaThreshold_);
    out.boolean("hasStencil", stencil_ != nullptr);
}

} // namespace eng
