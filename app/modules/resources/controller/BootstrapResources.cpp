/*
 * Maps AssetModel in the injector, so everyone who injects it shares one store.
 */
#include "app/modules/resources/controller/BootstrapResources.hpp"

#include "app/modules/resources/model/AssetModel.hpp"
#include "platform/mvc/Context.hpp"

void BootstrapResources::execute() {
    context().injector().mapSingleton<AssetModel>();
}
