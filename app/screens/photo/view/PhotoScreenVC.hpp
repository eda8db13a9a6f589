// The photo test: two photos, from the camera or the gallery, scored against each other.
#pragma once

#include <string>

#include "app/screens/picture/view/PictureScreenVC.hpp"

// Adds no behaviour to the base screen, only the event names; the constructor hands these over
// with the title, slot picture and test type.
class PhotoScreenVC : public PictureScreenVC {
public:
    // Refer to the constant rather than retyping its text, which here ends in TestClicked.
    static inline const std::string TEST_COMPLETED = "PhotoScreenVC_TestClicked";
    static inline const std::string AGAIN_CLICKED = "PhotoScreenVC_AgainClicked";
    static inline const std::string FACEBOOK_NOT_SUPPORTED = "PhotoScreenVC_Facebook_Unsupported";
    static inline const std::string BACK_CLICKED = "PhotoScreenVC_BackClicked";
    static inline const std::string CAMERA_CLICKED = "PhotoScreenVC_CameraClicked";
    static inline const std::string IMAGE_NOT_SUPPORTED = "PhotoScreenVC_Image_Unsupported";
    static inline const std::string WILL_SHOW_RESULT = "PhotoScreenVC_WillShowResult";

    PhotoScreenVC();

    // Static because the constructor calls it while building the base's argument, before the base
    // exists.
    static Events events();
};
