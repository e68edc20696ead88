/*
 * Puts the link board on screen: LinkModel decides what a tap does, and the sprites follow.
 * Touches, keys and written moves all meet in tapCell, which hands a linked pair to removeLinked
 * and then either ends the game or has CheckLinkDie look for a dead board. The model changes at
 * once while the animations run on, so cells_ has to name the same occupied cells as model_ after
 * every step. Board positions are relative to the board's centre; origin_ converts them to the
 * layer's space.
 */
#include "games/link/CLinkLevel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Texture.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

namespace tg {

namespace {

const char* const kFramePicture = "my/btn/link_k.png";
const char* const kLinePicture = "my/btn/link_line.png";
const char* const kLogTag = "CLinkLevel";

constexpr float kHalfCell = LinkModel::kCellSize / 2;
constexpr float kWindowWidth = LinkModel::kCellSize * LinkModel::kPlayColumns; // 393.75
constexpr float kWindowHeight = LinkModel::kCellSize * LinkModel::kPlayRows;   // 450
constexpr int kMoveTag = 41; // the move that carries a tile to its cell (fly-in or spread)

// Fits LinkModel::Pick: for n = 5 it asks for 0 to 4. The count must be at least 1, or the range
// is empty.
int pickBelow(int n) { return eng::Random::shared().uniformInt(0, n - 1); }

// The ten tile pictures side by side in one texture, so that the board draws in two calls (colour and
// grey) rather than twenty. A transparent border around each keeps filtering from reaching a neighbour.
// A picture that cannot be read leaves its place empty.
eng::Texture2D* tileAtlas(const std::vector<std::string>& pictures, std::vector<eng::Rect>& rects) {
    constexpr int kPad = 2;
    constexpr const char* kAtlasKey = "link/tile-atlas";
    auto& cache = eng::TextureCache::getInstance();
    // A picture that failed to load stays in the list as null, so that index k keeps meaning
    // picture k.
    std::vector<eng::Texture2D*> sources;
    // Starting at 1 keeps the atlas from having no area when no picture loads.
    int cellW = 1, cellH = 1;
    float density = 0; // pixels per design unit the tiles are loaded in; the atlas keeps it
    bool mixed = false;
    for (const std::string& path : pictures) {
        eng::Texture2D* t = cache.addImage(path);
        sources.push_back(t);
        if (t) {
            cellW = std::max(cellW, t->getPixelsWide());
            cellH = std::max(cellH, t->getPixelsHigh());
            if (density == 0) density = t->getPixelsPerUnit();
            mixed = mixed || t->getPixelsPerUnit() != density;
        }
    }
    rects.clear();
    if (mixed) { // a density missing for some: each tile draws from its own picture
        // Without an atlas each rect starts at its own picture's corner; the null result makes
        // makeTile draw from the single pictures.
        for (const eng::Texture2D* t : sources)
            rects.emplace_back(eng::Vec2(0, 0), t ? t->getContentSize() : eng::Size());
        return nullptr;
    }
    if (density <= 0) density = 1;
    // Ten pictures at most 100 pixels wide give a step of 104 and an atlas 1040 pixels wide.
    const int stepW = cellW + 2 * kPad, atlasW = stepW * static_cast<int>(sources.size()),
              atlasH = cellH + 2 * kPad;
    std::vector<std::pair<int, int>> corners; // each tile's top-left pixel in the atlas
    for (size_t k = 0; k < sources.size(); ++k) {
        const eng::Texture2D* t = sources[k];
        const int w = t ? t->getPixelsWide() : cellW, h = t ? t->getPixelsHigh() : cellH;
        // A smaller picture is centred in its place: with places 100 wide, a picture 90 wide at k
        // = 2 starts at 2 * 104 + 2 + 5 = 215.
        const int x0 = static_cast<int>(k) * stepW + kPad + (cellW - w) / 2, y0 = kPad + (cellH - h) / 2;
        corners.emplace_back(x0, y0);
        // Rects are in design units, not pixels: x0 = 215 at density 2 becomes 107.5. They are
        // filled before the cache lookup because the caller needs them for a cached atlas too.
        rects.emplace_back(static_cast<float>(x0) / density, static_cast<float>(y0) / density,
                           static_cast<float>(w) / density, static_cast<float>(h) / density);
    }
    // Built once: the tiles' pixels are not kept after upload, so a rebuild would decode them all again.
    if (eng::Texture2D* made = cache.getTextureForKey(kAtlasKey)) {
        // A cached atlas of another size would not match the rects just computed, so it is not
        // reused.
        if (made->getPixelsWide() == atlasW && made->getPixelsHigh() == atlasH) return made;
    }
    // Four zero bytes per pixel: borders and the places of missing pictures stay transparent.
    eng::Image atlas{atlasW, atlasH, std::vector<uint8_t>(static_cast<size_t>(atlasW) * atlasH * 4, 0)};
    for (size_t k = 0; k < sources.size(); ++k) {
        const eng::Texture2D* t = sources[k];
        if (!t) continue;
        const int w = t->getPixelsWide(), h = t->getPixelsHigh();
        const auto [x0, y0] = corners[k];
        const std::vector<uint8_t>& src = t->getImage().pixels;
        // Copied row by row, since a row of the atlas is longer than a row of the picture.
        for (int y = 0; y < h; ++y)
            std::copy_n(src.begin() + static_cast<ptrdiff_t>(y) * w * 4, w * 4,
                        atlas.pixels.begin() + (static_cast<ptrdiff_t>(y0 + y) * atlasW + x0) * 4);
    }
    return cache.addImage(kAtlasKey, std::move(atlas), density);
}

} // namespace

eng::Scene* CLinkLevel::createScene() { return createLevelScene<CLinkLevel>(); }

CLinkLevel* CLinkLevel::create() { return eng::createNode<CLinkLevel>(); }

CLinkLevel::CLinkLevel() : CLevelFrame(kGameLink) {}

// Valid only once InitPPGame has set origin_. The x and y in cells_ lack this offset.
eng::Vec2 CLinkLevel::cellPoint(int cell) const {
    return origin_ + eng::Vec2(LinkModel::centreX(cell), LinkModel::centreY(cell));
}

// InitPPGame has to come before CreateKuang, which adds its squares to the clip_ made there.
bool CLinkLevel::buildGame() {
    bursts_.emplace(this, kBurstZ);
    InitPPGame();
    CreateKuang();

    auto touch = eng::EventListenerTouchOneByOne::create();
    // A touch may begin anywhere; the cell is decided by where the finger lifts.
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { tapAt(convertToNodeSpace(t->getLocation())); };
    addGameListener(std::move(touch));
    return true;
}

// Reads the column's x from cells_, so the grid must be filled first. Kind 13 uses picture 13 % 10
// = 3 and is drawn grey.
eng::Sprite* CLinkLevel::makeTile(int cell, int kind) {
    const int picture = kind % (LinkModel::kKindCount / 2);
    auto* tile = atlas_ ? eng::Sprite::createWithTexture(atlas_, tileRects_[picture])
                        : eng::Sprite::create(images_[picture]);
    tile->setPosition(cells_[cell].x, 0); // flies in from the board's middle line
    if (kind >= LinkModel::kKindCount / 2) {
        // The grey twins share one program, so they draw together.
        if (grayProgram_) {
            tile->setGLProgram(grayProgram_);
        } else {
            // Only the first grey tile gets here; its program is kept for the later ones.
            Normal2Gray(tile);
            grayProgram_ = tile->getGLProgram();
        }
    }
    return tile;
}

// The order matters: origin_ comes from the placed clip_, makeTile needs the cell centres and the
// atlas, and the fly-in needs the dealt model.
void CLinkLevel::InitPPGame() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;

