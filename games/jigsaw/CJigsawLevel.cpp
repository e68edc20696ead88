/*
 * Runs a sliding puzzle in which board_ holds the truth and the tile sprites follow it. Building
 * the level cuts the picture, shuffles board_ and puts the sprites where it says. Swipes, taps,
 * keys and text moves all change board_ first; animateSlide then moves the sprite and afterSlide
 * tests for the solution. A solved board sets completing_, which shuts out further moves while the
 * last tile grows in, the board rises and the game ends.
 */
#include "games/jigsaw/CJigsawLevel.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Texture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "games/jigsaw/JigsawPicture.h"

namespace tg {

// Both statics outlive a level, so they carry the set-up screen's choice into the next one and
// into a repeat of the same scene.
int CJigsawLevel::g_nSplit = kMinGridSize;
std::string CJigsawLevel::g_imgPath = kBuiltInPicture;

namespace {

// The constructor gives this value to the frame and to the board, so both work with the same size
// even when g_nSplit is out of range: 9 becomes 6.
int chosenGridSize() { return std::clamp(CJigsawLevel::g_nSplit, kMinGridSize, kMaxGridSize); }

const eng::Color4B kBlack{0, 0, 0, 255};
const eng::Color3B kNoticeColour{255, 60, 60};
constexpr float kGridLineWidth = 2;
constexpr float kPreviewGap = 5;    // between the preview and the board
constexpr float kPreviewBorder = 2; // the black frame around the preview
constexpr uint8_t kNoticeStripAlpha = 170;
constexpr float kNoticeStripHeight = 30;

// A colour layer placed by its centre.
eng::LayerColor* centredBlock(float w, float h, const eng::Vec2& centre) {
    auto* block = eng::LayerColor::create(kBlack, w, h);
    block->setIgnoreAnchorPointForPosition(false);
    block->setAnchorPoint({0.5f, 0.5f});
    block->setPosition(centre);
    return block;
}

} // namespace

eng::Scene* CJigsawLevel::createScene() { return createLevelScene<CJigsawLevel>(); }

CJigsawLevel* CJigsawLevel::create() { return eng::createNode<CJigsawLevel>(); }

CJigsawLevel::CJigsawLevel() : CLevelFrame(kGameJigsaw, chosenGridSize()), board_(chosenGridSize()) {}

// Tile k's home is position k, so the record of tile k also tells where position k lies. An
// unknown position gives (0, 0), the corner of the board.
eng::Vec2 CJigsawLevel::positionCentre(int position) const {
    auto it = tiles_.find(position);
    return it == tiles_.end() ? eng::Vec2() : eng::Vec2(it->second.x, it->second.y);
}

bool CJigsawLevel::buildGame() {
    // The cut has to come before the preview, which reuses the texture loaded here.
    DrawSplitImg();
    DrawPreviewImg();

    auto touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touch->onTouchMoved = [](eng::Touch*, eng::Event*) {};
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    // A cancelled touch is dropped without a move; clearing the flag makes a later end do nothing.
    touch->onTouchCancelled = [this](eng::Touch*, eng::Event*) { touch_.active = false; };
    addGameListener(std::move(touch));
    return true;
}

void CJigsawLevel::DrawSplitImg() {
    const float viewW = g_viewSize.width, side = g_designSize.width;
    const int n = board_.size();
    const float e = side / n;

    splitNode_ = centredBlock(side, side, {viewW / 2, side / 2});
    addChild(splitNode_, 5, "split");

    // A picture that cannot be read (a photo deleted or emptied since it was picked) gives way to the
    // built-in one, and the player is told.
    picturePath_ = g_imgPath;
    eng::Texture2D* picture = pictureTexture_ = loadPuzzlePicture(picturePath_);
    if (!picture && picturePath_ != kBuiltInPicture) {
        ENG_LOGW("jigsaw", "falling back to the built-in picture");
        // The static is overwritten as well, so a repeat of this level starts from the built-in
        // picture instead of failing on the same path again.
        picturePath_ = g_imgPath = kBuiltInPicture;
        picture = pictureTexture_ = loadPuzzlePicture(picturePath_);
        showNotice(kMissingPictureText);
    }
    const float texW = picture ? picture->getContentSize().width : 0; // the units texture rectangles are in
    const float texH = picture ? picture->getContentSize().height : 0;
    const float pw = texW / n, ph = texH / n; // a piece of the picture

    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Tiles are numbered from 1, row by row from the top left: with n = 3, i = 1 and j = 0
            // give tile 4. The number is the key in tiles_ and the tag of the sprite.
            const int k = i * n + j + 1;
            auto* sprite = picture
                               ? eng::Sprite::createWithTexture(picture, eng::Rect(j * pw, i * ph, pw, ph))
                               : eng::Sprite::create();
            // Row 0 is the top row of the picture but y grows upward on the board, so the row
            // offset is taken from the top edge. With side 450 and n = 3, tile 1 is centred at
            // (75, 375).
            const eng::Vec2 centre(e / 2 + j * e, side - e / 2 - i * e);
            sprite->setPosition(centre);
            // Width and height are scaled apart, so a picture that is not square is squeezed into
            // square tiles. Without a picture the piece size is 0 and the division has to be
            // skipped.
            if (pw > 0 && ph > 0)
                sprite->setScale(e / pw, e / ph);
            else
                sprite->setContentSize({e, e}); // nothing to show, but still a tile to tap
            splitNode_->addChild(sprite, 1, k);
            tiles_[k] = {centre.x, centre.y, sprite};
        }
    // The hidden tile stays invisible until GameOver, and the tap search passes over invisible
    // sprites.
    tiles_[board_.hiddenTile()].sprite->setVisible(false);

