/*
 * Supplies the Indonesian wording, copied into the object at construction. The comments are
 * matched to their bands by position alone: the rows carry no key, so swapping two rows would
 * compile and give couples the wrong verdict. Row 2, counted from 0, begins with "Saatnya
 * ungkapkan perasaanmu!" and ends up under "lowMid". Within a row the order matters less, as one
 * comment is drawn from the three.
 */
#include "app/modules/language/model/Ind.hpp"

namespace {

// Kept as constant data; the constructor copies it.
constexpr BaseLanguage::Texts TEXTS = {
    .mainMenuHeader = "Cupidore",
    .nameMatch = "Cocok Nama",
    .palmMatch = "Baca Telapak",
    .photoMatch = "Cocok Foto",
    .pickTest = "Pilih tesmu",
    .test = "Tes",
    .back = "Kembali",
    .yourPalm = "Telapakmu",
    .theirPalm = "Telapak dia",
    .yourPhoto = "Fotomu",
    .theirPhoto = "Foto dia",
    .yourName = "Namamu",
    .theirName = "Nama dia",
    .camera = "Kamera",
    .gallery = "Galeri",
    .select = "Pilih",
    .analysing = "Menganalisis",
    .again = "Lagi",
    .moreGame = "Game Lainnya",
    .facebookNotSupported = "Facebook tidak didukung.",
    .imageNotSupported = "Gambar tidak didukung.",
    .warning = "Perhatian",
    .nameMatchTitle = "Nama kalian cocok XX%",
    .palmMatchTitle = "Telapak tangan kalian cocok XX%",
    .photoMatchTitle = "Foto kalian cocok XX%",
    .nameMatchInfo =
        "Algoritma bahasa berusia 12.000 tahun menelusuri takdir tertulismu untuk mempertemukanmu "
        "dengan cintamu.",
    .palmMatchInfo =
        "Algoritma pembaca garis tangan berusia 6.000 tahun menelusuri garis telapakmu untuk "
        "mempertemukanmu dengan cintamu.",
    .photoMatchInfo =
        "Algoritma foto berusia 70 tahun membaca gambarmu untuk mempertemukanmu dengan cintamu.",
    .loadingText = "Memuat...",
    .yourPhotoChosen = "Fotomu, dipilih",
    .theirPhotoChosen = "Foto dia, dipilih",
    .share = "Bagikan",
    .ok = "Oke",
    .advert = "Iklan",
    .closeAdvert = "Tutup iklan",
    // Lowest band first: "lowest", "low", "lowMid", "mid", "upperMid", "high".
    .comments = {{
        {"Cinta itu tidak mudah; lupakan saja!", "Cari cinta di tempat lain.",
         "Cinta hilang dari persamaan ini."},
        {"Ada yang harus berusaha lebih keras!", "Hmm... Masih banyak PR...",
         "Peluangnya kecil, cari yang lain!"},
        {"Saatnya ungkapkan perasaanmu!", "Rahasianya ada di waktu yang tepat.",
         "Ini bisa ke mana saja."},
        {"Masih ada harapan; jaga yang kalian punya.", "Menarik, dengan usaha ini bisa makin baik.",
         "Sedikit usaha lagi, cinta sejati sudah di depan mata."},
        {"Lumayan! Jangan menyerah!", "Keren! Lanjutkan!", "Kalian di jalur yang benar."},
        {"Kalian punya sesuatu yang istimewa!", "Sempurna! Tak perlu diuji lagi.",
         "Kamu sudah menemukan cinta sejatimu!"},
    }},
};

}  // namespace

// Once this returns, the object is complete and can be read without a further loading step.
Ind::Ind() {
    // Fill is protected, so a language class can load itself this way, but code outside the
    // language classes can't reload an object with another table.
    fill(TEXTS);
}
