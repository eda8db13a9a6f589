// The app's embedded font. Creating an instance makes it available to text fields under the
// name "Fredoka" (and its full name "Fredoka One").
#pragma once

#include <string>

class EmbedAssets {
public:
    static inline const std::string Fredoka = "Fredoka";
    // The font file inside the install folder.
    static inline const std::string FONT_FILE = "fonts/FredokaOne-Regular.ttf";

    EmbedAssets();
};
