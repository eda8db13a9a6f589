/*
 * Holds the app's texts in Japanese as one compile-time constant and hands them over when a Jpn
 * object is built, which LanguageManager does for the code "ja". Designated initialisers must
 * follow the order in which Texts declares its members, so a new text goes at the matching place
 * here. The three title texts hold XX right before the percent sign, as in "相性はXX%". A row of
 * comments is tied to its band by position alone, so moving a row changes the band it belongs to.
 */
#include "app/modules/language/model/Jpn.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "名前占い",
    .palmMatch = "手相占い",
    .photoMatch = "写真占い",
    .pickTest = "占いを選んでね",
    .test = "診断する",
    .back = "戻る",
    .yourPalm = "あなたの手相",
    .theirPalm = "相手の手相",
    .yourPhoto = "あなたの写真",
    .theirPhoto = "相手の写真",
    .yourName = "あなたの名前",
    .theirName = "相手の名前",
    .camera = "カメラ",
    .gallery = "ギャラリー",
    .select = "選択",
    .analysing = "診断中",
    .again = "もう一度",
    .moreGame = "他のゲーム",
    .facebookNotSupported = "Facebookは利用できません。",
    .imageNotSupported = "この画像は使えません。",
    .warning = "お知らせ",
    .nameMatchTitle = "ふたりの名前の相性はXX%",
    .palmMatchTitle = "ふたりの手相の相性はXX%",
    .photoMatchTitle = "ふたりの写真の相性はXX%",
    .nameMatchInfo =
        "1万2000年の歴史を持つ言語アルゴリズムが、書かれた運命をたどって恋の相手と結びつけます。",
    .palmMatchInfo =
        "6000年の歴史を持つ手相アルゴリズムが、手のひらの線を読み解いて恋の相手と結びつけます。",
    .photoMatchInfo =
        "70年の歴史を持つ写真アルゴリズムが、写真を読み解いて恋の相手と結びつけます。",
    .loadingText = "読み込み中...",
    .yourPhotoChosen = "あなたの写真（選択済み）",
    .theirPhotoChosen = "相手の写真（選択済み）",
    .share = "シェア",
    .ok = "OK",
    .advert = "広告",
    .closeAdvert = "広告を閉じる",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"恋は簡単じゃない。あきらめよう！", "恋は別の場所で探そう。",
         "この方程式には愛が足りない。"},
        {"どちらかがもっと頑張らないと！", "うーん…やることがたくさん…",
         "可能性は低め。ほかの人を探そう！"},
        {"気持ちを伝えるときが来た！", "タイミングが秘訣。", "どちらに転ぶかわからない。"},
        {"希望はある。今あるものを大切に。", "おもしろい、努力次第でもっと良くなる。",
         "少し頑張れば本当の恋が見えてくるかも。"},
        {"悪くない！あきらめないで！", "いいね！その調子！", "正しい道を進んでいるよ。"},
        {"ふたりには特別な何かがある！", "完璧！試すまでもない。", "運命の人を見つけたね！"},
    }},
};

}  // namespace

Jpn::Jpn() {
    // The whole table goes over in this one call, so editing a text above needs no change here.
    fill(TEXTS);
}
