/*
 * Keeps more-games models by publisher key and forwards page requests to them. Registration starts
 * a model at once; later requests pass through ready(), which yields nothing until the hub is
 * initialised.
 */
#include "app/services/core/moregame/MoreGameManager.hpp"

#include <stdexcept>

#include "app/services/core/APIManager.hpp"

MoreGameManager& MoreGameManager::instance() {
    static MoreGameManager manager;
    return manager;
}

void MoreGameManager::registerModel(const std::string& publisher,
                                    std::shared_ptr<IMoreGames> model) {
    // Thrown before the map is touched, so an earlier model stays.
    if (!model)
        throw std::logic_error("There is no more-games model to register as : " + publisher);
    _moreGameModels[publisher] = model;
    model->start();
}

// The returned copy shares ownership, keeping the model alive throughout the call.
std::shared_ptr<IMoreGames> MoreGameManager::ready(const std::string& publisher) const {
    if (!APIManager::isInitialized()) return nullptr;
    auto it = _moreGameModels.find(publisher);
    return it == _moreGameModels.end() ? nullptr : it->second;
}

void MoreGameManager::ShowMoreApp(const std::string& publisher) {
    if (auto model = ready(publisher)) model->ShowMoreApp();
}

void MoreGameManager::CachMoreApp(const std::string& publisher) {
    if (auto model = ready(publisher)) model->CachMoreApp();
}