    auto* stencil = eng::LayerColor::create({0, 0, 0, 128}, kWindowWidth, kWindowHeight);
    // Moved by half its size, to (-196.875, -225), so that the node's own origin is the middle of
    // the window, the point from which LinkModel measures cell centres.
    stencil->setPosition(-kWindowWidth / 2, -kWindowHeight / 2);
    clip_ = eng::ClippingNode::create(stencil);
    clip_->setAnchorPoint({0.5f, 0.5f});
    // Centred in the height the panel leaves: a view 800 high with a panel of 100 puts the centre
    // at 350.
    clip_->setPosition(viewW * 0.5f, (viewH - panelHeight()) * 0.5f);
    clip_->setInverted(false);
    clip_->setAlphaThreshold(1);
    origin_ = clip_->getPosition();
    // The link line shares the board's space but is not clipped, so a link around the board shows on the
    // ring as well; it lies under the window's tiles and squares.
    lineNode_ = eng::Node::create();
    lineNode_->setPosition(origin_);
    // Both nodes have z-order 1, so the order of adding decides which is drawn first; swapping
    // these two lines would put the line over the tiles.
    addChild(lineNode_, 1, "line");
    addChild(clip_, 1, "cai_jian");
    cursor_.attach(this, {LinkModel::kCellSize, LinkModel::kCellSize}, kBurstZ + 1);
    cursor_.show(cellPoint(cursorCell()));

