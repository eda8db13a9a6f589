/*
 * Lays out a test's result as a tree of display objects, renders it to pixels and turns those into
 * PNG bytes. The drawing step adds children from the background up, so whatever is added later
 * covers what came before, and each block's top edge is worked out from the height of the one
 * above it. After rendering, the places of the named texts and pictures are converted from layout
 * units to card pixels. The asynchronous path draws on the calling thread, gives only the raster
 * to a worker for encoding, and posts the bytes back through the main thread queue.
 */
#include "app/modules/share/ResultCard.hpp"

#include <algorithm>
#include <thread>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/MatchTypes.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderTexture.hpp"
#include "platform/display/TextField.hpp"
#include "platform/media/PngCodec.hpp"

namespace {

// The card is laid out on a canvas as wide as the app's (720 units), drawn at 1.5 pixels a
// unit, so that the app's pictures and texts keep the proportions they have on screen.
constexpr float UNITS_W = 720;
constexpr float SCALE = static_cast<float>(ResultCard::WIDTH) / UNITS_W;
// 1080 / 720 gives a scale of 1.5, so the card's 1350 pixels are 900 units high.
constexpr float UNITS_H = ResultCard::HEIGHT / SCALE;
constexpr float MARGIN = 30;
constexpr std::uint32_t BACKGROUND = 0xC2185B;
constexpr std::uint32_t PANEL = 0xE91E63;
constexpr std::uint32_t WHITE = 0xFFFFFF;

// Gathers the card's children together with the named texts and pictures whose places are reported
// after rendering. Quads are not recorded, and neither is the header picture, which is added to
// the card directly.
struct Builder {
    pf::Sprite card;
    std::vector<std::pair<std::string, std::shared_ptr<pf::TextField>>> texts;
    std::vector<std::pair<std::string, std::shared_ptr<pf::DisplayObject>>> pictures;

    void text(const std::string& name, const std::string& value, float x, float y, float w, float h,
              float size, bool wrap) {
        auto tf = std::make_shared<pf::TextField>(w, h, value, GameConfig::MAIN_FONT, size, WHITE);
        tf->setName(name);
        tf->setHAlign(pf::HAlign::Center);
        tf->setVAlign(pf::VAlign::Center);
        tf->setWordWrap(wrap);
        // The box stays as given and the letters shrink to fit it, so the size passed in is an
        // upper limit.
        tf->setAutoScale(true);
        tf->setPosition(x, y);
        card.addChild(tf);
        texts.emplace_back(name, tf);
    }

    // The picture fitted whole into the box and centred on it, never enlarged past `maxScale`.
    std::shared_ptr<pf::Image> picture(const std::string& name, const pf::TexturePtr& texture,
                                       float x, float y, float w, float h, float maxScale) {
        // A missing or zero-sized texture adds nothing and gives null, which callers must expect.
        // The size test also keeps the divisions below from dividing by zero.
        if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
        auto image = std::make_shared<pf::Image>(texture);
        image->setName(name);
        // The smallest ratio wins. A 400 x 200 picture in a 290 x 200 box gets min(0.725, 1), so
        // it is drawn 290 x 145 and moved down 27.5 units to centre it.
        const float s = std::min({w / texture->width(), h / texture->height(), maxScale});
        image->setScale(s);
        image->setPosition(x + (w - texture->width() * s) / 2, y + (h - texture->height() * s) / 2);
        card.addChild(image);
        pictures.emplace_back(name, image);
        return image;
    }

    void quad(float x, float y, float w, float h, std::uint32_t color) {
        auto q = std::make_shared<pf::Quad>(w, h, color);
        q->setPosition(x, y);
        card.addChild(q);
    }
};

pf::Rect toPixels(const pf::Rect& r) {
    return {r.x * SCALE, r.y * SCALE, r.width * SCALE, r.height * SCALE};
}

// A missing picture is logged and returned as null, so the card is still drawn without it.
pf::TexturePtr asset(const std::shared_ptr<IAssetModel>& assets, const std::string& name) {
    pf::TexturePtr t = assets ? assets->getPermanentAsset(name) : nullptr;
    if (!t) pf::log("ResultCard: no picture named \"" + name + "\"");
    return t;
}

}  // namespace

