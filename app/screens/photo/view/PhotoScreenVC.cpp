#include "app/screens/photo/view/PhotoScreenVC.hpp"

#include "app/MatchTypes.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"

// The list fills Events by position, and every member is a string, so a swapped pair would still
// compile and send the wrong event.
PictureScreenVC::Events PhotoScreenVC::events() {
    return {TEST_COMPLETED, AGAIN_CLICKED,       FACEBOOK_NOT_SUPPORTED, BACK_CLICKED,
            CAMERA_CLICKED, IMAGE_NOT_SUPPORTED, WILL_SHOW_RESULT};
}

// The title is copied from the language data here, at construction.
PhotoScreenVC::PhotoScreenVC()
    : PictureScreenVC({"PhotoScreenVC", events(), LanguageManager::data().photoMatch,
                       AssetList::CAMERA_NODE, MatchTypes::PHOTO}) {}
