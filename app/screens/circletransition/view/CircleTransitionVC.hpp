// The circle transition overlay: a white cover that closes in a shrinking circle around a
// point and opens again in a growing one from it. The "Mask" picture (white with a clear
// disc) is scaled about its centre; four white rectangles cover what lies beyond it. While
// visible it takes every touch on the canvas.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"

class IAssetModel;

class CircleTransitionVC : public pf::Sprite {
public:
    // Scale of the mask when fully open and when closed, and the length of either tween.
    static constexpr double OPEN_SCALE = 7;
    static constexpr double CLOSED_SCALE = 0.1;
    static constexpr double TWEEN_TIME = 0.5;

    CircleTransitionVC();

    // Builds the overlay, hidden. Without a "Mask" picture it logs the name and stays empty.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    // A coordinate of -1 stands for xPoint or yPoint.
    void tweenMaskClose(int x = -1, int y = -1);
    void tweenMaskOpen(int x = -1, int y = -1);

    // The centre used for a coordinate given as -1.
    int xPoint = 0;
    int yPoint = 0;

    // For tests and tools.
    bool isBuilt() const { return _mask != nullptr; }
    const std::shared_ptr<pf::Image>& mask() const { return _mask; }

private:
    void startTween(int x, int y, double from, double to, bool hideAtEnd);
    void updateQuads();

    std::function<pf::TexturePtr(const std::string&)> _getTexture;
    std::shared_ptr<pf::Image> _mask;
    std::shared_ptr<pf::Quad> _topQuad, _leftQuad, _rightQuad, _bottomQuad;
};
