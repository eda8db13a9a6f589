#include "app/screens/picture/view/PictureScreenVC.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/Matcher.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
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
        TouchTarget::apply(**node);
        addChild(*node);
    }
    const float slotW = slot ? _leftPalmNode->width() : SLOT_WIDTH;
    const float slotH = slot ? _leftPalmNode->height() : SLOT_HEIGHT;
    _yourPhotoTf = makeText(slotW, LABEL_HEIGHT, lang.yourPhoto, 100, "_yourPhotoTf");
    _theirPhotoTf = makeText(slotW, LABEL_HEIGHT, lang.theirPhoto, 100, "_theirPhotoTf");
    // A slot is a button named by its caption.
    _leftPalmNode->setAccess(
        pf::AccessInfo{pf::AccessRole::Button, _yourPhotoTf->text(), _yourPhotoTf});
    _rightPalmNode->setAccess(
        pf::AccessInfo{pf::AccessRole::Button, _theirPhotoTf->text(), _theirPhotoTf});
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
    // Phones: the heart grows while the three gaps around it and the slots are wider than the
    // threshold (the growth rule), and the gaps are equal.
    const float top = headerBottom();
    const float slotH = _leftPalmNode->height();
    const float room = testBtn()->y() - top - slotH;
    auto gapNow = [&] { return static_cast<int>((room - animCont()->height()) / 3); };
    const int gap = growHeart(gapNow);
    if (gap < 0 && animCont()->height() > 0) {
        layoutShort();
    } else {
        restHeart(top + static_cast<float>(gap));
        placeSlots(animCont()->y() + animCont()->height() + slotH / 2 + static_cast<float>(gap));
    }
    // Only the start of the first swing moves; the rest keeps the positions taken above.
    if (gap < 0) animCont()->setY(animCont()->y() + 15);
}

void PictureScreenVC::placeSlots(float centreY) {
    const float slotTop = centreY - _leftPalmNode->height() / 2;
    _leftPalmNode->setY(centreY);
    _rightPalmNode->setY(centreY);
    _yourPhotoTf->setY(slotTop - LABEL_RAISE);
    _theirPhotoTf->setY(slotTop - LABEL_RAISE);
}

void PictureScreenVC::layoutShort() {
    // Short canvases (tablets): equal gaps would go negative and lay the heart over the
    // labels and the slots over Test. The header is shallower there, and of two ways the one
    // that keeps the heart larger is taken, the heart never growing past its first size:
    // - stacked as on phones (heart, labels, slots, Test), with the labels below the heart's
    //   lowest swing, room under the settled heart for the comment, and SHORT_GAP above the
    //   heart and between the slots' frames and Test;
    // - side by side where the width allows: the slots, at SIDE_SLOT_SCALE, and their labels
    //   beside the heart, and the comment under all three, above Test.
    shortenHeader();
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    const float top = headerBottom();
    const float testTop = testBtn()->y();
    const float first = firstHeartHeight();
    const float aspect = animCont()->width() / animCont()->height();
    const float slotW = _leftPalmNode->width(), slotH = _leftPalmNode->height();
    const float settledRoom = static_cast<float>(1 - SETTLED_SCALE);

    // Stacked: the heart, the labels below its swing, what the comment lacks under the
    // settled heart, the slots and the two gaps fill the room.
    const float freeStacked = testTop - top - (LABEL_RAISE + SWING + slotH + 2 * SHORT_GAP);
    float stacked = freeStacked * settledRoom >= COMMENT_HEIGHT
                        ? freeStacked
                        : (freeStacked - COMMENT_HEIGHT) / (1 - settledRoom);
    stacked = std::clamp(stacked, 1.0f, first);

    // Side by side: the heart between the two narrower slot columns, above the comment.
    const float sideByWidth = (W - 2 * slotW * SIDE_SLOT_SCALE - 4 * SHORT_GAP) / aspect;
    const float sideByHeight = testTop - top - SWING - COMMENT_HEIGHT - 3 * SHORT_GAP;
    const float side = std::clamp(std::min(sideByWidth, sideByHeight), 1.0f, first);

    if (stacked >= side) {
        sizeHeart(stacked);
        const float h = animCont()->height();
        const float middle = LABEL_RAISE + SWING + std::max(0.0f, COMMENT_HEIGHT - settledRoom * h);
        restHeart(top + SHORT_GAP);
        placeSlots(animCont()->y() + h + middle + slotH / 2);
        return;
    }

    _sideBySide = true;
    sizeHeart(side);
    const float h = animCont()->height(), w = animCont()->width();
    restHeart(top + (testTop - top - h - SWING - COMMENT_HEIGHT) / 3);
    for (const auto& node : {_leftPalmNode, _rightPalmNode}) node->setScale(SIDE_SLOT_SCALE);
    const float sideW = (W - w) / 2;
    _leftPalmNode->setX(sideW / 2);
    _rightPalmNode->setX(W - sideW / 2);
    // The labels and slots as one column, centred on the resting heart.
    const float column = LABEL_RAISE + _leftPalmNode->height();
    placeSlots(animCont()->y() + (h - column) / 2 + LABEL_RAISE + _leftPalmNode->height() / 2);
    for (auto [label, node] :
         {std::pair{_yourPhotoTf, _leftPalmNode}, std::pair{_theirPhotoTf, _rightPalmNode}}) {
        label->setBoxSize(node->width(), LABEL_HEIGHT);
        label->setX(node->x() - node->width() / 2);
    }
}

float PictureScreenVC::commentY() const {
    const float lowestBottom = static_cast<float>(defAnimContY()) + SWING + animCont()->height();
    if (_sideBySide) {
        // Under the swinging heart and the slots' frames, midway to Test.
        const float slotsBottom =
            _leftPalmNode->y() + _leftPalmNode->height() / 2 + FRAME_BORDER + SHORT_GAP;
        const float from = std::max(lowestBottom, slotsBottom);
        return from + std::max(0.0f, (testBtn()->y() - from - COMMENT_HEIGHT) / 2);
    }
    // Midway between the heart and the labels, but never where the swinging heart reaches.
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
    image->setScale(slot->scaleX());
    image->setPosition(slot->x() - image->width() / 2, slot->y() - image->height() / 2);
    // The filled slot's picture stands for it; activating it taps the slot over it.
    const auto& lang = LanguageManager::data();
    image->setAccess(pf::AccessInfo{pf::AccessRole::Button,
                                    left ? lang.yourPhotoChosen : lang.theirPhotoChosen,
                                    left ? _yourPhotoTf : _theirPhotoTf});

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