ResultCard::Drawn ResultCard::draw(const Content& content,
                                   const std::shared_ptr<IAssetModel>& assets) {
    Builder b;
    b.quad(0, 0, UNITS_W, UNITS_H, BACKGROUND);

    // The header: the screens' own header picture with the test's title over it.
    float top = 0;
    if (auto header = asset(assets, AssetList::TOP_HEADER)) {
        auto image = std::make_shared<pf::Image>(header);
        image->setWidth(UNITS_W);
        // The height is capped at 150 units and then read back, because the title box and
        // everything down to the heart are placed from where the header ends.
        image->setHeight(std::min(image->height(), 150.f));
        b.card.addChild(image);
        top = image->height();
    } else {
        top = 130;
    }
    b.text("header", content.header, MARGIN, 0, UNITS_W - 2 * MARGIN, top, 90, false);

    // The result panel, below the header and above the texts at the foot.
    const float textsTop = 600;
    // The panel always ends at 600: without a header picture, top is 130, so it starts at 145 and
    // is 455 high.
    b.quad(MARGIN / 2, top + 15, UNITS_W - MARGIN, textsTop - top - 15, PANEL);
    top += 30;

    const bool names = content.matchType == MatchTypes::NAME;
    float heartTop;
    if (names) {
        // (720 - 60 - 80) / 2 gives each name 290 units, with the 80 left between them for the
        // small heart.
        const float w = (UNITS_W - 2 * MARGIN - 80) / 2, h = 80;
        b.text("leftName", content.leftName, MARGIN, top, w, h, 56, true);
        b.text("rightName", content.rightName, UNITS_W - MARGIN - w, top, w, h, 56, true);
        b.picture("tinyHeart", asset(assets, AssetList::TINY_HEART), MARGIN + w, top, 80, h, 1);
        heartTop = top + h + 10;
    } else {
        const float w = 290, h = 200, frame = 6;
        // The left edges come to 40 and 390, so both boxes stand 10 units inside the margins with
        // 60 between them.
        const float xs[2] = {MARGIN + 10, UNITS_W - MARGIN - 10 - w};
        const pf::TexturePtr pics[2] = {content.leftPicture, content.rightPicture};
        for (int i = 0; i < 2; ++i) {
            if (!pics[i]) continue;
            const float s = std::min(w / pics[i]->width(), h / pics[i]->height());
            const float pw = pics[i]->width() * s, ph = pics[i]->height() * s;
            // The frame is a white quad 6 units larger than the fitted picture on each side, added
            // first so that the picture covers its middle. Its size repeats the fit made in
            // picture(), where the huge maxScale lets small pictures grow by the same ratio; the
            // two must stay in step.
            b.quad(xs[i] + (w - pw) / 2 - frame, top + (h - ph) / 2 - frame, pw + 2 * frame,
                   ph + 2 * frame, WHITE);
            b.picture(i == 0 ? "leftPicture" : "rightPicture", pics[i], xs[i], top, w, h, 1e6f);
        }
        heartTop = top + h + 15;
    }

    // The heart filled to the percentage, as the screen shows it at the end of the count-up.
    const float heartH = textsTop - 15 - heartTop, heartW = UNITS_W - 2 * MARGIN;
    std::vector<pf::TexturePtr> frames;
    if (assets) frames = assets->getPermanentAssets("Frame-");
    pf::TexturePtr heart;
    if (!frames.empty()) {
        const auto n = static_cast<long>(frames.size());
        // Whole-number division picks the frame: with 50 frames, 73 percent gives 3650 / 100 - 1 =
        // 35. The clamp turns the -1 of 0 percent into the first frame and holds anything above
        // 100 at the last.
        const long at = std::clamp(n * static_cast<long>(content.percentage) / 100 - 1, 0L, n - 1);
        heart = frames[static_cast<std::size_t>(at)];
    } else {
        heart = asset(assets, AssetList::HEART);
    }
    auto heartImage = b.picture("heart", heart, MARGIN, heartTop, heartW, heartH, 2);
    pf::Rect heartBox{MARGIN, heartTop, heartW, heartH};
    // The fitted heart is usually smaller than its area, so the percentage is placed by the
    // heart's real bounds. With no heart picture the whole area stands in for it.
    if (heartImage) heartBox = heartImage->getBounds(&b.card);
    b.text("percentage", std::to_string(content.percentage) + "%",
           heartBox.x + heartBox.width * 0.15f, heartBox.y + heartBox.height * 0.2f,
           heartBox.width * 0.7f, heartBox.height * 0.5f, 90, false);

    // The texts at the foot.
    const float w = UNITS_W - 2 * MARGIN;
    b.text("comment", content.comment, MARGIN, textsTop + 10, w, 90, 44, true);
    b.text("title", content.title, MARGIN, textsTop + 110, w, 60, 44, true);
    b.text("caption", content.caption, MARGIN, textsTop + 175, w, 45, 30, true);
    // The foot texts are stacked without overlap: comment 610 to 700, title 710 to 770, caption
    // 775 to 820, app name 830 to 885.
    b.text("appName", APP_NAME, MARGIN, UNITS_H - 70, w, 55, 44, false);

    pf::RenderTexture target(UNITS_W, UNITS_H, SCALE);
    const pf::Matrix identity{1, 0, 0, 1, 0, 0};
    target.drawBundled([&] { target.draw(b.card, &identity); });

    Drawn drawn;
    drawn.raster = target.toRaster();
    // The card is opaque: what a viewer shows over its own background must not show through.
    for (auto& p : drawn.raster.pixels()) p |= 0xFF000000u;
    for (auto& [name, tf] : b.texts) {
        const pf::Rect box{tf->x(), tf->y(), tf->boxWidth(), tf->boxHeight()};
        // An empty text covers nothing, so its ink is a zero-sized rectangle at the box's corner.
        // Otherwise the measured bounds are relative to the field and need its position added.
        pf::Rect ink = tf->text().empty() ? pf::Rect{tf->x(), tf->y(), 0, 0} : tf->textBounds();
        if (!tf->text().empty()) {
            ink.x += tf->x();
            ink.y += tf->y();
        }
        drawn.parts.push_back({name, toPixels(box), toPixels(ink)});
    }
    for (auto& [name, picture] : b.pictures) {
        // Bounds are taken in the card's space, so they include the scale and position set by
        // picture(). A picture has no separate ink, so both rectangles are the same.
        const pf::Rect r = picture->getBounds(&b.card);
        drawn.parts.push_back({name, toPixels(r), toPixels(r)});
    }
    return drawn;
}

