/*
 * Supplies the Arabic wording of the app and loads it into a language object when one is built.
 * The wording sits in a constant table of string pointers, read by the constructor through the
 * fill it inherits, after which the object holds its own strings. The sentences are stored in
 * reading order, first letter first, so the right-to-left layout is left to whatever draws them.
 * In the share titles the "XX" must survive any rewording, since it marks the place of the
 * percentage.
 */
#include "app/modules/language/model/Ara.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "توافق الأسماء",
    .palmMatch = "قراءة الكف",
    .photoMatch = "توافق الصور",
    .pickTest = "اختر اختبارك",
    .test = "اختبر",
    .back = "رجوع",
    .yourPalm = "كفّك",
    .theirPalm = "كفّ الحبيب",
    .yourPhoto = "صورتك",
    .theirPhoto = "صورة الحبيب",
    .yourName = "اسمك",
    .theirName = "اسم الحبيب",
    .camera = "الكاميرا",
    .gallery = "المعرض",
    .select = "اختر",
    .analysing = "جارٍ التحليل",
    .again = "مرة أخرى",
    .moreGame = "المزيد من الألعاب",
    .facebookNotSupported = "فيسبوك غير مدعوم.",
    .imageNotSupported = "هذه الصورة غير مدعومة.",
    .warning = "تنبيه",
    .nameMatchTitle = "تتوافق أسماؤكما بنسبة XX%",
    .palmMatchTitle = "تتوافق كفّاكما بنسبة XX%",
    .photoMatchTitle = "تتوافق صورتاكما بنسبة XX%",
    .nameMatchInfo = "خوارزمية لغوية عمرها 12,000 عام تتتبّع قدرك المكتوب لتجمعك بحبيبك.",
    .palmMatchInfo = "خوارزمية لقراءة الكف عمرها 6,000 عام تقرأ خطوط كفّك لتجمعك بحبيبك.",
    .photoMatchInfo = "خوارزمية تصوير عمرها 70 عامًا تحلّل صورك لتجمعك بحبيبك.",
    .loadingText = "جارٍ التحميل...",
    .yourPhotoChosen = "صورتك، مختارة",
    .theirPhotoChosen = "صورة الحبيب، مختارة",
    .share = "مشاركة",
    .ok = "حسنًا",
    .advert = "إعلان",
    .closeAdvert = "إغلاق الإعلان",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"الحب ليس سهلاً؛ انسَ الأمر!", "ابحث عن الحب في مكان آخر.", "الحب غائب عن هذه المعادلة."},
        {"على أحدكما أن يجتهد أكثر!", "همم... ما زال أمامكما عمل كثير...",
         "الفرص ضعيفة، ابحث عن شخص آخر!"},
        {"حان الوقت لتقول ما تشعر به!", "التوقيت هو السر.", "قد تسير الأمور في أي اتجاه."},
        {"هناك أمل؛ حسّنا ما لديكما.", "مثير للاهتمام، قد يتحسن الأمر بالجهد.",
         "بقليل من الجهد قد يلوح الحب الحقيقي."},
        {"ليس سيئًا! لا تستسلم!", "رائع! استمر!", "أنتما على الطريق الصحيح."},
        {"بينكما شيء مميز!", "ممتاز! لا داعي للاختبار.", "لقد وجدت حبك الحقيقي!"},
    }},
};

}  // namespace

// The base part is built first, with empty strings and an empty comment map, so the object has no
// wording until this body has run.
Ara::Ara() {
    // The name TEXTS is private to this source file, so the same name in another language's file
    // is a different table.
    fill(TEXTS);
}
