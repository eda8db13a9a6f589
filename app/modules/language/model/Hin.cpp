/*
 * Supplies the Hindi wording, copied into the object at construction. The percentage stands in the
 * middle of the share titles, with words after it, so whatever puts the number in must look for
 * "XX" and can't count on its being near the end. The word order also shows why a title is kept as
 * one whole sentence and not joined from pieces around the number.
 */
#include "app/modules/language/model/Hin.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "नाम मिलान",
    .palmMatch = "हस्तरेखा मिलान",
    .photoMatch = "फ़ोटो मिलान",
    .pickTest = "अपना टेस्ट चुनें",
    .test = "टेस्ट करें",
    .back = "वापस",
    .yourPalm = "आपकी हथेली",
    .theirPalm = "उनकी हथेली",
    .yourPhoto = "आपकी फ़ोटो",
    .theirPhoto = "उनकी फ़ोटो",
    .yourName = "आपका नाम",
    .theirName = "उनका नाम",
    .camera = "कैमरा",
    .gallery = "गैलरी",
    .select = "चुनें",
    .analysing = "जाँच हो रही है",
    .again = "फिर से",
    .moreGame = "और गेम",
    .facebookNotSupported = "Facebook उपलब्ध नहीं है।",
    .imageNotSupported = "यह तस्वीर समर्थित नहीं है।",
    .warning = "सूचना",
    .nameMatchTitle = "आपके नाम XX% मेल खाते हैं",
    .palmMatchTitle = "आपकी हथेलियाँ XX% मेल खाती हैं",
    .photoMatchTitle = "आपकी फ़ोटो XX% मेल खाती हैं",
    .nameMatchInfo =
        "12,000 साल पुराना भाषाई एल्गोरिदम आपकी लिखी किस्मत पढ़कर आपको आपके प्यार से मिलाता है।",
    .palmMatchInfo =
        "6,000 साल पुराना हस्तरेखा एल्गोरिदम आपके हाथ की रेखाएँ पढ़कर आपको आपके प्यार से मिलाता है।",
    .photoMatchInfo = "70 साल पुराना फ़ोटो एल्गोरिदम आपकी तस्वीरें देखकर आपको आपके प्यार से मिलाता है।",
    .loadingText = "लोड हो रहा है...",
    .yourPhotoChosen = "आपकी फ़ोटो, चुनी गई",
    .theirPhotoChosen = "उनकी फ़ोटो, चुनी गई",
    .share = "शेयर करें",
    .ok = "ठीक है",
    .advert = "विज्ञापन",
    .closeAdvert = "विज्ञापन बंद करें",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"प्यार आसान नहीं; भूल जाइए!", "प्यार कहीं और ढूँढिए।", "इस समीकरण में प्यार गायब है।"},
        {"किसी को और मेहनत करनी होगी!", "हम्म... अभी बहुत काम बाकी है...",
         "उम्मीद कम है, किसी और को ढूँढिए!"},
        {"दिल की बात कहने का समय आ गया!", "सही समय ही असली राज़ है।", "यह किसी भी ओर जा सकता है।"},
        {"उम्मीद है; जो है उसे और बेहतर बनाइए।", "दिलचस्प, मेहनत से यह और अच्छा हो सकता है।",
         "थोड़ी कोशिश से सच्चा प्यार नज़र आ सकता है।"},
        {"बुरा नहीं! हार मत मानिए!", "बढ़िया! ऐसे ही चलते रहिए!", "आप सही रास्ते पर हैं।"},
        {"आपके बीच कुछ खास है!", "परफ़ेक्ट! परखने की ज़रूरत ही नहीं।", "आपको सच्चा प्यार मिल गया!"},
    }},
};

}  // namespace

// The strings hold bytes, not letters. In UTF-8 a Devanagari sign takes three bytes, so "नाम",
// made of three signs, has a size of nine; cutting a text at a byte count could split a sign.
Hin::Hin() {
    // Must run here, since the base constructor knows nothing of this table and leaves the texts
    // empty.
    fill(TEXTS);
}
