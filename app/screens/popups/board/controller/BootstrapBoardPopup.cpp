/*
 * Pairs the board's view class with its mediator class in the context's mediator map.
 */
#include "app/screens/popups/board/controller/BootstrapBoardPopup.hpp"

#include "app/screens/popups/board/controller/PopupBoardMed.hpp"
#include "app/screens/popups/board/view/PopupBoardVC.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapBoardPopup::execute() {
    context().mediatorMap().mapView<PopupBoardVC, PopupBoardMed>();
}
