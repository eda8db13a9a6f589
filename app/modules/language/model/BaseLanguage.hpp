// A language table: every text the app shows, by name, and the result comments. All empty here; a
// language subclass fills them in its constructor.
#pragma once

#include <map>
#include <string>
#include <vector>

class BaseLanguage {
public:
    virtual ~BaseLanguage() = default;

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

    // The result comments by band key ("lowest", "low", "lowMid", "mid", "upperMid", "high"),
    // three to a band; the matcher draws one of them.
    std::map<std::string, std::vector<std::string>> comments;
};
