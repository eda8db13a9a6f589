/*
 * Supplies the default resize, which only logs the screen's runtime type and the new size.
 */
#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"

#include <typeinfo>

#include "platform/device/Log.hpp"
#include "platform/device/TypeName.hpp"

void ScreenBase::resize(int w, int h) {
    pf::log(pf::readableTypeName(typeid(*this).name()) + " Resize " + std::to_string(w) + " " +
            std::to_string(h));
}
