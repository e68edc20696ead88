/*
 * Sends picture requests to the host and hands the resulting path to the single current listener.
 * onImageSaved queues the path for the main thread, where a custom event leads to deliver; that
 * event is heard only once getInstance has built the object, since the constructor registers for
 * it.
 */
#include "ui/ImagePicker.h"

#include <new>

#include "engine/core/Director.h"
#include "engine/core/HostBridge.h"
#include "engine/events/EventDispatcher.h"
#include "tg_build_settings.h"

namespace tg {

namespace {
constexpr const char* kEventName = "ImagePickerEvent";
} // namespace

ImagePicker* ImagePicker::s_instance = nullptr;

ImagePicker* ImagePicker::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) ImagePicker(); // kept for the whole process
    return s_instance;
}

ImagePicker::ImagePicker() {
    eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventName, [this](eng::EventCustom* e) {
            if (auto* path = static_cast<const std::string*>(e->getUserData())) deliver(*path);
        });
}

void ImagePicker::deliver(const std::string& path) {
    if (!listener_) return;
    Listener copy = listener_; // the listener may replace itself
    copy(path);
}

void ImagePicker::setListener(Listener listener, const eng::Node* owner) {
    listener_ = std::move(listener);
    owner_ = owner;
}

void ImagePicker::forget(const eng::Node* owner) {
    // A screen that leaves after another has taken over must not clear the newer listener.
    if (owner_ != owner) return;
    listener_ = nullptr;
    owner_ = nullptr;
}

void ImagePicker::openPhoto() {
    eng::HostBridge::getInstance().callStaticVoidMethod(kHostPickerClass, "openPhoto", "()V");
}

void ImagePicker::openCamera() {
    eng::HostBridge::getInstance().callStaticVoidMethod(kHostPickerClass, "openCamera", "()V");
}

void ImagePicker::openPhoto(Listener listener, const eng::Node* owner) {
    // The listener goes in before the host is asked, so the answer cannot reach the previous one.
    setListener(std::move(listener), owner);
    openPhoto();
}

void ImagePicker::openCamera(Listener listener, const eng::Node* owner) {
    setListener(std::move(listener), owner);
    openCamera();
}

void ImagePicker::onImageSaved(const std::string& path) {
    // Host thread: touch nothing of the scene, only queue the hand-over.
    eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([path] {
        // The event carries just a pointer to this local, so a receiver must copy the path before
        // the dispatch returns; the listener takes it by value.
        std::string copy = path;
        eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventName, &copy);
    });
}

} // namespace tg
