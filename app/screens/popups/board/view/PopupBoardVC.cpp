/*
 * Wraps a board record in a named, childless display object, which create() makes from a request's
 * parameter and which detaches itself on leaving the scene.
 */
#include "app/screens/popups/board/view/PopupBoardVC.hpp"

#include <stdexcept>

PopupBoardVC::PopupBoardVC(PopupBoardDataVO data) : _data(std::move(data)) {
    setName("boardPopup");
}

std::shared_ptr<PopupBoardVC> PopupBoardVC::create(const std::any& param) {
    // Null for an empty parameter or another type, which the next line turns into an error.
    const auto* data = std::any_cast<PopupBoardDataVO>(&param);
    if (!data) throw std::logic_error("The board popup needs a PopupBoardDataVO");
    return std::make_shared<PopupBoardVC>(*data);
}

void PopupBoardVC::initialize(const std::shared_ptr<IAssetModel>&) {}

void PopupBoardVC::didExitScene() {
    removeFromParent();
}
