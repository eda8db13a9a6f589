#include "app/screens/picture/view/PictureScreenVC.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/Matcher.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "platform/display/Texture.hpp"
#include "platform/tween/Juggler.hpp"

namespace {

// Sizes used when the slot picture is missing, so that the rest still lays out.
constexpr float SLOT_WIDTH = 220;
constexpr float SLOT_HEIGHT = 260;

}  // namespace

PictureScreenVC::PictureScreenVC(Kind kind)
    : TestScreenVC({kind.viewName,
                    "PictureScreenVC",
                    {kind.events.testCompleted, kind.events.againClicked, kind.events.backClicked,
                     kind.events.facebookNotSupported, kind.events.willShowResult},
                    kind.title,
                    kind.matchType,
                    25,
                    SWING,
                    0}),
      _pictureKind(std::move(kind)) {}

PictureScreenVC::~PictureScreenVC() = default;

void PictureScreenVC::buildInputs(const std::shared_ptr<IAssetModel>& assetModel) {
    const auto& lang = LanguageManager::data();
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);

    const auto slot = picture(assetModel, _pictureKind.slotPicture);
    for (auto [node, name, x] : {std::tuple{&_leftPalmNode, "_leftPalmNode", 0.2f * W},
                                 std::tuple{&_rightPalmNode, "_rightPalmNode", 0.8f * W}}) {
        *node = std::make_shared<pf::Image>(slot);
        (*node)->setName(name);
        if (!slot) {
            (*node)->setWidth(SLOT_WIDTH);
            (*node)->setHeight(SLOT_HEIGHT);
        }
        (*node)->setPivot((*node)->localBounds().width / 2, (*node)->localBounds().height / 2);
        (*node)->setX(x);
        addChild(*node);
    }
    const float slotW = slot ? _leftPalmNode->width() : SLOT_WIDTH;
    const float slotH = slot ? _leftPalmNode->height() : SLOT_HEIGHT;
    _yourPhotoTf = makeText(slotW, LABEL_HEIGHT, lang.yourPhoto, 100, "_yourPhotoTf");
    _theirPhotoTf = makeText(slotW, LABEL_HEIGHT, lang.theirPhoto, 100, "_theirPhotoTf");
    _yourPhotoTf->setX(_leftPalmNode->x() - slotW / 2);
    _theirPhotoTf->setX(_rightPalmNode->x() - slotW / 2);
    addChild(_yourPhotoTf);
    addChild(_theirPhotoTf);

    onTouchEnded(_leftPalmNode, [this] { onSlotTapped(true); });
    onTouchEnded(_rightPalmNode, [this] { onSlotTapped(false); });

    _intake =
        std::make_unique<PictureIntake>(slotW, slotH, pf::Camera::create(), pf::Gallery::create());
    _intake->onPicture = [this](int slot, std::shared_ptr<const pf::Raster> reduced) {
        showMedia(slot == 0, std::move(reduced));
    };
    _intake->onRefused = [this] { dispatchEventWith(_pictureKind.events.imageNotSupported); };
}

void PictureScreenVC::layoutInputs() {
    // The heart grows while the three gaps around it and the slots are wider than the
    // threshold (the growth rule).
    const float top = headerBottom();
    const float slotH = _leftPalmNode->height();
    const float room = testBtn()->y() - top - slotH;
    auto gapNow = [&] { return static_cast<int>((room - animCont()->height()) / 3); };
    const int gap = growHeart(gapNow);
    // Between the heart and the slots the result needs the labels and, below the settled heart
    // at the low point of its swing, the comment. Where equal gaps leave less (short canvases,
    // tablets), the middle gap takes what the result needs, the two others share the rest, and
    // the heart shrinks in the same steps until they keep the slots' frames off the Test button.
    auto middleNeeded = [&] {
        return LABEL_RAISE + SWING + COMMENT_HEIGHT -
               static_cast<float>(1 - SETTLED_SCALE) * animCont()->height();
    };
    int outer = gap, middle = gap;
    if (gap < 0 || static_cast<float>(gap) < middleNeeded()) {
        auto outerNow = [&] {
            middle = static_cast<int>(std::ceil(middleNeeded()));
            return static_cast<int>((room - animCont()->height() - static_cast<float>(middle)) / 2);
        };
        outer = outerNow();
        while (outer < FRAME_BORDER && animCont()->height() > 1) {
            scaleHeart(1 / 1.1f);
            outer = outerNow();
        }
    }

    restHeart(top + static_cast<float>(outer));
    const float slotY =
        animCont()->y() + animCont()->height() + slotH / 2 + static_cast<float>(middle);
    _leftPalmNode->setY(slotY);
    _rightPalmNode->setY(slotY);
    const float labelY = slotY - slotH / 2 - LABEL_RAISE;
    _yourPhotoTf->setY(labelY);
    _theirPhotoTf->setY(labelY);
    // Only the start of the first swing moves; the rest keeps the positions taken above.
    if (gap < 0) animCont()->setY(animCont()->y() + 15);
}

