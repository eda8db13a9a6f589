// A language table: every text the app shows, by name, and the result comments. All empty here; a
// language subclass fills them in its constructor.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

class BaseLanguage {
public:
    virtual ~BaseLanguage() = default;

    // The band keys of `comments`, lowest band first.
    static constexpr std::array<const char*, 6> BANDS = {"lowest", "low",      "lowMid",
                                                         "mid",    "upperMid", "high"};

    // A table as constant data, in the order of the fields below; comments by band, lowest
    // first. A language keeps its texts so and fills itself from them, which costs far less
    // code than filling each field in place.
    struct Texts {
        const char *mainMenuHeader, *nameMatch, *palmMatch, *photoMatch, *pickTest, *test, *back,
            *yourPalm, *theirPalm, *yourPhoto, *theirPhoto, *yourName, *theirName, *camera,
            *gallery, *select, *analysing, *again, *moreGame, *facebookNotSupported,
            *imageNotSupported, *warning, *nameMatchTitle, *palmMatchTitle, *photoMatchTitle,
            *nameMatchInfo, *palmMatchInfo, *photoMatchInfo, *loadingText, *yourPhotoChosen,
            *theirPhotoChosen, *share, *ok, *advert, *closeAdvert;
        std::array<std::array<const char*, 3>, 6> comments;
    };

    std::string mainMenuHeader;
    std::string nameMatch;
    std::string palmMatch;
    std::string photoMatch;
    std::string pickTest;
    std::string test;
    std::string back;
    std::string yourPalm;
    std::string theirPalm;
    std::string yourPhoto;
    std::string theirPhoto;
    std::string yourName;
    std::string theirName;
    std::string camera;
    std::string gallery;
    std::string select;
    std::string analysing;
    std::string again;
    std::string moreGame;
    std::string facebookNotSupported;
    std::string imageNotSupported;
    std::string warning;
    // Share titles: "XX" stands for the percentage.
    std::string nameMatchTitle;
    std::string palmMatchTitle;
    std::string photoMatchTitle;
    std::string nameMatchInfo;
    std::string palmMatchInfo;
    std::string photoMatchInfo;
    std::string loadingText;
    // Names for screen readers: a picture slot once filled, the share picture, what closes an
    // alert, and the test advert and its close control.
    std::string yourPhotoChosen;
    std::string theirPhotoChosen;
    std::string share;
    std::string ok;
    std::string advert;
    std::string closeAdvert;

    // The result comments by band key ("lowest", "low", "lowMid", "mid", "upperMid", "high"),
    // three to a band; the matcher draws one of them.
    std::map<std::string, std::vector<std::string>> comments;

protected:
    void fill(const Texts& t);
};
