#include "app/modules/language/model/Tur.hpp"

Tur::Tur() {
    mainMenuHeader = "Cupidore";
    nameMatch = "İsim Uyumu";
    palmMatch = "El Falı";
    photoMatch = "Fotoğraf Uyumu";
    pickTest = "Testini seç";
    test = "Test Et";
    back = "Geri";
    yourPalm = "Senin elin";
    theirPalm = "Onun eli";
    yourPhoto = "Senin fotoğrafın";
    theirPhoto = "Onun fotoğrafı";
    yourName = "Senin adın";
    theirName = "Onun adı";
    camera = "Kamera";
    gallery = "Galeri";
    select = "Seç";
    analysing = "Analiz ediliyor";
    again = "Tekrar";
    moreGame = "Daha Fazla Oyun";
    facebookNotSupported = "Facebook desteklenmiyor.";
    imageNotSupported = "Bu resim desteklenmiyor.";
    warning = "Uyarı";
    nameMatchTitle = "İsimleriniz %XX uyumlu";
    palmMatchTitle = "Elleriniz %XX uyumlu";
    photoMatchTitle = "Fotoğraflarınız %XX uyumlu";
    nameMatchInfo =
        "12.000 yıllık dilbilimsel bir algoritma, yazılı kaderinin izini sürerek seni aşkınla "
        "buluşturuyor.";
    palmMatchInfo =
        "6.000 yıllık bir el falı algoritması, avucundaki çizgileri okuyarak seni aşkınla "
        "buluşturuyor.";
    photoMatchInfo =
        "70 yıllık bir fotoğraf algoritması, resimlerini inceleyerek seni aşkınla buluşturuyor.";
    loadingText = "Yükleniyor...";
    comments = {
        {"lowest",
         {"Aşk kolay değil; unut gitsin!", "Aşkı başka yerde ara.", "Bu denklemde aşk eksik."}},
        {"low",
         {"Birinin daha çok çabalaması lazım!", "Hmm... Yapılacak çok iş var...",
          "Şans az, başka birini bul!"}},
        {"lowMid",
         {"Hislerini söyleme zamanı!", "Sır, doğru zamanlamada.",
          "Bu iş her iki yöne de gidebilir."}},
        {"mid",
         {"Umut var; elinizdekinin kıymetini bilin.", "İlginç, biraz emekle daha da iyi olabilir.",
          "Biraz çabayla gerçek aşk ufukta."}},
        {"upperMid", {"Fena değil! Pes etme!", "Harika! Böyle devam!", "Doğru yoldasınız."}},
        {"high",
         {"Aranızda özel bir şey var!", "Mükemmel! Teste bile gerek yok.",
          "Gerçek aşkını buldun!"}},
    };
}