    // A preset of another size is ignored, because tiles_ has just been filled for n x n
    // positions.
    if (std::optional<JigsawBoard> preset = presetBoard(); preset && preset->size() == n)
        board_ = *preset;
    else
        board_.shuffle([this] { return InitRandPos(); });
    // The loop above left the sprites at their home positions. Here they jump, without animation,
    // to where the shuffled or preset board has them.
    for (auto& [k, info] : tiles_) info.sprite->setPosition(positionCentre(board_.positionOf(k)));

    auto* lines = eng::DrawNode::create();
    lines->setLineWidth(kGridLineWidth);
    const eng::Color4F black{0, 0, 0, 1};
    // The outer lines run 1 unit inside the edge, so their width of 2 stays on the board instead
    // of being half cut off.
    lines->drawLine({0, 1}, {side, 1}, black);
    lines->drawLine({0, n * e - 1}, {side, n * e - 1}, black);
    for (int i = 1; i < n; ++i) lines->drawLine({0, i * e}, {side, i * e}, black);
    lines->drawLine({1, 0}, {1, side}, black);
    lines->drawLine({side - 1, 0}, {side - 1, side}, black);
    for (int i = 1; i < n; ++i) lines->drawLine({i * e, side}, {i * e, 0}, black);
    splitNode_->addChild(lines, 10, "draw");
}

bool CJigsawLevel::InitRandPos() {
    const int count = static_cast<int>(board_.shuffleCandidates().size());
    // With no candidate the random range below would be [0, -1].
    if (count == 0) return false;
    return board_.shuffleMove(eng::Random::shared().uniformInt(0, count - 1));
}

void CJigsawLevel::DrawPreviewImg() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height, side = g_designSize.width;
    const float panelH = panelHeight();
    // The preview takes the largest square that fits between the panel and the board, no wider
    // than the board and never negative. A view 800 high with a panel of 60 and a side of 450
    // leaves 800 - 60 - 450 - 5 = 285.
    const float d = std::max(0.0f, std::min(side, viewH - panelH - side - kPreviewGap));
    const eng::Vec2 centre(viewW / 2, viewH - panelH - d / 2);
    auto* preview = eng::Sprite::create();
    if (pictureTexture_) preview->setTexture(pictureTexture_); // read once, by the cut
    preview->setPosition(centre);
    const eng::Size s = preview->getContentSize();
    if (s.width > 0 && s.height > 0) preview->setScale(d / s.width, d / s.height);
    addChild(preview, 1, "preview");
    // This block lies one level below the preview and is 4 units larger, so a rim of 2 shows on
    // each side.
    addChild(centredBlock(d + 2 * kPreviewBorder, d + 2 * kPreviewBorder, centre), 0, "line_temp");
}

