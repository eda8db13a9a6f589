#include "platform/device/Locale.hpp"

#include <SDL.h>

namespace pf {

std::vector<std::string> Locale::preferred() {
    std::vector<std::string> out;
    // On Linux SDL reads LANG, then LANGUAGE; its hint SDL_PREFERRED_LOCALES overrides both.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string s = l->language;
        if (l->country) s += std::string("_") + l->country;
        out.push_back(std::move(s));
    }
    SDL_free(locales);
    return out;
}

std::string Locale::requested() {
    // On the desktop the command line's --lang does this; the app reads it itself.
    return {};
}

void Locale::shown(const std::string&) {
    // A window has no document to mark.
}

}  // namespace pf