    for (int k = 0; k < LinkModel::kKindCount; ++k) {
        char name[32];
        // Kinds 3 and 13 both get "4.png", which is why the first ten entries are enough for the
        // atlas.
        std::snprintf(name, sizeof name, "my/bubble/1/%d.png", k % 10 + 1);
        images_.emplace_back(name);
    }
    atlas_ = tileAtlas({images_.begin(), images_.begin() + LinkModel::kKindCount / 2}, tileRects_);
    // The ring cells get centres as well, though they never hold a tile, because MyDrawLine looks
    // them up for a path around the board.
    for (int n = 1; n <= LinkModel::kCellCount; ++n)
        cells_[n] = {nullptr, LinkModel::centreX(n), LinkModel::centreY(n)};

    if (std::optional<LinkModel> preset = presetBoard())
        model_ = *preset;
    else
        model_.deal(pickBelow);

    // Tiles join the clipping node kind by kind, so the pictures of one kind draw together.
    std::vector<int> cells;
    for (int n : LinkModel::playableCells())
        if (model_.hasTile(n)) cells.push_back(n);
    // Being stable, the sort keeps tiles of one kind in increasing cell order.
    std::stable_sort(cells.begin(), cells.end(),
                     [this](int a, int b) { return model_.kind(a) < model_.kind(b); });
    // The first dead-board check waits for the tiles to arrive, so a spread does not cut the
    // fly-in short unless a link made meanwhile leads to one.
    eng::AnimationGroup arrival([this] { CheckLinkDie(); });
    for (int n : cells) {
        tagPPInfo& info = cells_[n];
        info.tile = makeTile(n, model_.kind(n));
        // Named by kind, so a script can tell the tiles apart.
        clip_->addChild(info.tile, kTileZ, "tile" + std::to_string(model_.kind(n)));
    }
    for (int n = 1; n <= LinkModel::kCellCount; ++n) {
        tagPPInfo& info = cells_[n];
        if (!info.tile) continue;
        eng::Action* fly = arrival.run(
            info.tile, eng::EaseBounceOut::create(eng::MoveTo::create(kFlyInSeconds, {info.x, info.y})));
        fly->setTag(kMoveTag);
    }
    // A preset may have no tiles, and then no fly-in ends to start the check. CheckLinkDie skips
    // its loop on such a board, so it does not touch frame_, which is created only below.
    arrival.runIfEmpty();

    frame_ = eng::Sprite::create(kFramePicture);
    frame_->setVisible(false);
    clip_->addChild(frame_, kFrameZ, "draw");

    for (int i = 0; i < kFirstLineSegments; ++i) {
        auto* segment = eng::Sprite::create(kLinePicture);
        segment->setVisible(false);
        lineNode_->addChild(segment, kLineZ);
        lineSegments_.push_back(segment);
    }
}

