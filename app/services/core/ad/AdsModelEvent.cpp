/*
 * Wraps the type in an event and hands it to the dispatcher.
 */
#include "app/services/core/ad/AdsModelEvent.hpp"

#include "app/services/core/APIManager.hpp"

void AdsModelEvent::send(const std::string& type) {
    AdsModelEvent event(type);
    APIManager::dispatcher.dispatchEvent(event);
}