std::string ResultCard::encode(const pf::Raster& raster) {
    return pf::PngCodec::encodePng(raster, 6);
}

void ResultCard::make(const Content& content, const std::shared_ptr<IAssetModel>& assets,
                      std::function<void(std::shared_ptr<const std::string>)> done) {
    // Only the raster is kept from the drawing. Shared ownership keeps the pixels alive after this
    // method returns, while the detached worker reads them.
    auto raster = std::make_shared<pf::Raster>(draw(content, assets).raster);
    auto& queue = pf::MainThreadQueue::instance();
    // The captures are evaluated here, before the thread starts, so the poster and the work token
    // are obtained on the calling thread. The token travels with the worker and then with the
    // posted call, so the work counts as pending without a gap. The lambda is mutable because it
    // moves both the callback and the token onward.
    std::thread([raster, done = std::move(done), poster = queue.poster(),
                 token = queue.beginWork()]() mutable {
        std::string bytes = encode(*raster);
        std::shared_ptr<const std::string> png;
        // No bytes means that encoding failed; the pointer then stays null and the callback is
        // still called.
        if (!bytes.empty()) png = std::make_shared<const std::string>(std::move(bytes));
        poster.post([done = std::move(done), png] { done(png); }, std::move(token));
    }).detach();
}

std::string ResultCard::fileName(const std::string& matchType, std::uint32_t percentage) {
    return "cupidore-" + matchType + "-" + std::to_string(percentage) + ".png";
}
