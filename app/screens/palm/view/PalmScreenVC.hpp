// The palm test: two palm pictures, from the camera or the gallery, scored against each other.
#pragma once

#include <string>

#include "app/screens/picture/view/PictureScreenVC.hpp"

class PalmScreenVC : public PictureScreenVC {
public:
    static inline const std::string TEST_COMPLETED = "PalmScreenVC_TestClicked";
    static inline const std::string AGAIN_CLICKED = "PalmScreenVC_AgainClicked";
    static inline const std::string FACEBOOK_NOT_SUPPORTED = "PalmScreenVC_Facebook_Unsupported";
    static inline const std::string BACK_CLICKED = "PalmScreenVC_BackClicked";
    static inline const std::string CAMERA_CLICKED = "PalmScreenVC_CameraClicked";
    static inline const std::string IMAGE_NOT_SUPPORTED = "PalmScreenVC_Image_Unsupported";
    static inline const std::string WILL_SHOW_RESULT = "PalmScreenVC_WillShowResult";

    PalmScreenVC();

    static Events events();
};
