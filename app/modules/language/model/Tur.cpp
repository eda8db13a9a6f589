/*
 * Holds the app's texts in Turkish as one compile-time constant that a Tur object takes over when
 * it is built; LanguageManager makes one for the code "tr". Turkish writes the percent sign before
 * the number, so the titles read "%XX", and a search for "XX%" would not match them; only the
 * letters XX may be counted on. The initialisers have to keep the order of the members in Texts.
 * Two info texts are joined from two literals, where the space after "aşkınla" keeps it apart from
 * "buluşturuyor".
 */
#include "app/modules/language/model/Tur.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "İsim Uyumu",
    .palmMatch = "El Falı",
    .photoMatch = "Fotoğraf Uyumu",
    .pickTest = "Testini seç",
    .test = "Test Et",
    .back = "Geri",
    .yourPalm = "Senin elin",
    .theirPalm = "Onun eli",
    .yourPhoto = "Senin fotoğrafın",
    .theirPhoto = "Onun fotoğrafı",
    .yourName = "Senin adın",
    .theirName = "Onun adı",
    .camera = "Kamera",
    .gallery = "Galeri",
    .select = "Seç",
    .analysing = "Analiz ediliyor",
    .again = "Tekrar",
    .moreGame = "Daha Fazla Oyun",
    .facebookNotSupported = "Facebook desteklenmiyor.",
    .imageNotSupported = "Bu resim desteklenmiyor.",
    .warning = "Uyarı",
    .nameMatchTitle = "İsimleriniz %XX uyumlu",
    .palmMatchTitle = "Elleriniz %XX uyumlu",
    .photoMatchTitle = "Fotoğraflarınız %XX uyumlu",
    .nameMatchInfo =
        "12.000 yıllık dilbilimsel bir algoritma, yazılı kaderinin izini sürerek seni aşkınla "
        "buluşturuyor.",
    .palmMatchInfo =
        "6.000 yıllık bir el falı algoritması, avucundaki çizgileri okuyarak seni aşkınla "
        "buluşturuyor.",
    .photoMatchInfo =
        "70 yıllık bir fotoğraf algoritması, resimlerini inceleyerek seni aşkınla buluşturuyor.",
    .loadingText = "Yükleniyor...",
    .yourPhotoChosen = "Senin fotoğrafın, seçildi",
    .theirPhotoChosen = "Onun fotoğrafı, seçildi",
    .share = "Paylaş",
    .ok = "Tamam",
    .advert = "Reklam",
    .closeAdvert = "Reklamı kapat",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"Aşk kolay değil; unut gitsin!", "Aşkı başka yerde ara.", "Bu denklemde aşk eksik."},
        {"Birinin daha çok çabalaması lazım!", "Hmm... Yapılacak çok iş var...",
         "Şans az, başka birini bul!"},
        {"Hislerini söyleme zamanı!", "Sır, doğru zamanlamada.",
         "Bu iş her iki yöne de gidebilir."},
        {"Umut var; elinizdekinin kıymetini bilin.", "İlginç, biraz emekle daha da iyi olabilir.",
         "Biraz çabayla gerçek aşk ufukta."},
        {"Fena değil! Pes etme!", "Harika! Böyle devam!", "Doğru yoldasınız."},
        {"Aranızda özel bir şey var!", "Mükemmel! Teste bile gerek yok.", "Gerçek aşkını buldun!"},
    }},
};

}  // namespace

Tur::Tur() {
    // With 75 in place of XX, the name title would read "İsimleriniz %75 uyumlu". The sign belongs
    // to the text, so the number has to go in without one of its own.
    fill(TEXTS);
}
