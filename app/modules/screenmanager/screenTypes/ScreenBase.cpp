#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/device/Log.hpp"

void ScreenBase::resize(int w, int h) {
    int status = 0;
    char* n = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && n ? n : typeid(*this).name();
    std::free(n);
    pf::log(name + " Resize " + std::to_string(w) + " " + std::to_string(h));
}
