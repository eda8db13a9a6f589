/*
 * Describes the palm test to the shared picture screen, which builds and runs it from this
 * description.
 */
#include "app/screens/palm/view/PalmScreenVC.hpp"

#include "app/MatchTypes.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"

// The braces fill Events by position, and since these are all strings a swapped pair would still
// compile.
PictureScreenVC::Events PalmScreenVC::events() {
    return {TEST_COMPLETED, AGAIN_CLICKED,       FACEBOOK_NOT_SUPPORTED, BACK_CLICKED,
            CAMERA_CLICKED, IMAGE_NOT_SUPPORTED, WILL_SHOW_RESULT};
}

PalmScreenVC::PalmScreenVC()
    : PictureScreenVC({"PalmScreenVC", events(), LanguageManager::data().palmMatch,
                       AssetList::PALM_NODE, MatchTypes::PALM}) {}