float PictureScreenVC::commentY() const {
    // Midway between the heart and the labels, but never where the swinging heart reaches.
    const float lowestBottom = static_cast<float>(defAnimContY()) + SWING + animCont()->height();
    return std::max(TestScreenVC::commentY(), lowestBottom);
}

void PictureScreenVC::onSlotTapped(bool left) {
    if (analysing()) return;
    _isLeftImage = left;
    dispatchEventWith(_pictureKind.events.cameraClicked);
}

void PictureScreenVC::takePhotoWithCam() {
    if (_intake) _intake->takePhotoWithCam(_isLeftImage ? 0 : 1);
}

void PictureScreenVC::selectFromGallery() {
    if (_intake) _intake->selectFromGallery(_isLeftImage ? 0 : 1);
}

void PictureScreenVC::showMedia(std::shared_ptr<const pf::Raster> reduced) {
    showMedia(_isLeftImage, std::move(reduced));
}

void PictureScreenVC::showMedia(bool left, std::shared_ptr<const pf::Raster> reduced) {
    if (!reduced || reduced->empty() || !_leftPalmNode) return;
    auto& slot = left ? _leftPalmNode : _rightPalmNode;
    auto& image = left ? _leftImage : _rightImage;
    auto& frame = left ? _leftFrame : _rightFrame;
    if (image) image->removeFromParent();
    if (frame) frame->removeFromParent();

    // One pixel of the reduced picture per canvas unit: it is exactly the slot picture's size.
    auto data =
        pf::TextureData::fromPixels(reduced->width(), reduced->height(), reduced->pixels().data());
    image = std::make_shared<pf::Image>(std::make_shared<pf::Texture>(data, 1.0f));
    image->setName(left ? "_leftImage" : "_rightImage");
    image->setSmoothing(true);
    image->setTouchable(false);
    image->setPosition(slot->x() - image->width() / 2, slot->y() - image->height() / 2);

    frame = std::make_shared<pf::Quad>(image->width() + 2 * FRAME_BORDER,
                                       image->height() + 2 * FRAME_BORDER, WHITE);
    frame->setName(left ? "_leftFrame" : "_rightFrame");
    frame->setTouchable(false);
    frame->setPosition(image->x() - FRAME_BORDER, image->y() - FRAME_BORDER);

    addChild(frame);
    addChild(image);
    // The slot picture stays on top, invisible, and still takes the taps.
    addChild(slot);
    juggler().removeTweensOf(slot.get());
    slot->setAlpha(0);

    (left ? _leftPicture : _rightPicture) = std::move(reduced);
    (left ? isThereFirstImage : isThereSecondImage) = true;
}

std::int32_t PictureScreenVC::percentageOnTest() {
    // Once a sequence has started its percentage stands, even if an intake that was still
    // under way has replaced a picture since.
    if (analysing()) return percentage();
    if (!isThereSecondImage) blink(_rightPalmNode, EMPTY_SLOT_BLINKS, {});
    if (!isThereFirstImage) blink(_leftPalmNode, EMPTY_SLOT_BLINKS, {});
    if (!isThereFirstImage || !isThereSecondImage) return 0;
    return static_cast<std::int32_t>(
        Matcher::instance().matchPalmOrFace(_leftPicture.get(), _rightPicture.get()));
}

void PictureScreenVC::onAnalysingStarted() {
    // The pictures can no longer be changed.
    _leftPalmNode->setTouchable(false);
    _rightPalmNode->setTouchable(false);
}

void PictureScreenVC::releaseInputs() {
    if (_intake) _intake->stop();
}
