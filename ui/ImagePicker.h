#pragma once
// Asks the host for a picture from the photo library or the camera; the saved file's path comes back on a
// host thread and is handed to the main thread (custom event "ImagePickerEvent") before the listener hears
// it.

#include <functional>
#include <string>

namespace eng {
class Node;
}

namespace tg {

class ImagePicker {
public:
    using Listener = std::function<void(std::string path)>;

    static ImagePicker* getInstance();

    // Replaces the listener. `owner` is the screen it belongs to: once that screen calls forget(owner)
    // (when it leaves the stage) no later picture reaches it.
    void setListener(Listener listener, const eng::Node* owner = nullptr);
    void forget(const eng::Node* owner);

    void openPhoto();
    void openCamera();
    void openPhoto(Listener listener, const eng::Node* owner = nullptr);
    void openCamera(Listener listener, const eng::Node* owner = nullptr);

    // The host's callback (any thread).
    static void onImageSaved(const std::string& path);

private:
    ImagePicker();
    void deliver(const std::string& path);

    Listener listener_;
    const eng::Node* owner_ = nullptr;
    static ImagePicker* s_instance;
};

} // namespace tg
