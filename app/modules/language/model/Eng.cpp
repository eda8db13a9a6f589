/*
 * Supplies the English wording, copied into the object at construction. The table names its
 * fields, and C++ demands that they come in the order in which Texts declares them, so a new text
 * goes at the same place here as there. A field may be left out and still compile, which is why a
 * forgotten text shows up as an empty string and not as a build error.
 */
#include "app/modules/language/model/Eng.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Name Match",
    .palmMatch = "Palm Match",
    .photoMatch = "Photo Match",
    .pickTest = "Pick your test",
    .test = "Test",
    .back = "Back",
    .yourPalm = "Your palm",
    .theirPalm = "Their palm",
    .yourPhoto = "Your photo",
    .theirPhoto = "Their photo",
    .yourName = "Your name",
    .theirName = "Their name",
    .camera = "Camera",
    .gallery = "Gallery",
    .select = "Select",
    .analysing = "Analysing",
    .again = "Again",
    .moreGame = "More Games",
    .facebookNotSupported = "Facebook is not supported.",
    .imageNotSupported = "Image is not supported.",
    .warning = "Warning",
    .nameMatchTitle = "Your names match XX%",
    .palmMatchTitle = "Your palms match XX%",
    .photoMatchTitle = "Your photos match XX%",
    .nameMatchInfo =
        "A 12,000 year old linguistic algorithm traces your written destiny to match you to your "
        "love.",
    .palmMatchInfo =
        "A 6,000 year old plam reading algorithm traces your plam lines to match you to your love.",
    // Two blanks after "70", as shipped.
    .photoMatchInfo =
        "A 70  year old photographic algorithm renders your images to match you to your love.",
    .loadingText = "Loading...",
    .yourPhotoChosen = "Your photo, chosen",
    .theirPhotoChosen = "Their photo, chosen",
    .share = "Share",
    .ok = "OK",
    .advert = "Advertisement",
    .closeAdvert = "Close advert",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"Love is not easy; forget it!", "Look elsewhere for love.",
         "Love is missing in this equation."},
        {"Someone needs to work harder!", "Hmm... Lots of work to do...",
         "Chances are low find someone else!"},
        {"It's time to say what you feel!", "Timing is the secret.", "This could go either way."},
        {"There is hope; improve what you have.", "Interesting, this could get better with work.",
         "With a little effort true love might be in sight."},
        {"Not bad! Don't give up!", "Great! Keep going!", "You are on the right track."},
        {"You have something special!", "Perfect! No need to put it to the test.",
         "You have found your true love!"},
    }},
};

}  // namespace

// These texts reach an object only through this constructor. A gap in another language's table is
// not filled from here: the missing text becomes empty there, not English.
Eng::Eng() {
    // The first row of comments lands under "lowest" and the last under "high", so "You have found
    // your true love!" becomes the third entry of comments["high"].
    fill(TEXTS);
}
