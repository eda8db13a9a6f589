// Names of the pictures of the permanent set.
#pragma once

#include <string>

// The strings are lookup keys, for getPermanentAsset and for the groups in ScreenAssets, so each
// must equal the picture's name in the set; a misspelt one compiles and simply finds nothing.
class AssetList {
public:
    static inline const std::string CAMERA = "Camera";
    static inline const std::string BUTTON = "Button";
    static inline const std::string CAMERA_NODE = "CameraNode";
    static inline const std::string FF = "FF";
    static inline const std::string MF = "MF";
    static inline const std::string HEART = "Heart";
    static inline const std::string MM = "MM";
    static inline const std::string PALM = "Palm";
    static inline const std::string PALM_NODE = "PalmNode";
    static inline const std::string TINY_HEART = "TinyHeart";
    static inline const std::string TOP_HEADER = "TopHeader";
    static inline const std::string MASK = "Mask";
    static inline const std::string GALLERY = "Gallery";
    // The key differs from the constant's name: lookups use "FB-Connect", not "Facebook".
    static inline const std::string FACEBOOK = "FB-Connect";
};
