/*
 * Holds the Simplified Chinese wording as one compile-time table and hands it to the base class
 * when a Zho is constructed. The designated initialisers must stay in the order in which
 * BaseLanguage::Texts declares its fields, or the file does not compile. A field left out does
 * compile and silently keeps its default, so a new text needs adding here by hand. The comments
 * table has six bands of three lines each.
 */
#include "app/modules/language/model/Zho.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "名字配对",
    .palmMatch = "手相配对",
    .photoMatch = "照片配对",
    .pickTest = "选择你的测试",
    .test = "测试",
    .back = "返回",
    .yourPalm = "你的手相",
    .theirPalm = "TA的手相",
    .yourPhoto = "你的照片",
    .theirPhoto = "TA的照片",
    .yourName = "你的名字",
    .theirName = "TA的名字",
    .camera = "相机",
    .gallery = "相册",
    .select = "选择",
    .analysing = "分析中",
    .again = "再来一次",
    .moreGame = "更多游戏",
    .facebookNotSupported = "不支持 Facebook。",
    .imageNotSupported = "不支持此图片。",
    .warning = "提示",
    .nameMatchTitle = "你们的名字契合度XX%",
    .palmMatchTitle = "你们的手相契合度XX%",
    .photoMatchTitle = "你们的照片契合度XX%",
    .nameMatchInfo = "一套有12000年历史的语言算法，追寻你写下的命运，为你牵线真爱。",
    .palmMatchInfo = "一套有6000年历史的手相算法，解读你的掌纹，为你牵线真爱。",
    .photoMatchInfo = "一套有70年历史的摄影算法，解读你的照片，为你牵线真爱。",
    .loadingText = "加载中...",
    .yourPhotoChosen = "你的照片，已选择",
    .theirPhotoChosen = "TA的照片，已选择",
    .share = "分享",
    .ok = "确定",
    .advert = "广告",
    .closeAdvert = "关闭广告",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"爱情不容易，放弃吧！", "去别处寻找爱情吧。", "这道方程式里少了爱。"},
        {"有人需要更努力！", "嗯……还有很多功课要做……", "机会不大，换个人吧！"},
        {"是时候说出你的心意了！", "时机就是秘诀。", "结果可好可坏。"},
        {"还有希望，好好经营你们的感情。", "有意思，努力一下会更好。", "再加把劲，真爱就在眼前。"},
        {"不错！别放弃！", "很棒！继续加油！", "你们走在正确的路上。"},
        {"你们之间有特别的东西！", "完美！根本不用测试。", "你找到了真爱！"},
    }},
};

}  // namespace

Zho::Zho() {
    // TEXTS needs no run-time initialisation, so a Zho may be constructed at any point of the
    // start.
    fill(TEXTS);
}
