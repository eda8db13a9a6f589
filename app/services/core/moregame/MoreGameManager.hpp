// Shows a network's page of other apps, by the network's key. Not started in this app.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/services/core/moregame/IMoreGames.hpp"

class MoreGameManager {
public:
    static MoreGameManager& instance();

    // Stores the model under the key and starts it.
    void registerModel(const std::string& publisher, std::shared_ptr<IMoreGames> model);
    // Both do nothing while the hub is not initialised or no model is under the key.
    void ShowMoreApp(const std::string& publisher);
    void CachMoreApp(const std::string& publisher);

    // Tests only: forget every model.
    void resetForTests() { _moreGameModels.clear(); }

private:
    MoreGameManager() = default;
    std::shared_ptr<IMoreGames> ready(const std::string& publisher) const;

    std::map<std::string, std::shared_ptr<IMoreGames>> _moreGameModels;
};
