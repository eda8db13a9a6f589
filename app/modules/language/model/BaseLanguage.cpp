/*
 * Turns a constant table of string pointers into the strings and the comment map of a language
 * object. The language constructors call fill once, and nothing in the object points back to the
 * table afterwards. A new text needs a pointer in Texts, a string member and a line in fill;
 * without that line the member stays empty whatever the tables say.
 */
#include "app/modules/language/model/BaseLanguage.hpp"

namespace {

// A field a table leaves out stays empty, for the completeness test to name.
const char* text(const char* s) {
    // A std::string must not be built from a null pointer, and null is what a designated
    // initializer leaves in an omitted field.
    return s ? s : "";
}

}  // namespace

void BaseLanguage::fill(const Texts& t) {
    mainMenuHeader = text(t.mainMenuHeader);
    nameMatch = text(t.nameMatch);
    palmMatch = text(t.palmMatch);
    photoMatch = text(t.photoMatch);
    pickTest = text(t.pickTest);
    test = text(t.test);
    back = text(t.back);
    yourPalm = text(t.yourPalm);
    theirPalm = text(t.theirPalm);
    yourPhoto = text(t.yourPhoto);
    theirPhoto = text(t.theirPhoto);
    yourName = text(t.yourName);
    theirName = text(t.theirName);
    camera = text(t.camera);
    gallery = text(t.gallery);
    select = text(t.select);
    analysing = text(t.analysing);
    again = text(t.again);
    moreGame = text(t.moreGame);
    facebookNotSupported = text(t.facebookNotSupported);
    imageNotSupported = text(t.imageNotSupported);
    warning = text(t.warning);
    nameMatchTitle = text(t.nameMatchTitle);
    palmMatchTitle = text(t.palmMatchTitle);
    photoMatchTitle = text(t.photoMatchTitle);
    nameMatchInfo = text(t.nameMatchInfo);
    palmMatchInfo = text(t.palmMatchInfo);
    photoMatchInfo = text(t.photoMatchInfo);
    loadingText = text(t.loadingText);
    yourPhotoChosen = text(t.yourPhotoChosen);
    theirPhotoChosen = text(t.theirPhotoChosen);
    share = text(t.share);
    ok = text(t.ok);
    advert = text(t.advert);
    closeAdvert = text(t.closeAdvert);
    // Makes a second fill replace the comments; without it a band of three would grow to six.
    comments.clear();
    for (std::size_t band = 0; band < BANDS.size(); ++band) {
        // The map sorts its keys as text: "high", "low", "lowMid", "lowest", "mid", "upperMid". Go
        // through BANDS when the order of the bands matters.
        auto& list = comments[BANDS[band]];
        // A null comment is still added, as an empty string, so a band keeps three entries.
        for (const char* c : t.comments[band]) list.emplace_back(text(c));
    }
}
