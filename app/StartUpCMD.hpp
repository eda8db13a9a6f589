// Start-up: the UI factory's pictures, the screen layers, the font, the first screen, the
// permanent pictures and the service library, in that order.
#pragma once

#include <memory>

#include "platform/mvc/Command.hpp"

class AssetModel;
class ScreenManagerModel;

class StartUpCMD : public pf::Command {
public:
    void prepare() override;
    void execute() override;

private:
    std::shared_ptr<ScreenManagerModel> _screenManagerModel;
    std::shared_ptr<AssetModel> _assetModel;
};
