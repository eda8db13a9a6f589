/*
 * Holds the app's texts in Thai as one compile-time constant that a Tha object takes over when it
 * is built; LanguageManager makes one for the code "th". The initialisers have to keep the order
 * of the members in Texts, and the rows of comments keep theirs from lowest to highest band. Thai
 * puts no spaces between words, so the spaces in these texts part phrases: "รูปของคุณ เลือกแล้ว"
 * has one between the label and its "chosen" note.
 */
#include "app/modules/language/model/Tha.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "ดูดวงชื่อ",
    .palmMatch = "ดูลายมือ",
    .photoMatch = "ดูดวงจากรูป",
    .pickTest = "เลือกแบบทดสอบ",
    .test = "ทดสอบ",
    .back = "กลับ",
    .yourPalm = "ฝ่ามือของคุณ",
    .theirPalm = "ฝ่ามือของเขา",
    .yourPhoto = "รูปของคุณ",
    .theirPhoto = "รูปของเขา",
    .yourName = "ชื่อของคุณ",
    .theirName = "ชื่อของเขา",
    .camera = "กล้อง",
    .gallery = "คลังภาพ",
    .select = "เลือก",
    .analysing = "กำลังวิเคราะห์",
    .again = "อีกครั้ง",
    .moreGame = "เกมอื่นๆ",
    .facebookNotSupported = "ไม่รองรับ Facebook",
    .imageNotSupported = "ไม่รองรับรูปภาพนี้",
    .warning = "คำเตือน",
    .nameMatchTitle = "ชื่อของคุณทั้งคู่เข้ากันได้ XX%",
    .palmMatchTitle = "ลายมือของคุณทั้งคู่เข้ากันได้ XX%",
    .photoMatchTitle = "รูปของคุณทั้งคู่เข้ากันได้ XX%",
    .nameMatchInfo = "อัลกอริทึมภาษาศาสตร์อายุ 12,000 ปีจะตามรอยชะตาที่ถูกเขียนไว้ เพื่อพาคุณไปพบรักแท้",
    .palmMatchInfo = "อัลกอริทึมดูลายมืออายุ 6,000 ปีจะอ่านเส้นลายมือของคุณ เพื่อพาคุณไปพบรักแท้",
    .photoMatchInfo = "อัลกอริทึมภาพถ่ายอายุ 70 ปีจะวิเคราะห์รูปของคุณ เพื่อพาคุณไปพบรักแท้",
    .loadingText = "กำลังโหลด...",
    .yourPhotoChosen = "รูปของคุณ เลือกแล้ว",
    .theirPhotoChosen = "รูปของเขา เลือกแล้ว",
    .share = "แชร์",
    .ok = "ตกลง",
    .advert = "โฆษณา",
    .closeAdvert = "ปิดโฆษณา",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"ความรักไม่ง่าย ลืมไปเถอะ!", "ลองหารักที่อื่นดู", "สมการนี้ขาดความรัก"},
        {"ใครสักคนต้องพยายามมากกว่านี้!", "อืม... ยังต้องทำอีกเยอะ...", "โอกาสน้อย หาคนใหม่เถอะ!"},
        {"ถึงเวลาบอกความรู้สึกแล้ว!", "จังหวะคือเคล็ดลับ", "เรื่องนี้ออกได้ทั้งสองทาง"},
        {"ยังมีหวัง ดูแลสิ่งที่มีให้ดีขึ้น", "น่าสนใจ ถ้าพยายามอีกนิดจะดีขึ้น", "พยายามอีกนิด รักแท้อาจอยู่ไม่ไกล"},
        {"ไม่เลวเลย! อย่ายอมแพ้!", "เยี่ยม! ไปต่อเลย!", "คุณมาถูกทางแล้ว"},
        {"คุณสองคนมีอะไรพิเศษ!", "สมบูรณ์แบบ! ไม่ต้องพิสูจน์อีกแล้ว", "คุณเจอรักแท้แล้ว!"},
    }},
};

}  // namespace

Tha::Tha() {
    // Every text is a single literal here, so a long one can be edited without minding a join. The
    // titles go over with XX still in them, set directly before the percent sign.
    fill(TEXTS);
}
