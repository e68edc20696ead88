#pragma once
// The puzzle's pictures: the built-in one from the asset folder, or a photo the player picked. A photo can
// be huge and can change or vanish between picks, so it is read afresh every time, its size is checked
// before it is decoded, and it is stored scaled down to what the board shows.

#include <cstddef>
#include <string>

namespace eng {
class Texture2D;
} // namespace eng

namespace tg {

constexpr const char* kBuiltInPicture = "my/bg/jigsaw.jpg";
// A photo file larger than this is refused unread (the largest picture taken, 48 million pixels, is a JPEG
// of some 20 MB).
constexpr size_t kMaxPhotoBytes = 64u * 1024 * 1024;

// The picture at `path` as a texture (cached under the path), or null with `error` saying why.
eng::Texture2D* loadPuzzlePicture(const std::string& path, std::string* error = nullptr);

// The most pixels a side of a photo keeps: the board's width on the screen, in frame pixels.
int puzzlePictureMaxSide();

} // namespace tg
