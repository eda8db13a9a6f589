/*
 * Holds the app's texts in Korean as one compile-time constant, which a Kor object takes over when
 * it is built. LanguageManager reaches it through its entry for "ko", so a locale such as "ko-KR"
 * ends here. The members are initialised by name, yet still have to stand in the order in which
 * Texts declares them. The rows of comments have no names: their order, from the most discouraging
 * to the most hopeful, is what tells the bands apart.
 */
#include "app/modules/language/model/Kor.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "이름 궁합",
    .palmMatch = "손금 궁합",
    .photoMatch = "사진 궁합",
    .pickTest = "테스트를 골라 보세요",
    .test = "테스트",
    .back = "뒤로",
    .yourPalm = "내 손금",
    .theirPalm = "상대 손금",
    .yourPhoto = "내 사진",
    .theirPhoto = "상대 사진",
    .yourName = "내 이름",
    .theirName = "상대 이름",
    .camera = "카메라",
    .gallery = "갤러리",
    .select = "선택",
    .analysing = "분석 중",
    .again = "다시",
    .moreGame = "더 많은 게임",
    .facebookNotSupported = "Facebook을 지원하지 않아요.",
    .imageNotSupported = "지원하지 않는 이미지예요.",
    .warning = "알림",
    .nameMatchTitle = "두 사람의 이름 궁합은 XX%",
    .palmMatchTitle = "두 사람의 손금 궁합은 XX%",
    .photoMatchTitle = "두 사람의 사진 궁합은 XX%",
    .nameMatchInfo =
        "12,000년 된 언어 알고리즘이 글로 쓰인 운명을 따라가 당신의 사랑을 찾아 줍니다.",
    .palmMatchInfo = "6,000년 된 손금 알고리즘이 손금을 읽어 당신의 사랑을 찾아 줍니다.",
    .photoMatchInfo = "70년 된 사진 알고리즘이 사진을 분석해 당신의 사랑을 찾아 줍니다.",
    .loadingText = "불러오는 중...",
    .yourPhotoChosen = "내 사진, 선택됨",
    .theirPhotoChosen = "상대 사진, 선택됨",
    .share = "공유",
    .ok = "확인",
    .advert = "광고",
    .closeAdvert = "광고 닫기",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"사랑은 쉽지 않아요. 잊어버려요!", "다른 곳에서 사랑을 찾아봐요.",
         "이 방정식엔 사랑이 빠져 있어요."},
        {"누군가는 더 노력해야 해요!", "음... 할 일이 많네요...",
         "가능성이 낮아요. 다른 사람을 찾아봐요!"},
        {"마음을 고백할 때예요!", "타이밍이 비결이에요.", "어느 쪽으로든 갈 수 있어요."},
        {"희망이 있어요. 지금 관계를 가꿔 봐요.", "흥미롭네요. 노력하면 더 좋아질 거예요.",
         "조금만 노력하면 진정한 사랑이 보일 거예요."},
        {"나쁘지 않아요! 포기하지 마요!", "좋아요! 계속 가요!", "올바른 길을 가고 있어요."},
        {"두 사람에겐 특별한 무언가가 있어요!", "완벽해요! 테스트할 필요도 없어요.",
         "진정한 사랑을 찾았어요!"},
    }},
};

}  // namespace

Kor::Kor() {
    // TEXTS is the single source of the wording. The title texts are passed on with their XX still
    // in them, since nothing here puts a number in.
    fill(TEXTS);
}
