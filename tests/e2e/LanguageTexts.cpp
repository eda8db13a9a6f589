// Prints every language table as one JSON object (code -> field -> text, and the comments by
// band), for the driver tests that check each screen's texts against the table.
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/modules/language/model/LanguageManager.hpp"

int main() {
    // Starts as null and becomes an object at the first insertion, so an empty list of codes would
    // print null.
    nlohmann::json all;
    for (const std::string& code : LanguageManager::codes()) {
        const auto t = LanguageManager::create(code);
        // Each entry is a pair that begins with a string, which is what makes the library build an
        // object here; one entry of another shape would turn the whole list into an array.
        nlohmann::json j = {
            {"mainMenuHeader", t->mainMenuHeader},
            {"nameMatch", t->nameMatch},
            {"palmMatch", t->palmMatch},
            {"photoMatch", t->photoMatch},
            {"pickTest", t->pickTest},
            {"test", t->test},
            {"back", t->back},
            {"yourPalm", t->yourPalm},
            {"theirPalm", t->theirPalm},
            {"yourPhoto", t->yourPhoto},
            {"theirPhoto", t->theirPhoto},
            {"yourName", t->yourName},
            {"theirName", t->theirName},
            {"camera", t->camera},
            {"gallery", t->gallery},
            {"select", t->select},
            {"analysing", t->analysing},
            {"again", t->again},
            {"moreGame", t->moreGame},
            {"facebookNotSupported", t->facebookNotSupported},
            {"imageNotSupported", t->imageNotSupported},
            {"warning", t->warning},
            {"loadingText", t->loadingText},
            {"yourPhotoChosen", t->yourPhotoChosen},
            {"theirPhotoChosen", t->theirPhotoChosen},
            {"share", t->share},
            {"ok", t->ok},
            {"advert", t->advert},
            {"closeAdvert", t->closeAdvert},
        };
        j["comments"] = t->comments;
        // Keys are kept sorted, so the output follows their alphabetical order, not that of
        // codes(); a repeated code would overwrite the earlier entry.
        all[code] = j;
    }
    // Indents by one space a level. Text that is not valid UTF-8 makes dump throw, which ends the
    // program before anything is printed.
    std::cout << all.dump(1) << "\n";
    return 0;
}