// Rows are 7 squares long, an odd number, so the parity of i alone gives a checkerboard: i = 0 is
// dark, i = 1 beside it and i = 7 above it are light.
void CLinkLevel::CreateKuang() {
    const eng::Vec2 first(LinkModel::centreX(LinkModel::cellAt(1, 1)),
                          LinkModel::centreY(LinkModel::cellAt(1, 1)));
    for (int i = 0; i < LinkModel::kPlayableCount; ++i) {
        const uint8_t alpha = i % 2 == 0 ? 64 : 32;
        auto* square = eng::LayerColor::create({0, 0, 0, alpha}, LinkModel::kCellSize, LinkModel::kCellSize);
        const eng::Vec2 centre = first + eng::Vec2(LinkModel::kCellSize * static_cast<float>(i % 7),
                                                   LinkModel::kCellSize * static_cast<float>(i / 7));
        // A colour layer is placed by its lower left corner, hence half a cell back from the
        // centre.
        square->setPosition(centre.x - kHalfCell, centre.y - kHalfCell);
        clip_->addChild(square);
    }
}

void CLinkLevel::tapAt(const eng::Vec2& point) {
    if (!isPlaying()) return;
    // Subtracting origin_ gives the offset from the board's centre that the model expects. A point
    // outside the grid becomes kNoCell, which tapLink ignores.
    tapCell(LinkModel::tapCell(point.x - origin_.x, point.y - origin_.y));
}

// Tests isPlaying itself because applyMove calls it without passing through tapAt.
TapOutcome CLinkLevel::tapCell(int cell) {
    if (!isPlaying()) return TapOutcome::Ignored;
    const TapResult result = tapLink(model_, input_, cell);
    if (result.outcome == TapOutcome::Ignored) return result.outcome;
    PlaySoundAndMusic(kSoundClick);
    switch (result.outcome) {
    case TapOutcome::Selected:
        // Uses the cell's centre, not the sprite's position, so the frame is right even while the
        // tile is still flying in.
        frame_->setPosition(cells_[cell].x, cells_[cell].y);
        frame_->setVisible(true);
        break;
    case TapOutcome::Linked:
        PlaySoundAndMusic(kSoundHit);
        frame_->setVisible(false);
        // Must come before CheckLinkDie: a spread may start at once, and cells_ must no longer
        // hold the two tiles that the model has dropped.
        removeLinked(result.line);
        if (model_.tileCount() > 0)
            CheckLinkDie();
        else
            endGame(EndReason::PairsLinked);
        break;
    default: break;
    }
    return result.outcome;
}

// `line` must not be empty; its ends are the two linked cells. The sprites leave cells_ now but
// stay on screen until they have shrunk, so a spread can refill their cells meanwhile.
void CLinkLevel::removeLinked(const std::vector<int>& line) {
    MyDrawLine(line);
    const int link = ++links_;
    std::vector<eng::Sprite*> gone;
    for (int cell : {line.front(), line.back()}) {
        tagPPInfo& info = cells_[cell];
        if (!info.tile) continue;
        gone.push_back(info.tile);
        ShowLizi(info.tile->getPosition());
        info.tile = nullptr;
    }
    eng::AnimationGroup removal([this, link, gone] {
        // If link 2 is made while link 1 is still shrinking, links_ is 2 when removal 1 ends, and
        // the newer line stays visible.
        if (link == links_) MyDrawLine({});
        for (eng::Sprite* tile : gone) tile->removeFromParent();
    });
    for (eng::Sprite* tile : gone) removal.run(tile, eng::ScaleTo::create(kRemoveSeconds, 0));
    removal.runIfEmpty();
}