void CJigsawLevel::showNotice(const std::string& text) {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    auto* notice = eng::Label::createWithTTF(text, kFontFile, 20, {viewW, 40}, eng::TextHAlignment::CENTER,
                                             eng::TextVAlignment::CENTER);
    notice->setColor(kNoticeColour);
    notice->setPosition(viewW / 2, viewH - panelHeight() - 20);
    addChild(notice, 6, "notice");
    // The line lies over the reference picture: a dark strip behind it keeps it readable.
    const eng::Size box = notice->getContentSize();
    auto* strip = eng::LayerColor::create({0, 0, 0, kNoticeStripAlpha}, box.width, kNoticeStripHeight);
    // Centres the strip in the label's box: for a box 40 high it starts at 5.
    strip->setPosition(0, (box.height - kNoticeStripHeight) / 2);
    notice->addChild(strip, -1);
    // The strip runs the same delay and fade as the text, so the two disappear together; as a
    // child it leaves with the label.
    strip->runAction(
        eng::Sequence::create(eng::DelayTime::create(kNoticeSeconds), eng::FadeOut::create(0.5f)));
    notice->runAction(eng::Sequence::create(eng::DelayTime::create(kNoticeSeconds),
                                            eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
}

bool CJigsawLevel::CheckSplitImgOk() const { return board_.isSolved(); }

// Call this after board_ has made the slide, since the target is read from it. Stopping the
// running action first keeps a quick second slide of the same tile from fighting the earlier move.
void CJigsawLevel::animateSlide(int tile) {
    eng::Sprite* sprite = tiles_[tile].sprite;
    sprite->stopAllActions();
    sprite->runAction(eng::MoveTo::create(kSlideSeconds, positionCentre(board_.positionOf(tile))));
    // The hidden tile keeps to the gap, so it grows in at the right place at the end.
    tiles_[board_.hiddenTile()].sprite->setPosition(positionCentre(board_.gap()));
}

void CJigsawLevel::afterSlide() {
    // The test reads board_, not the sprites, so the end sequence can start while the last slide
    // is still being animated.
    if (CheckSplitImgOk()) GameOver();
}

bool CJigsawLevel::slide(JigsawBoard::eMoveDirect d) {
    if (!isPlaying() || completing_) return false;
    const int tile = board_.slide(d);
    // No tile means a wall: nothing is animated and the caller learns that the move failed.
    if (tile == JigsawBoard::kNoTile) return false;
    animateSlide(tile);
    afterSlide();
    return true;
}

bool CJigsawLevel::MoveSplitImg(JigsawBoard::eMoveDirect d) {
    // The click comes before the checks, so a swipe against a wall is heard too.
    PlaySoundAndMusic(kSoundClick);
    return slide(d);
}

bool CJigsawLevel::MoveSplitImgPos(int position, int tile) {
    PlaySoundAndMusic(kSoundClick);
    if (!isPlaying() || completing_) return false;
    // The range is checked before tileAt is asked, and a tile that no longer stands at the given
    // position is refused.
    if (position < 1 || position > board_.cellCount() || board_.tileAt(position) != tile) return false;
    if (board_.slideFrom(position) == JigsawBoard::kNoTile) return false;
    animateSlide(tile);
    afterSlide();
    return true;
}

void CJigsawLevel::GameOver() {
    // Keeps a second call from starting the growth, and with it the end of the game, twice.
    if (completing_) return;
    completing_ = true;
    touch_.active = false;
    eng::Sprite* last = tiles_[board_.hiddenTile()].sprite;
    // The tile's normal scale fits its piece of the picture to the cell and is rarely 1, so it is
    // saved before being set to 0 and is the target of the growth. The zero is set before the
    // sprite is shown, so it does not flash at full size.
    const float sx = last->getScaleX(), sy = last->getScaleY();
    last->setScale(0);
    last->setVisible(true);
    last->runAction(eng::Sequence::create(eng::ScaleTo::create(kGrowSeconds, sx, sy),
                                          eng::CallFunc::create([this] { finishSequence(); })));
}

void CJigsawLevel::finishSequence() {
    auto* board = getChildByName("split");
    auto* preview = getChildByName("preview");
    auto* frame = getChildByName("line_temp");
    eng::AnimationGroup group([this] {
        // The nodes are looked up by name again, because this runs later, when the animations are
        // over.
        if (auto* p = getChildByName("preview")) p->removeFromParent();
        if (auto* f = getChildByName("line_temp")) f->removeFromParent();
        endGame(EndReason::PictureWhole);
    });
    if (board) {
        // The board is placed by its centre, so half its height below the panel brings its top
        // edge to the panel's lower edge.
        const float y = g_viewSize.height - panelHeight() - board->getContentSize().height / 2;
        group.run(board,
                  eng::EaseBounceOut::create(eng::MoveTo::create(kRiseSeconds, {board->getPositionX(), y})));
    }
    if (preview) group.run(preview, eng::ScaleTo::create(kRiseSeconds, 0));
    if (frame) group.run(frame, eng::ScaleTo::create(kRiseSeconds, 0));
    // Covers the case where none of the three nodes was found and no animation was started.
    group.runIfEmpty();
}

bool CJigsawLevel::onTouchBegan(eng::Touch* touch) {
    if (!isPlaying() || completing_) return false;
    // The start is kept in layer space, like the end point later, so their difference is the
    // gesture.
    touch_ = {convertTouchToNodeSpace(touch), true};
    return true;
}

void CJigsawLevel::onTouchEnded(eng::Touch* touch) {
    // GameOver and a cancel clear the flag, so a finger still down at that moment makes no move
    // when it lifts.
    if (!touch_.active) return;
    touch_.active = false;
    if (!isPlaying() || completing_) return;
    const eng::Vec2 end = convertTouchToNodeSpace(touch);
    const JigsawGesture g = readGesture(end.x - touch_.start.x, end.y - touch_.start.y);
    if (!g.tap) {
        MoveSplitImg(g.direction);
        return;
    }
    // The tiles' boxes are in board space, so the point goes from the layer through world space to
    // the board.
    const eng::Vec2 p = splitNode_->convertToNodeSpace(convertToWorldSpace(end));
    for (auto& [k, info] : tiles_) {
        // Skipping the invisible tile makes a tap on the gap do nothing, not even click.
        if (!info.sprite->isVisible() || !info.sprite->getBoundingBox().containsPoint(p)) continue;
        MoveSplitImgPos(board_.positionOf(k), k);
        return;
    }
}

void CJigsawLevel::gameKey(int keyCode) {
    switch (static_cast<eng::KeyCode>(keyCode)) {
    case eng::KeyCode::KEY_UP_ARROW: slide(JigsawBoard::kSlideUp); return;
    case eng::KeyCode::KEY_RIGHT_ARROW: slide(JigsawBoard::kSlideRight); return;
    case eng::KeyCode::KEY_DOWN_ARROW: slide(JigsawBoard::kSlideDown); return;
    case eng::KeyCode::KEY_LEFT_ARROW: slide(JigsawBoard::kSlideLeft); return;
    default: return;
    }
}

bool CJigsawLevel::applyMove(std::string_view text) {
    const std::optional<JigsawMove> move = parseJigsawMove(text);
    if (!move) {
        // A string_view need not end in a zero byte, so the length is passed along with the text.
        ENG_LOGW("jigsaw", "not a move: \"%.*s\"", static_cast<int>(text.size()), text.data());
        return false;
    }
    if (!move->tap) return MoveSplitImg(move->direction);
    // On a 3 x 3 board "tap 10" stops here, before tileAt is asked for a position off the board.
    if (move->position > board_.cellCount()) return false;
    const int tile = board_.tileAt(move->position);
    if (tile == board_.hiddenTile()) return false;
    return MoveSplitImgPos(move->position, tile);
}

} // namespace tg