// Each round moves the model and cells_ together. Only the last round's moves are seen, since each
// new move replaces the one before it. An empty board counts as checked and is left alone.
void CLinkLevel::CheckLinkDie() {
    checked_ = true;
    for (int round = 0; model_.tileCount() > 0 && !model_.firstLinkablePair(); ++round) {
        if (round == kMaxSpreadsInARow) {
            ENG_LOGE(kLogTag, "no pair links after %d spreads; some kind has an odd number of tiles", round);
            return;
        }
        // New places are collected first because one tile's new cell can be another's old one:
        // with 11 to 12 and 12 to 20, writing straight into cells_ would lose the tile of cell 12.
        std::map<int, eng::Sprite*> moved;
        for (const auto& [from, to] : model_.spread(pickBelow)) {
            moved[to] = cells_[from].tile;
            cells_[from].tile = nullptr;
        }
        for (auto& [cell, tile] : moved) {
            tagPPInfo& info = cells_[cell];
            info.tile = tile;
            tile->stopAllActionsByTag(kMoveTag); // a tile still flying in goes to its new cell instead
            tile->runAction(eng::MoveTo::create(kSpreadSeconds, {info.x, info.y}))->setTag(kMoveTag);
        }
        // The selected cell may now hold a different tile or none, so the selection does not
        // survive a spread.
        input_.selected = LinkModel::kNoCell;
        frame_->setVisible(false);
        ++spreads_;
    }
}

void CLinkLevel::MyDrawLine(const std::vector<int>& path) {
    // A path of n cells has n - 1 segments, one for two neighbours. The empty path is handled
    // apart because size() - 1 would wrap around to a huge number.
    const size_t steps = path.empty() ? 0 : path.size() - 1;
    while (lineSegments_.size() < steps) {
        auto* segment = eng::Sprite::create(kLinePicture);
        segment->setVisible(false);
        lineNode_->addChild(segment, kLineZ);
        lineSegments_.push_back(segment);
    }
    for (size_t k = 1; k <= steps; ++k) {
        eng::Sprite* segment = lineSegments_[k - 1];
        const tagPPInfo& a = cells_[path[k - 1]];
        const tagPPInfo& b = cells_[path[k]];
        // The picture's rounded ends would leave a notch at every joint (and it is a little shorter than
        // the pitch): stretched by its width, neighbouring segments overlap into one unbroken line.
        const eng::Size picture = segment->getContentSize();
        // A picture 10 wide and 50 high is scaled by (56.25 + 10) / 50 = 1.325.
        if (picture.height > 0) segment->setScaleY((LinkModel::kCellSize + picture.width) / picture.height);
        // Segments are reused, so one that lay flat in an earlier line must be turned back.
        segment->setRotation(0);
        // Consecutive cells differ by a full 56.25 along one axis, so half a cell tells the
        // directions apart despite rounding. The segment is centred midway: a step from x = 0 to
        // 56.25 puts it at 28.125.
        if (std::abs(b.x - a.x) > kHalfCell) {
            segment->setPosition(b.x > a.x ? b.x - kHalfCell : b.x + kHalfCell, b.y);
            segment->setRotation(90);
        } else {
            segment->setPosition(b.x, b.y > a.y ? b.y - kHalfCell : b.y + kHalfCell);
        }
        segment->setVisible(true);
    }
    // Segments of an earlier, longer line go too.
    for (size_t k = steps; k < lineSegments_.size(); ++k) lineSegments_[k]->setVisible(false);
}

// The bursts belong to the layer, so the board point is shifted by origin_.
void CLinkLevel::ShowLizi(const eng::Vec2& point) { bursts_->burstAt(ConvPt(point) + origin_); }

void CLinkLevel::gameKey(int keyCode) {
    const auto key = static_cast<eng::KeyCode>(keyCode);
    if (key == eng::KeyCode::KEY_ENTER || key == eng::KeyCode::KEY_SPACE)
        applyMove("tap " + std::to_string(cursorCell()));
    else if (cursor_.move(key))
        cursor_.show(cellPoint(cursorCell()));
}

// True also for a second tap on the selected tile, which changes nothing; false for text that is
// no move and for an ignored tap.
bool CLinkLevel::applyMove(std::string_view move) {
    const std::optional<int> cell = parseLinkMove(move);
    if (!cell) {
        // The length is passed along because a string_view need not end in a null character.
        ENG_LOGW(kLogTag, "not a move: \"%.*s\"", static_cast<int>(move.size()), move.data());
        return false;
    }
    return tapCell(*cell) != TapOutcome::Ignored;
}

} // namespace tg
